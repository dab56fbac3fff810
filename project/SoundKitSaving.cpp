/*
 * Three editor methods pass one save along: askNameAndSave puts up the name question,
 * saveSoundOrKit takes its answer and works out the target file, and writeSoundOrKit builds the
 * XML and writes it. Each question answers through a callback, so kind, folder and track are
 * captured by value and handed on, not read again from the editor.
 */
#include "editor/PluginEditor.h"

#include "browser/QuavBrowser.h"
#include "processor/PluginProcessor.h"
#include "project/SoundKitFiles.h"

// Saving the selected track as a sound, or all sixteen as a kit: a name prompt, a question
// before an existing file is replaced, then the file with its samples copied beside it.
// Saving changes nothing in the instrument and takes no undo step.

void QUAVAudioProcessorEditor::askNameAndSave (bool isKit, const juce::File& folder)
{
    // Read once here, so the track named in the title is the one saved even if the selection moves
    // before the answer. It counts from 0: t = 0 gives "Save T1 as a sound".
    const int t = selectedTrack;
    quav::project::QuestionBox box;
    box.title = isKit ? juce::String ("Save this kit") : "Save T" + juce::String (t + 1) + " as a sound";
    box.message = isKit ? "All 16 sounds and the master. The samples are copied next to it, so the kit can travel."
                        : "The sample, QUAV window, slices, filter, FX, LFOs and choke. Not the pattern. The sample "
                          "is copied next to it.";
    box.hasTextField = true;
    box.textFieldName = "name";
    box.textFieldLabel = "Name";
    box.textFieldValue =
        isKit ? juce::String ("My Kit") : quav::soundkit::defaultSoundName (audioProcessor.getTrackSampleName (t));
    box.buttons = { { "SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                    { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    // Turns null when the editor is deleted, so a later answer does nothing.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    askQuestion (box, this,
                 [self, isKit, folder, t] (int result, const juce::String& text)
                 {
                     if (self != nullptr)
                         self->saveSoundOrKit (result, text, isKit, folder, t);
                 });
}

void QUAVAudioProcessorEditor::saveSoundOrKit (int result, const juce::String& typedName, bool isKit,
                                               const juce::File& folder, int track)
{
    const auto name = quav::soundkit::cleanSaveName (typedName);
    // Only SAVE gives 1. A name that cleaning leaves empty ends the save without a message, as
    // CANCEL does.
    if (result != 1 || name.isEmpty())
        return;
    const auto file = quav::soundkit::saveTarget (folder, name, isKit);
    // exists() is also true for a folder of that name: the question still comes up, and
    // writeSoundOrKit refuses the folder even after REPLACE.
    if (! file.exists())
    {
        writeSoundOrKit (file, name, isKit, track);
        return;
    }
    // An existing sound or kit is someone's work: it is replaced only when the user says so.
    quav::project::QuestionBox box;
    box.title = "REPLACE FILE";
    box.message = file.getFileName() + " already exists. Replace it?";
    box.buttons = { { "REPLACE", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                    { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    askQuestion (box, this,
                 [self, file, name, isKit, track] (int answer, const juce::String&)
                 {
                     if (self != nullptr && answer == 1)
                         self->writeSoundOrKit (file, name, isKit, track);
                 });
}

void QUAVAudioProcessorEditor::writeSoundOrKit (const juce::File& file, const juce::String& name, bool isKit, int track)
{
    const auto dir = file.getParentDirectory();
    dir.createDirectory();
    const auto element = isKit ? quav::soundkit::buildKitFile (audioProcessor, dir)
                               : quav::soundkit::buildSoundFile (audioProcessor, track, dir);
    // The null test has to come before *element is used. A failed build stops here, before the
    // target file is written.
    if (element == nullptr || file.isDirectory() || ! quav::soundkit::writeXmlFile (*element, file))
    {
        showStatusLine ("COULD NOT SAVE  |  " + file.getFullPathName());
        return;
    }
    // A kit "My Kit" saved in a folder "Kits" reads "KIT SAVED | MY KIT | KITS".
    showStatusLine ((isKit ? "KIT SAVED  |  " : "SOUND SAVED  |  ") + name.toUpperCase() + "  |  " +
                    dir.getFileName().toUpperCase());
    if (browser != nullptr)
        browser->rebuildList();
}
