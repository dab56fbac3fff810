#include "editor/PluginEditor.h"

#include "editor/refresh/StatusTexts.h"
#include "editor/xy/XyValueTexts.h"
#include "processor/PluginProcessor.h"

// The ten tabs that choose the sound page. A tab never toggles itself: the lit look of the
// page shown comes only from the colours showPage gives the tabs. Clicking the tab of the
// page already shown runs the same steps again.

namespace
{
constexpr juce::uint32 kTabFace = 0xff2d2c28;
constexpr juce::uint32 kTabText = 0xffe6e4dd;

const char* const kTabCaptions[quav::kNumEditorPages] = { "SAMPLE", "FILTER", "TEXTURE", "MOD",    "GEN",
                                                          "FX",     "SLICER", "EQ",      "MASTER", "XY" };
} // namespace

juce::TextButton& QUAVAudioProcessorEditor::pageTab (int page)
{
    page = juce::jlimit (0, quav::kNumEditorPages - 1, page);
    return page == quav::pageXy ? xyTab : pageTabs[(size_t)page];
}

void QUAVAudioProcessorEditor::setupPageTabs()
{
    for (int page = 0; page < quav::kNumEditorPages; ++page)
        pageTab (page).setButtonText (kTabCaptions[page]);
    for (int page = 0; page < quav::kNumEditorPages; ++page)
    {
        auto& tab = pageTab (page);
        tab.setClickingTogglesState (false);
        tab.getProperties().set ("quavRole", "tab");
        setSkinnedColour (tab, juce::TextButton::buttonColourId, kTabFace);
        setSkinnedColour (tab, juce::TextButton::textColourOffId, kTabText);
        addAndMakeVisible (tab);
        tab.onClick = [this, page] { clickPageTab (page); };
    }
}

void QUAVAudioProcessorEditor::clickPageTab (int page)
{
    const int left = currentPage;
    currentPage = juce::jlimit (0, quav::kNumEditorPages - 1, page);
    if (left != currentPage && left >= 0 && left < quav::kNumEditorPages &&
        quav::status::belongsToPage (statusLabel.getText(), pageTab (left).getButtonText()))
        statusLabel.setText ({}, juce::dontSendNotification);
    showPage();
    if (currentPage == quav::pageXy)
        showStatusLine (quav::xy::xyPageHint (xyEditPad.mode, xyEditPad.hold));
    repaint();
}
