// Guards the sixteen live tracks and the lit scene against a scene the audio thread recalls
// (a program change in every block) while another thread reads or writes them as one: a
// saved state (every history step, autosave and host save) that held one scene's tracks up
// to some track and another's after it, lit as either, so the next pad click stored the mix
// into a scene; a sound load, the song's start and a song template that left the live
// tracks, or a scene they stored, two scenes' tracks, or lit a scene over another's tracks;
// and a value the host set while a pad paste or a sound load held the live tracks, which
// the edit's read-back of the state taken before it overwrote (the host read its old value
// and the track played it). Run it under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "editor/tracks/TrackClipboard.h"
#include "project/SoundKitStates.h"
#include "project/StateOrigins.h"
#include "templates/SongTemplate.h"
#include "templates/SongTemplateWriter.h"
#include "tests/SceneLetters.h"
#include "tests/StateTestFixtures.h"
#include "tests/SweptMoment.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quav;
using namespace quav::test;

TEST (LiveTracksHold, AStateSavedWhileTheRenderRecallsHoldsOneScenesTracksWithThatSceneLit)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    storeLetterScenes (p);

    constexpr int kSaves = 120;
    std::vector<juce::MemoryBlock> saved ((size_t)kSaves);
    {
        ProgramChangesEveryBlock render (p);
        for (auto& state : saved)
            p.getStateInformation (state);
    }

    // Each state opened again, as a host reopens its project.
    QUAVAudioProcessor reader;
    int mixed = 0;
    juce::String firstMix;
    for (const auto& state : saved)
    {
        load (reader, state);
        const int lit = reader.selectedScene.load();
        EXPECT_TRUE (lit == 0 || lit == 3) << lit;
        if (const auto mix = mixesOf (reader); mix.isNotEmpty())
        {
            if (mixed++ == 0)
                firstMix = mix;
        }
    }
    EXPECT_EQ (mixed, 0) << "of " << kSaves << " saves, for example: " << firstMix;
    p.releaseResources();
}

