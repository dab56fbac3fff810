/* A test tool, preloaded (LD_PRELOAD) into the window host tests: it makes the race of a window
   that goes in the middle of a walk happen on purpose, and counts what the framework does with
   the X server. The framework's X11 code looks every Xlib function up with dlsym at run time,
   so dlsym is what is replaced here: a caller inside a shared object whose path contains
   $QUAV_VANISH_ONLY_IN (for example "QUAV.so") that asks for one of the functions below gets
   a stand-in. XQueryTree sends every $QUAV_VANISH_EVERY-th query (default 2; 0 for none)
   about a window id that no client holds; XGetWindowProperty does the same with every read of
   the property named $QUAV_VANISH_PROPERTY (none when unset). The X server answers BadWindow,
   as it does when a window manager destroys a frame between two requests, and the process's
   error handler runs unless the connection keeps the error. XOpenDisplay and XNextEvent are
   counted (the connections the caller opens, the events it takes from its queue).
   Without $QUAV_VANISH_ONLY_IN nothing is replaced. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

typedef int (*QueryTreeFunction) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
typedef int (*GetWindowPropertyFunction) (void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                          unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
typedef unsigned long (*InternAtomFunction) (void*, const char*, int);
typedef void* (*OpenDisplayFunction) (const char*);
typedef int (*NextEventFunction) (void*, void*);
typedef void* (*DlsymFunction) (void*, const char*);

/* The last of the ids the X server gives out to a client: the server hands ids to clients
   from their first bits up, so none of the few clients of a test or desktop holds this one. */
static const unsigned long kUnheldWindow = 0x1fffffful;

static QueryTreeFunction realQueryTree;
static GetWindowPropertyFunction realGetWindowProperty;
static OpenDisplayFunction realOpenDisplay;
static NextEventFunction realNextEvent;
static atomic_ulong queries, propertyReadsGone, displaysOpened, eventsTaken;
static _Atomic (void*) eventDisplay;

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

/* The atom of $QUAV_VANISH_PROPERTY (atoms are the server's, the same on every connection);
   0 while the server has none of that name. Asked on the caller's connection, which the
   caller's thread may hold locked: Xlib lets the thread that holds it make requests. */
static unsigned long vanishingProperty (void* display)
{
    static atomic_ulong atom;
    const char* name = getenv ("QUAV_VANISH_PROPERTY");
    if (name == NULL)
        return 0;
    if (atomic_load (&atom) == 0)
    {
        InternAtomFunction internAtom = (InternAtomFunction)systemDlsym() (RTLD_DEFAULT, "XInternAtom");
        if (internAtom != NULL)
            atomic_store (&atom, internAtom (display, name, 1));
    }
    return atomic_load (&atom);
}

static int vanishingGetWindowProperty (void* display, unsigned long window, unsigned long property, long offset,
                                       long length, int remove, unsigned long type, unsigned long* typeReturned,
                                       int* format, unsigned long* count, unsigned long* remaining,
                                       unsigned char** data)
{
    const unsigned long gone = vanishingProperty (display);
    if (gone != 0 && property == gone)
    {
        window = kUnheldWindow;
        atomic_fetch_add (&propertyReadsGone, 1);
    }
    return realGetWindowProperty (display, window, property, offset, length, remove, type, typeReturned, format,
                                  count, remaining, data);
}

static void* countedOpenDisplay (const char* name)
{
    atomic_fetch_add (&displaysOpened, 1);
    return realOpenDisplay (name);
}

static int countedNextEvent (void* display, void* event)
{
    atomic_store (&eventDisplay, display);
    atomic_fetch_add (&eventsTaken, 1);
    return realNextEvent (display, event);
}

/* The functions replaced for the caller, each with its stand-in and where the real one goes. */
static const struct
{
    const char* name;
    void* standIn;
    void** real;
} kReplaced[] = {
    { "XQueryTree", (void*)vanishingQueryTree, (void**)&realQueryTree },
    { "XGetWindowProperty", (void*)vanishingGetWindowProperty, (void**)&realGetWindowProperty },
    { "XOpenDisplay", (void*)countedOpenDisplay, (void**)&realOpenDisplay },
    { "XNextEvent", (void*)countedNextEvent, (void**)&realNextEvent },
};

