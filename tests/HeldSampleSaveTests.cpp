// Guards the audio a track still plays after its file has gone, as SAVE SOUND and SAVE KIT
// write it beside the file: float audio above full scale clipped (or quiet detail rounded
// away) by a 24-bit copy, a mono sample turned stereo, a new copy at every save (_2, _3 ...)
// of audio already written, and a same-named file of other audio taken or written over.
#include "StateTestFixtures.h"

#include "processor/TrackSampleCapture.h"
#include "project/SoundKitFiles.h"
#include "state/FileCompare.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
struct HeldCase
{
    const char* what;
    int channels;
    float amplitude; // of a sine: 4.0 is +12 dB over full scale
};

const HeldCase kHeldCases[] = {
    { "mono, +12 dB over full scale", 1, 4.0f },
    { "stereo, +8 dB, the channels differ", 2, 2.5f },
    { "quiet detail below a 24-bit step", 1, 3.0e-7f },
};

// A 32-bit float WAV of a sine (the right channel a fifth up), loaded on `tracks` of the
// processor, then deleted: the tracks play it from memory.
juce::AudioBuffer<float> holdGoneSample (QUAVAudioProcessor& p, const juce::File& file, const HeldCase& c,
                                         std::initializer_list<int> tracks)
{
    const auto tone = [c] (int channel, int frame)
    { return c.amplitude * std::sin ((float)frame * (channel == 0 ? 0.05f : 0.075f)); };
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (writeAudioFile (file, c.channels, 44100.0, 3000, tone, 32));
    for (const int t : tracks)
        EXPECT_TRUE (p.loadTrackSample (t, file.getFullPathName()));
    auto held = captureTrackSample (p, *tracks.begin()).audio;
    EXPECT_TRUE (file.deleteFile());
    for (const int t : tracks)
        EXPECT_TRUE (p.isTrackSampleFileGone (t));
    return held;
}

juce::Array<juce::File> samplesIn (const juce::File& dir)
{
    return dir.getChildFile ("Samples").findChildFiles (juce::File::findFiles, false, "*");
}

// The copy a saved element names, loaded as a sound is: it must give back exactly the audio held.
void expectComesBackAsHeld (const juce::XmlElement& element, const juce::File& dir,
                            const juce::AudioBuffer<float>& held)
{
    const auto copy = dir.getChildFile (element.getStringAttribute ("sampleRel"));
    ASSERT_TRUE (copy.existsAsFile()) << copy.getFullPathName();
    QUAVAudioProcessor reader;
    ASSERT_TRUE (reader.loadTrackSample (0, copy.getFullPathName()));
    const auto back = captureTrackSample (reader, 0).audio;
    ASSERT_EQ (back.getNumChannels(), held.getNumChannels());
    ASSERT_EQ (back.getNumSamples(), held.getNumSamples());
    for (int ch = 0; ch < held.getNumChannels(); ++ch)
        for (int i = 0; i < held.getNumSamples(); ++i)
            ASSERT_EQ (back.getSample (ch, i), held.getSample (ch, i)) << "channel " << ch << " frame " << i;
}
} // namespace

TEST (HeldSampleSave, SoundsAndKitsCarryTheHeldAudioExactlyAndWriteItOnce)
{
    for (const auto& c : kHeldCases)
    {
        SCOPED_TRACE (c.what);
        TempFolder temp;
        QUAVAudioProcessor p;
        const auto held = holdGoneSample (p, temp.file ("Boom.wav"), c, { 3, 7 });
        ASSERT_EQ (held.getNumChannels(), c.channels);
        EXPECT_NEAR (held.getMagnitude (0, held.getNumSamples()), c.amplitude, c.amplitude * 0.01f);

        const auto sounds = temp.file ("Sounds");
        const auto kits = temp.file ("Kits");
        juce::String soundCopy, kitCopy;
        for (int save = 1; save <= 3; ++save)
        {
            SCOPED_TRACE ("save " + std::to_string (save));
            const auto sound = soundkit::buildSoundFile (p, 3, sounds);
            ASSERT_NE (sound, nullptr);
            const auto kit = soundkit::buildKitFile (p, kits);
            ASSERT_NE (kit, nullptr);
            const auto* kitTrack3 = kit->getChildElement (3);
            const auto* kitTrack7 = kit->getChildElement (7);
            ASSERT_TRUE (kitTrack3 != nullptr && kitTrack7 != nullptr);

            if (save == 1)
            {
                soundCopy = sound->getStringAttribute ("sampleRel");
                kitCopy = kitTrack3->getStringAttribute ("sampleRel");
                EXPECT_EQ (soundCopy, "Samples/Boom.wav");
                EXPECT_EQ (kitCopy, "Samples/Boom.wav");
                expectComesBackAsHeld (*sound, sounds, held);
                expectComesBackAsHeld (*kitTrack3, kits, held);
            }
            EXPECT_EQ (sound->getStringAttribute ("sampleRel"), soundCopy) << "a save writes the same audio again";
            EXPECT_EQ (kitTrack3->getStringAttribute ("sampleRel"), kitCopy);
            EXPECT_EQ (kitTrack7->getStringAttribute ("sampleRel"), kitCopy) << "two tracks of one sample share it";
            EXPECT_EQ (samplesIn (sounds).size(), 1);
            EXPECT_EQ (samplesIn (kits).size(), 1);
        }
    }
}

TEST (HeldSampleSave, OtherAudioUnderTheSameNameIsLeftAloneAndGetsItsOwnCopy)
{
    TempFolder temp;
    QUAVAudioProcessor p;
    const auto sounds = temp.file ("Sounds");
    // A sample of another sound, already beside the sounds under the name the held one has.
    const auto other = sounds.getChildFile ("Samples/Boom.wav");
    ASSERT_TRUE (other.getParentDirectory().createDirectory());
    ASSERT_TRUE (writeAudioFile (other, 1, 44100.0, 3000, sine (100.0, 44100.0), 24));
    juce::MemoryBlock otherBytes;
    ASSERT_TRUE (other.loadFileAsData (otherBytes));

    const auto held = holdGoneSample (p, temp.file ("gone/Boom.wav"), kHeldCases[0], { 2 });
    for (int save = 1; save <= 2; ++save)
    {
        SCOPED_TRACE ("save " + std::to_string (save));
        const auto sound = soundkit::buildSoundFile (p, 2, sounds);
        ASSERT_NE (sound, nullptr);
        EXPECT_EQ (sound->getStringAttribute ("sampleRel"), "Samples/Boom_2.wav");
        expectComesBackAsHeld (*sound, sounds, held);
        juce::MemoryBlock now;
        ASSERT_TRUE (other.loadFileAsData (now));
        EXPECT_TRUE (now == otherBytes) << "the other sound's sample was written over";
        EXPECT_EQ (samplesIn (sounds).size(), 2);
    }

    // A track whose file is there still gets a plain copy of that file, as before.
    const auto present = temp.file ("here/Snare.wav");
    ASSERT_TRUE (present.getParentDirectory().createDirectory());
    ASSERT_TRUE (writeAudioFile (present, 1, 44100.0, 2000, sine (300.0, 44100.0), 24));
    ASSERT_TRUE (p.loadTrackSample (4, present.getFullPathName()));
    const auto sound = soundkit::buildSoundFile (p, 4, sounds);
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getStringAttribute ("sampleRel"), "Samples/Snare.wav");
    EXPECT_TRUE (files::sameBytes (sounds.getChildFile ("Samples/Snare.wav"), present));
}