namespace
{
struct Round
{
    const char* name;
    // Set up once, the render not running.
    std::function<void (QUAVAudioProcessor&, const juce::File& folder)> setUp;
    // Run beside the render; returns what is wrong with its own result ("" when nothing).
    std::function<juce::String (QUAVAudioProcessor&, const juce::File& folder)> run;
    // What is wrong with the tracks and scenes once the render stopped ("" when nothing).
    std::function<juce::String (QUAVAudioProcessor&)> check;
    // Back to the letter scenes for the next round, the render not running.
    std::function<void (QUAVAudioProcessor&)> reset;
};

constexpr int kSoundTrack = 5;

juce::File soundFile (const juce::File& folder)
{
    return folder.getChildFile ("T6.quavsound");
}

juce::File toneFile (const juce::File& folder)
{
    return folder.getChildFile ("tone.wav");
}

// Track 6 holds a tone, and its sound is saved beside it.
void saveASound (QUAVAudioProcessor& p, const juce::File& folder)
{
    ASSERT_TRUE (writeAudioFile (toneFile (folder), 1, 44100.0, 2205, sine (220.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (kSoundTrack, toneFile (folder).getFullPathName()));
    const auto xml = p.createSoundXml (kSoundTrack, folder);
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->writeTo (soundFile (folder)));
    p.clearTrackSample (kSoundTrack);
}

juce::String loadTheSound (QUAVAudioProcessor& p, const juce::File& folder)
{
    auto sound = juce::parseXML (soundFile (folder));
    if (sound == nullptr)
        return "the sound file did not read";
    const auto load = soundkit::loadSoundIntoState (p, *sound, folder, kSoundTrack);
    if (! load.merged)
        return "the sound did not load";
    // The sound carries its sample in a folder beside it.
    if (juce::File (p.getTrackSamplePath (kSoundTrack)).getFileName() != toneFile (folder).getFileName())
        return "the sound's sample is not on its track: " + p.getTrackSamplePath (kSoundTrack);
    return {};
}

// The step keys of every track of a scene, or of the live tracks (scene -1).
juce::String patternOf (QUAVAudioProcessor& p, int scene)
{
    juce::String keys;
    const auto add = [&keys] (bool on) { keys << (on ? "x" : "."); };
    if (scene < 0)
    {
        for (int i = 0; i < kNumTracks * kNumSteps; ++i)
            add (p.pattern[(size_t)i].load());
        return keys;
    }
    p.scenes.read (scene,
                   [&] (const Scene& s)
                   {
                       for (const auto& track : s.tracks)
                           for (const auto& step : track.steps)
                               add (step.on);
                   });
    return keys;
}

const SongTemplate& aTemplate()
{
    return getSongTemplates().front();
}

// A processor ready to render with a folder for its files: set up by `setUp`, then the
// letter scenes stored.
struct LetterScenesBench
{
    using SetUp = std::function<void (QUAVAudioProcessor&, const juce::File& folder)>;
    explicit LetterScenesBench (const SetUp& setUp)
    {
        p.prepareToPlay (48000.0, 64);
        setUp (p, folder.path());
        storeLetterScenes (p);
    }
    ~LetterScenesBench() { p.releaseResources(); }
    LetterScenesBench (const LetterScenesBench&) = delete;
    LetterScenesBench& operator= (const LetterScenesBench&) = delete;

    TempFolder folder;
    QUAVAudioProcessor p;
};

// The template's parts as it writes them with no render beside it.
std::vector<juce::String> partsOfTheTemplate()
{
    QUAVAudioProcessor p;
    storeLetterScenes (p);
    const int parts = writeSongTemplate (p, aTemplate(), false);
    std::vector<juce::String> patterns;
    for (int part = 0; part < parts; ++part)
        patterns.push_back (patternOf (p, part));
    return patterns;
}
} // namespace

TEST (LiveTracksHold, EditsStoresAndRecallsBesideTheRenderLeaveEveryScenesTracksWhole)
{
    const auto templateParts = partsOfTheTemplate();
    ASSERT_GE (templateParts.size(), 2u);
    const auto nothing = [] (QUAVAudioProcessor&, const juce::File&) {};
    const auto letterScenesAgain = [] (QUAVAudioProcessor& p) { storeLetterScenes (p); };

    const Round rounds[] = {
        { "a sound loaded onto T6", saveASound, loadTheSound,
          [] (QUAVAudioProcessor& p) { return mixesOf (p, kSoundTrack); },
          [] (QUAVAudioProcessor& p)
          {
              p.clearTrackSample (kSoundTrack);
              storeLetterScenes (p);
          } },
        { "the song started",
          [] (QUAVAudioProcessor& p, const juce::File&) {
              p.setSongEntries ({ { 1, 1, false }, { 2, 1, false } });
          },
          [] (QUAVAudioProcessor& p, const juce::File&)
          { return p.startSong() ? juce::String() : juce::String ("the song did not start"); },
          [] (QUAVAudioProcessor& p) { return mixesOf (p); },
          [] (QUAVAudioProcessor& p)
          {
              p.songListPlaying.store (false);
              p.songPlaying.store (false);
              storeLetterScenes (p);
          } },
        { "a song template written", nothing,
          [] (QUAVAudioProcessor& p, const juce::File&)
          { return writeSongTemplate (p, aTemplate(), false) > 0 ? juce::String() : juce::String ("no parts"); },
          [&templateParts] (QUAVAudioProcessor& p)
          {
              juce::String wrong;
              for (size_t part = 0; part < templateParts.size(); ++part)
                  if (patternOf (p, (int)part) != templateParts[part])
                      wrong << "part " << (int)part << " is not the template's; ";
              const int lit = p.selectedScene.load();
              if (lit < 0 || patternOf (p, -1) != patternOf (p, lit))
                  wrong << "the live tracks are not the lit scene's (" << lit << ")";
              return wrong;
          },
          letterScenesAgain },
    };

    constexpr int kRounds = 25;
    for (const auto& r : rounds)
    {
        SCOPED_TRACE (r.name);
        LetterScenesBench bench (r.setUp);
        auto& [folder, p] = bench;
        int wrongRounds = 0;
        juce::String first;
        for (int round = 0; round < kRounds; ++round)
        {
            juce::String result;
            {
                ProgramChangesEveryBlock render (p);
                result = r.run (p, folder.path());
            }
            ASSERT_TRUE (result.isEmpty()) << result;
            if (const auto wrong = r.check (p); wrong.isNotEmpty() && wrongRounds++ == 0)
                first = wrong;
            r.reset (p);
        }
        EXPECT_EQ (wrongRounds, 0) << "of " << kRounds << " rounds, for example: " << first;
    }
}

namespace
{
// Track 3's pattern pasted onto track 8, as the pad menu pastes it.
juce::String pasteAPattern (QUAVAudioProcessor& p, const juce::File&)
{
    const bool pasted = project::editStateInPlace (p,
                                                   [] (juce::XmlElement& state)
                                                   {
                                                       auto* from = trackclip::findTrack (state, 2);
                                                       auto* to = trackclip::findTrack (state, 7);
                                                       if (from == nullptr || to == nullptr)
                                                           return false;
                                                       const juce::XmlElement clip (*from);
                                                       return trackclip::replaceTrack (
                                                           state, *to,
                                                           trackclip::pastedTrack (trackclip::Paste::patternOnly,
                                                                                   clip, *to, 7));
                                                   });
    return pasted ? juce::String() : juce::String ("the paste did not take");
}
} // namespace

TEST (LiveTracksHold, AHostValueSetDuringAnEditInPlaceIsPlayedAndReadBackAfterIt)
{
    const struct
    {
        const char* name;
        std::function<void (QUAVAudioProcessor&, const juce::File&)> setUp;
        std::function<juce::String (QUAVAudioProcessor&, const juce::File&)> edit;
        std::function<void (QUAVAudioProcessor&)> undo;
    } edits[] = {
        { "a pad paste", [] (QUAVAudioProcessor&, const juce::File&) {}, pasteAPattern,
          [] (QUAVAudioProcessor& p) { storeLetterScenes (p); } },
        { "a sound load", saveASound, loadTheSound,
          [] (QUAVAudioProcessor& p) { p.clearTrackSample (kSoundTrack); } },
    };
    // Track 1's volume: neither edit writes it, so whichever comes first, the host's value
    // is the one played and read.
    constexpr float kBefore = 0.1f;
    constexpr int kRuns = 40;
    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.name);
        LetterScenesBench bench (e.setUp);
        auto& [folder, p] = bench;
        auto* volume = p.findHostParameter (0, tpVolume);
        ASSERT_NE (volume, nullptr);
        const auto setBefore = [&]
        {
            volume->setValue (kBefore);
            p.takeParkedHostValues();
            e.undo (p);
        };
        const double length = durationMs (setBefore, [&] { ASSERT_TRUE (e.edit (p, folder.path()).isEmpty()); });

        SweptMoment render (p);
        int lost = 0;
        juce::String first;
        int run = 0;
        for (const double moment : sweepMoments (length, kRuns))
        {
            setBefore();
            const float set = 0.5f + 0.01f * static_cast<float> (run++);
            render.arm (moment, [volume, set] (juce::MidiBuffer&) { volume->setValue (set); });
            const auto result = e.edit (p, folder.path());
            ASSERT_TRUE (result.isEmpty()) << result;
            render.settle();
            const float played = p.getTrackParam (0, tpVolume);
            const float wanted = denormaliseParameterValue (*volume, set);
            if ((std::abs (played - wanted) > 1.0e-4f || std::abs (volume->getValue() - set) > 1.0e-6f) &&
                lost++ == 0)
                first << "at " << juce::String (moment, 3) << " of " << juce::String (length, 3) << " ms the host set "
                      << set << ", track 1 plays " << played << " (" << wanted << " wanted), the parameter reads "
                      << volume->getValue();
        }
        EXPECT_EQ (lost, 0) << "of " << kRuns << " values, for example " << first;
    }
}