static int replacedIndex (const char* symbol)
{
    for (int i = 0; i < (int)(sizeof (kReplaced) / sizeof (kReplaced[0])); ++i)
        if (strcmp (symbol, kReplaced[i].name) == 0)
            return i;
    return -1;
}

/* dlsym answers some look-ups by who asks: dlsym (RTLD_NEXT, name) finds the next definition
   after the caller's own object (a sanitizer's runtime finds the real sigaltstack behind its
   interceptor that way, before main). A replacement that called the system's dlsym from its
   own frame would make every such look-up the shim's own, and the sanitizer's would find its
   own interceptor again and spin. So every look-up but the one wrapped here goes on to the
   system's dlsym by a jump, with the caller's return address still in place, as if the shim
   were not there; only the wrapped one is answered from a frame of the shim's. */
static int isWrapped (void* handle, const char* symbol)
{
    return handle != RTLD_NEXT && handle != RTLD_DEFAULT && symbol != NULL && replacedIndex (symbol) >= 0 &&
           getenv ("QUAV_VANISH_ONLY_IN") != NULL;
}

/* Called with the caller's return address in place, so __builtin_return_address is the
   caller's. */
__attribute__ ((used)) static void* wrappedDlsym (void* handle, const char* symbol)
{
    void* found = systemDlsym() (handle, symbol);
    Dl_info caller;
    if (found == NULL || dladdr (__builtin_return_address (0), &caller) == 0 || caller.dli_fname == NULL ||
        strstr (caller.dli_fname, getenv ("QUAV_VANISH_ONLY_IN")) == NULL)
        return found;

    const int i = replacedIndex (symbol);
    *kReplaced[i].real = found;
    return kReplaced[i].standIn;
}

/* Which of the two the caller's look-up goes to. */
__attribute__ ((used)) static void* routeDlsym (void* handle, const char* symbol)
{
    return isWrapped (handle, symbol) ? (void*)wrappedDlsym : (void*)systemDlsym();
}

#if defined(__x86_64__)
/* dlsym: keep the caller's two arguments, ask where the look-up goes, and jump there. */
__asm__(".text\n"
        ".globl dlsym\n"
        ".type dlsym, @function\n"
        "dlsym:\n"
        "    pushq %rdi\n"
        "    pushq %rsi\n"
        "    subq $8, %rsp\n"
        "    call routeDlsym\n"
        "    addq $8, %rsp\n"
        "    popq %rsi\n"
        "    popq %rdi\n"
        "    jmp *%rax\n"
        ".size dlsym, .-dlsym\n");
#elif defined(__aarch64__)
__asm__(".text\n"
        ".globl dlsym\n"
        ".type dlsym, %function\n"
        "dlsym:\n"
        "    stp x0, x1, [sp, #-32]!\n"
        "    str x30, [sp, #16]\n"
        "    bl routeDlsym\n"
        "    mov x16, x0\n"
        "    ldr x30, [sp, #16]\n"
        "    ldp x0, x1, [sp], #32\n"
        "    br x16\n"
        ".size dlsym, .-dlsym\n");
#else
#error "the vanishing window shim has no dlsym entry for this processor"
#endif

/* What the stand-ins have seen, for the tests to check that the race was run and to count. */
unsigned long quavVanishingQueryCount (void)
{
    return atomic_load (&queries);
}

unsigned long quavVanishedPropertyReadCount (void)
{
    return atomic_load (&propertyReadsGone);
}

unsigned long quavOpenedDisplayCount (void)
{
    return atomic_load (&displaysOpened);
}

unsigned long quavTakenEventCount (void)
{
    return atomic_load (&eventsTaken);
}

/* The connection the caller last took an event from. */
void* quavEventDisplay (void)
{
    return atomic_load (&eventDisplay);
}
