// Guards what the panel shows after a whole state is loaded: MENU > Load Project left the
// tempo box, the mute keys and the level faders on the state from before the load (the
// project played at 95 BPM while the box read 120), and a state the host loads while the
// panel is open reached almost nothing on screen. Every load goes through the panel's
// own path (the MENU, its file dialog, UNDO and REDO keys) and the test reads the words
// in the tempo box as drawn.
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/KnobTestSupport.h"
#include "tests/gui/MenuPick.h"

#include <gtest/gtest.h>

#include <functional>

using quav::test::EditorHarness;
using quav::test::TempFolder;
using quav::test::valueBoxText;

namespace
{
// A state marked by its tempo, a muted track 3 and the level of track 4.
struct Marks
{
    double bpm;
    bool muted;
    float level;
};

void mark (QUAVAudioProcessor& p, const Marks& m)
{
    p.standaloneBpm.store (m.bpm);
    p.mute[2].store (m.muted);
    p.volume[3].store (m.level);
}

juce::File writeProject (const TempFolder& folder, const juce::String& name, const Marks& m)
{
    QUAVAudioProcessor maker;
    mark (maker, m);
    const auto file = folder.file (name);
    EXPECT_TRUE (maker.saveProject (file));
    return file;
}

juce::MemoryBlock stateWith (const Marks& m)
{
    QUAVAudioProcessor maker;
    mark (maker, m);
    juce::MemoryBlock blob;
    maker.getStateInformation (blob);
    return blob;
}

juce::String bpmText (double bpm)
{
    return juce::String (juce::roundToInt (bpm)) + " BPM";
}
} // namespace

TEST (EditorLoadRefresh, EveryWholeStateLoadShowsTheLoadedTempoAndMix)
{
    TempFolder folder;
    const Marks start { 120.0, false, 1.0f }, project { 95.0, true, 0.4f }, autosave { 88.0, true, 0.7f },
        host { 133.0, false, 0.25f }, fresh { 120.0, false, 1.0f };
    const auto projectFile = writeProject (folder, "night.quavproj", project);
    const auto autosaveFile = writeProject (folder, "QUAV autosave 2026-12-15 10-00-00.quavproj", autosave);

    auto p = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    mark (*p, start);
    EditorHarness h (*p);
    auto& e = h.editor();
    e.armHistory();
    juce::File answer;
    e.fileDialogHook = [&answer] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { done (answer); };
    e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done) { done (1, {}); };
    const auto fromMenu = [&h, &e] (const juce::String& item)
    { ASSERT_TRUE (quav::test::clickKeyAndPick (h, e.menuButton, item)) << item; };

    struct Step
    {
        const char* what;
        std::function<void()> load;
        Marks shown;
    };
    const Step steps[] = {
        { "MENU > Load Project",
          [&]
          {
              answer = projectFile;
              fromMenu ("Load Project...");
          },
          project },
        { "UNDO of the load", [&] { h.click (e.undoButton); }, start },
        { "REDO of the load", [&] { h.click (e.redoButton); }, project },
        { "MENU > Open an autosave",
          [&]
          {
              answer = autosaveFile;
              fromMenu ("Open an autosave (QUAV saves every 30 s)...");
          },
          autosave },
        { "the host's state, seen by the next tick",
          [&]
          {
              const auto blob = stateWith (host);
              p->setStateInformation (blob.getData(), (int)blob.getSize());
              h.tick();
          },
          host },
        { "MENU > New Project", [&] { fromMenu ("New Project  (empty QUAV; UNDO brings this one back)"); }, fresh },
        { "UNDO of NEW PROJECT", [&] { h.click (e.undoButton); }, host },
    };
    ASSERT_EQ (valueBoxText (e.bpmSlider), bpmText (start.bpm));
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.load();
        ASSERT_DOUBLE_EQ (p->standaloneBpm.load(), step.shown.bpm) << "the load itself happened";
        EXPECT_EQ (valueBoxText (e.bpmSlider), bpmText (step.shown.bpm));
        EXPECT_EQ (e.muteButtons[2].getToggleState(), step.shown.muted);
        EXPECT_NEAR (e.volumeSliders[3].getValue(), step.shown.level, 0.005);
    }
}
