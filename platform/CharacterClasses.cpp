#include "CharacterClasses.h"

#if JUCE_WINDOWS
#include <cwctype>
#else
#include <clocale>
#include <locale.h>
#include <wctype.h>
#endif

namespace quav::platform
{
namespace
{
#if ! JUCE_WINDOWS
// Made once and kept for the life of the process (a locale_t must outlive every use).
// Null when the system has no C.UTF-8; the ASCII classes below then stand in.
locale_t fixedLocale()
{
    static const locale_t locale = newlocale (LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t> (nullptr));
    return locale;
}

bool isAsciiUpper (juce::juce_wchar c)
{
    return c >= 'A' && c <= 'Z';
}
bool isAsciiLower (juce::juce_wchar c)
{
    return c >= 'a' && c <= 'z';
}
#endif
} // namespace

bool isDigitChar (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

#if JUCE_WINDOWS
// The Windows runtime classifies wide characters by Unicode whatever the locale.
bool isLetterChar (juce::juce_wchar c)
{
    return c <= 0xffff && iswalpha (static_cast<wint_t> (c)) != 0;
}
bool isUpperChar (juce::juce_wchar c)
{
    return c <= 0xffff && iswupper (static_cast<wint_t> (c)) != 0;
}
bool isLowerChar (juce::juce_wchar c)
{
    return c <= 0xffff && iswlower (static_cast<wint_t> (c)) != 0;
}
juce::juce_wchar toLowerChar (juce::juce_wchar c)
{
    return c <= 0xffff ? static_cast<juce::juce_wchar> (towlower (static_cast<wint_t> (c))) : c;
}
#else
bool isLetterChar (juce::juce_wchar c)
{
    if (const auto locale = fixedLocale())
        return iswalpha_l (static_cast<wint_t> (c), locale) != 0;
    return isAsciiUpper (c) || isAsciiLower (c);
}

bool isUpperChar (juce::juce_wchar c)
{
    if (const auto locale = fixedLocale())
        return iswupper_l (static_cast<wint_t> (c), locale) != 0;
    return isAsciiUpper (c);
}

bool isLowerChar (juce::juce_wchar c)
{
    if (const auto locale = fixedLocale())
        return iswlower_l (static_cast<wint_t> (c), locale) != 0;
    return isAsciiLower (c);
}

juce::juce_wchar toLowerChar (juce::juce_wchar c)
{
    if (const auto locale = fixedLocale())
        return static_cast<juce::juce_wchar> (towlower_l (static_cast<wint_t> (c), locale));
    return isAsciiUpper (c) ? c + ('a' - 'A') : c;
}
#endif

juce::String toLowerText (const juce::String& text)
{
    juce::String lower;
    lower.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        lower += toLowerChar (*p);
    return lower;
}
} // namespace quav::platform
