// Guards the audio formats the panel names and offers: the file dialogs of Shift+LOAD and
// LOCATE left Ogg files out while the loader reads them, and the LOAD key's help text did
// not say that Shift+LOAD opens a dialog. The help text, the dialogs' patterns and the
// loader must agree on every format.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <vector>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
struct Dialogs
{
    explicit Dialogs (QUAVAudioProcessorEditor& e)
    {
        e.fileDialogHook = [this] (const quav::project::FileDialogRequest& r, quav::project::FileDialogDone done)
        {
            asked.push_back (r);
            answer = std::move (done);
        };
    }
    std::vector<quav::project::FileDialogRequest> asked;
    quav::project::FileDialogDone answer;
};

// True when the dialog's file filter would offer a file of this name.
bool offers (const juce::String& patterns, const juce::String& name)
{
    juce::WildcardFileFilter filter (patterns, "*", "audio");
    return filter.isFileSuitable (juce::File ("/tmp").getChildFile (name));
}

// The formats a help text names in its last parentheses: "(WAV, AIFF, OGG)" gives
// { "WAV", "AIFF", "OGG" }.
juce::StringArray namedFormats (const juce::String& text)
{
    const auto inside = text.fromLastOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false);
    juce::StringArray formats;
    formats.addTokens (inside, ",", "");
    formats.trim();
    formats.removeEmptyStrings();
    return formats;
}

// A processor whose track 1 names a sample file that has since been deleted.
void loseTrackSample (QUAVAudioProcessor& p, const TempFolder& folder)
{
    QUAVAudioProcessor source;
    const auto gone = folder.file ("gone/hit.wav");
    gone.getParentDirectory().createDirectory();
    ASSERT_TRUE (quav::test::writeAudioFile (gone, 1, 44100.0, 4410, quav::test::sine (440.0, 44100.0)));
    ASSERT_TRUE (source.loadTrackSample (1, gone.getFullPathName()));
    juce::MemoryBlock state;
    source.getStateInformation (state);
    gone.getParentDirectory().deleteRecursively();
    p.setStateInformation (state.getData(), (int)state.getSize());
    ASSERT_TRUE (p.getMissingSampleName (1).isNotEmpty());
}
} // namespace

TEST (EditorSampleFormats, ShiftLoadAndLocateOfferEveryFormatTheLoaderReads)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loseTrackSample (p, folder);
    EditorHarness h (p);
    auto& e = h.editor();
    Dialogs dialogs (e);

    h.click (e.padLoadButtons[2], juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    e.selectTrack (1);
    e.locateMissingSample();
    ASSERT_EQ (dialogs.asked.size(), 2u);
    EXPECT_EQ (dialogs.asked[0].title, "Choose a sample for Track 3");
    EXPECT_EQ (dialogs.asked[1].title, "Locate hit.wav");

    const struct
    {
        const char* name;
        bool offered;
    } cases[] = {
        { "a.wav", true },  { "b.wave", true },     { "c.aif", true },       { "d.aiff", true },
        { "e.flac", true }, { "f.mp3", true },      { "g.ogg", true },       { "h.txt", false },
        { "i.oga", false }, { "j.ogg.txt", false }, { "k.quavproj", false },
    };
    for (const auto& request : dialogs.asked)
        for (const auto& c : cases)
            EXPECT_EQ (offers (request.patterns, c.name), c.offered) << request.title << ": " << c.name;
}

TEST (EditorSampleFormats, AnOggFileChosenWithShiftLoadPlaysOnTheTrack)
{
    TempFolder folder;
    const auto ogg = folder.file ("pad.ogg");
    ASSERT_TRUE (quav::test::writeAudioFile (ogg, 2, 44100.0, 22050, quav::test::sine (330.0, 44100.0)));
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    Dialogs dialogs (e);

    h.click (e.padLoadButtons[2], juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (dialogs.asked.size(), 1u);
    ASSERT_TRUE (offers (dialogs.asked[0].patterns, ogg.getFileName()));
    dialogs.answer (ogg);
    EXPECT_EQ (e.statusLabel.getText(), "READY  -  TRACK 3  -  pad.ogg");
    EXPECT_TRUE (p.hasTrackSample (2));
}

TEST (EditorSampleFormats, TheLoadKeysHelpNamesShiftLoadAndTheDialogsFormats)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    Dialogs dialogs (e);
    h.click (e.padLoadButtons[6], juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (dialogs.asked.size(), 1u);
    const auto patterns = dialogs.asked[0].patterns;

    for (const int track : { 0, 6, 15 })
    {
        const auto help = e.padLoadButtons[(size_t)track].getTooltip();
        SCOPED_TRACE (help.toStdString());
        EXPECT_TRUE (help.startsWith ("Load a sample onto track " + juce::String (track + 1) + ":"));
        EXPECT_TRUE (help.contains ("Shift+LOAD"));
        EXPECT_TRUE (help.contains ("browser"));

        const auto formats = namedFormats (help);
        EXPECT_EQ (formats, juce::StringArray ({ "WAV", "AIFF", "FLAC", "MP3", "OGG" }));
        // Every format the text names is offered by the dialog.
        for (const auto& format : formats)
            EXPECT_TRUE (offers (patterns, "x." + format.toLowerCase())) << format;
    }
}
