#pragma once

#include "browser/PreviewText.h"

#include <juce_core/juce_core.h>

class QuavBrowser;

namespace quav
{
class PreviewOpener;
}

// Hearing files in the browser beside the audition itself: the one opener its auditions and
// its map's surfing share, stopping what is heard, and the preview area's account of a file
// that does not play. Message thread.
namespace quav::browser
{
// The opener of files to be heard, for the browser's auditions and kit card pads and for
// its sonic map alike: they share the processor's one preview voice, so a newer request
// from either replaces the older one.
PreviewOpener& previewOpenerOf (QuavBrowser& browser);

// Ends the preview with its fade and drops any file still being opened to be heard, so
// that it does not start when it arrives.
void stopHearing (QuavBrowser& browser);

// The preview area describes `file`, which is not heard, and why; what plays goes on.
void showUnplayable (QuavBrowser& browser, const juce::File& file, UnplayableReason reason);
} // namespace quav::browser
