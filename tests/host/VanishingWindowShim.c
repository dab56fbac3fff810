/* A test tool, preloaded (LD_PRELOAD) into the window host test: it makes the race of a window
   that goes in the middle of a walk happen on purpose. The framework's X11 code looks every
   Xlib function up with dlsym at run time, so dlsym is what is replaced here: a caller inside
   a shared object whose path contains $QUAV_VANISH_ONLY_IN (for example "QUAV.so") that asks
   for XQueryTree gets a stand-in that sends every $QUAV_VANISH_EVERY-th query (default 2)
   about a window id that no client holds. The X server answers BadWindow, as it does when a
   window manager destroys a frame between two queries, and the process's error handler runs.
   Without $QUAV_VANISH_ONLY_IN nothing is replaced. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

typedef int (*QueryTreeFunction) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
typedef void* (*DlsymFunction) (void*, const char*);

/* The last of the ids the X server gives out to a client: the server hands ids to clients
   from their first bits up, so none of the few clients of a test or desktop holds this one. */
static const unsigned long kUnheldWindow = 0x1fffffful;

static QueryTreeFunction realQueryTree;
static atomic_ulong queries;

static DlsymFunction systemDlsym (void)
{
    static DlsymFunction found;
    if (found == NULL)
        found = (DlsymFunction)dlvsym (RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (found == NULL)
        found = (DlsymFunction)dlvsym (RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return found;
}

static int vanishingQueryTree (void* display, unsigned long window, unsigned long* root, unsigned long* parent,
                               unsigned long** children, unsigned int* count)
{
    const char* every = getenv ("QUAV_VANISH_EVERY");
    const unsigned long n = every != NULL ? strtoul (every, NULL, 10) : 2;
    if (n > 0 && (atomic_fetch_add (&queries, 1) + 1) % n == 0)
        window = kUnheldWindow;
    return realQueryTree (display, window, root, parent, children, count);
}

void* dlsym (void* handle, const char* symbol)
{
    void* found = systemDlsym() (handle, symbol);
    const char* onlyIn = getenv ("QUAV_VANISH_ONLY_IN");
    if (found == NULL || onlyIn == NULL || strcmp (symbol, "XQueryTree") != 0)
        return found;

    Dl_info caller;
    if (dladdr (__builtin_return_address (0), &caller) == 0 || caller.dli_fname == NULL ||
        strstr (caller.dli_fname, onlyIn) == NULL)
        return found;

    realQueryTree = (QueryTreeFunction)found;
    return (void*)vanishingQueryTree;
}

/* How many queries the stand-in has seen, for the test to check that the race was run. */
unsigned long quavVanishingQueryCount (void)
{
    return atomic_load (&queries);
}
