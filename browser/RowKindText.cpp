#include "browser/RowKindText.h"

#include "browser/PreviewText.h"
#include "platform/PlatformFiles.h"

namespace quav::browser
{
juce::String rowKindText (const juce::File& file)
{
    const auto kind = platform::fileKind (file);
    if (kind == platform::FileKind::regular || kind == platform::FileKind::missing)
        return {};

    // The preview's first line names the thing ("A PIPE (FIFO), NOT A SAMPLE FILE"); the
    // row keeps only the name, so the two always say the same.
    auto what = unplayableLines (reasonNotOpened (file))[0];
    const juce::String article ("A "), verdict (", NOT A SAMPLE FILE");
    if (what.endsWith (verdict))
        what = what.dropLastCharacters (verdict.length());
    if (what.startsWith (article))
        what = what.substring (article.length());
    return what;
}
} // namespace quav::browser
