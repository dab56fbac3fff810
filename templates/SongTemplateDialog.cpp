#include "editor/PluginEditor.h"

#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "templates/SongTemplateTexts.h"
#include "templates/SongTemplateWriter.h"

#include <algorithm>

// The editor's side of a song template: the confirmation box and the writing as one edit
// (status line, refreshed views, one undo step).

namespace
{
const quav::SongTemplate& templateAt (int index)
{
    const auto& list = quav::getSongTemplates();
    return list[(size_t)std::clamp (index, 0, (int)list.size() - 1)];
}
} // namespace

void QUAVAudioProcessorEditor::askToApplySongTemplate (int index)
{
    const auto& t = templateAt (index);
    // The box outlives nothing it points at: it holds the editor weakly, and a box answered
    // after the editor closed writes nothing.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    auto* callback = juce::ModalCallbackFunction::create (
        [editor, index] (int result)
        {
            if (result == 1 && editor != nullptr)
                editor->applySongTemplate (index);
        });
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, quav::songTemplateBoxTitle (t),
                                        quav::songTemplateBoxText (t, templatePatternsOnly), quav::kWriteSongButton,
                                        quav::kCancelSongButton, this, callback);
}

void QUAVAudioProcessorEditor::applySongTemplate (int index)
{
    const auto& t = templateAt (index);
    quav::history::recordStateBeforeReplacing (*this);
    if (randomMixSnapshots[0] != nullptr)
        forgetOriginal();
    quav::writeSongTemplate (audioProcessor, t, templatePatternsOnly);
    refreshAll();
    quav::history::pushWholeStateStep (*this, "SONG TEMPLATE " + t.name, std::nullopt);
    showStatusLine (quav::songTemplateStatusLine (t, audioProcessor.isPluginShell()));
}
