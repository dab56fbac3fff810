/*
 * Shows or hides the browser; when showing it for a track from 0 to 15 that is not yet selected,
 * selects that first.
 */
#include "editor/PluginEditor.h"

// Which side panel the lower area shows.

void QUAVAudioProcessorEditor::showBrowserView (bool show, int track)
{
    if (show && track >= 0 && track < 16 && track != selectedTrack)
        selectTrack (track);
    if (browser != nullptr)
    {
        browser->setVisible (show);
        if (show)
            browser->toFront (true);
    }
}

void QUAVAudioProcessorEditor::closeOverlay()
{
    showBrowserView (false, selectedTrack);
}
