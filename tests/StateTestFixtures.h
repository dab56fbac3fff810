/*
 * Puts a processor into a known non-default state and moves state between a processor, its binary
 * blob and the XML inside it. Blobs come from a processor's own writer or, for hand-made XML, from
 * the framework's converter, and load passes either kind to setStateInformation. fillBusyState
 * stores straight into the processor's fields and loads small wav files that it writes into the
 * caller's TempFolder. The functions are inline so that several test sources can include them.
 */
#pragma once

// Shared fixtures of the state reader, project file, sound/kit and fuzz tests: a
// processor filled with non-default values in every saved area, and helpers to turn XML
// into blobs and blobs into XML.
#include "processor/PluginProcessor.h"
#include "state/StateEncoding.h"
#include "state/StateWriter.h"
#include "support/TestAudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quav::test
{
// Uses the framework's converter and not the project's writer, so an edited or deliberately odd
// tree reaches the reader unaltered by the writer's clamps and conditions.
inline juce::MemoryBlock blobOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::MemoryBlock blobOf (QUAVAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The result is null when the framework does not recognise the blob, so check it before use.
inline std::unique_ptr<juce::XmlElement> xmlOf (QUAVAudioProcessor& p)
{
    const auto b = blobOf (p);
    return juce::AudioProcessor::getXmlFromBinary (b.getData(), static_cast<int> (b.getSize()));
}

inline void load (QUAVAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

inline void load (QUAVAudioProcessor& p, const juce::XmlElement& xml)
{
    load (p, blobOf (xml));
}

// Parses one XML text (the root and its children) for a hand-made state.
inline std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // Malformed text gives a null pointer, not an exception.
    return juce::parseXML (text);
}

// At 44100 frames a second the default 4410 frames last 0.1 s. The returned full path is what
// loadTrackSample and loadPoolSlot are given below.
inline juce::String writeTestWav (const TempFolder& temp, const juce::String& name, int frames = 4410,
                                  double frequency = 440.0)
{
    const auto f = temp.file (name);
    writeAudioFile (f, 1, 44100.0, frames, sine (frequency, 44100.0), 16);
    return f.getFullPathName();
}

inline size_t si (int i)
{
    return static_cast<size_t> (i);
}

// Non-default values in every area the state holds today: root attributes, MIDI learn,
// master section and global lanes, every kind of track field, samples (one loaded, one
// missing), slices with edits, steps, locks, lanes, LFOs, scenes, song and pool.
inline void fillBusyState (QUAVAudioProcessor& p, const TempFolder& temp)
{
    // The two files differ in length and pitch, so a swapped sample can be noticed.
    const auto kick = writeTestWav (temp, "kick.wav", 4410, 220.0);
    const auto snare = writeTestWav (temp, "snare.wav", 8820, 660.0);

    p.standaloneBpm.store (133.5);
    p.midiOutDevice.store (3);
    p.sequencerTrack.store (5);
    p.quantize.store (0.25f);
    // 2047 is the last key of the learn table, and 0x0102 needs more than one byte.
    p.midiLearn[130].store (0x0102);
    p.midiLearn[2047].store (7);
    {
        // The pad text is a plain string and not an atomic, so it is replaced under its lock.
        const juce::ScopedLock lock (p.xyTextLock);
        p.xyPadsText = "0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7";
    }

    // Starts from the current settings, so fields not named here keep their values. Nothing
    // reaches the processor until setFxSettings.
    auto fx = p.getFxSettings();
    fx.echoSync = false;
    fx.echoDivision = 6;
    fx.echoTimeMs = 420.0f;
    fx.echoFeedback = 0.55f;
    fx.spaceType = 2;
    fx.echoType = 1;
    fx.spaceFreeze = true;
    fx.masterGlue = 0.3f;
    fx.masterTranspose = -2.0f;
    fx.masterEq[3] = 4.5f;
    fx.masterFxType = { 3, 0 };
    fx.masterFxOn = { false, true };
    fx.masterFx[4] = 0.9f;
    fx.moduleOn = { true, false, true, false };
    p.setFxSettings (fx);
    p.globalLaneParam[3].store (13);
    p.globalLaneLength[3].store (24);
    // Lanes lie end to end in one flat array: this is cell 5 of lane 3.
    p.globalLaneValues[si (3 * kLaneCells + 5)].store (0.75f);

    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = si (t);
        // Makes continuous values differ by track: track 4 has k = 0.25, so volume 0.75, pan -0.25
        // and resonance 2.25.
        const float k = static_cast<float> (t) / 16.0f;
        p.setTrackParam (t, tpVolume, 0.5f + k);
        p.setTrackParam (t, tpPan, -0.5f + k);
        p.setTrackParam (t, tpReso, 2.0f + k);
        p.setTrackParam (t, tpFilterDecay, 1.5f);
        p.setTrackParam (t, tpGrainSize, 120.0f);
        p.setTrackParam (t, tpSendEcho, 0.3f);
        p.setTrackParam (t, tpEqLowGain, -3.0f);
        p.setTrackParam (t, tpSpacePre, 40.0f);
        p.setTrackParam (t, tpPool, 2.0f);
        p.setTrackParam (t, tpStart, 0.1f);
        p.setTrackParam (t, tpGrainStereo, 0.4f);
        p.mute[ti].store (t % 3 == 0);
        p.solo[ti].store (t == 4);
        p.reverse[ti].store (t == 2);
        p.filterOn[ti].store (true);
        p.filterKind[ti].store (t % 7);
        p.grainOn[ti].store (t % 2 == 1);
        p.sliceFlow[ti].store (true);
        p.bleed[ti].store (true);
        p.choke[ti].store (t % 5);
        p.smoothMs[ti].store (10.0f);
        p.poolMode[ti].store (t % 3);
        p.trackQuantize[ti].store (0.5f);
        // Per-track groups are flat too: two inserts and three modules a track. The first insert
        // gets a type, while the second insert and the middle module are switched off.
        p.insert[ti * 2].store (t % 16);
        p.insertOn[ti * 2 + 1].store (false);
        p.moduleOn[ti * 3 + 1].store (false);
        p.midiCh[ti].store (t - 1);
        p.midiNote[ti].store (36 + t);
        p.lfoRate[ti].store (2.0f);
        p.lfoDepth[ti].store (-1.0f);
        p.sequenceLength[ti].store (8 + t);
        p.setTrackRole (t, "role " + juce::String (t));

        LfoSettings lfo;
        lfo.wave = 3;
        lfo.trig = 2;
        lfo.rate = 4.0f;
        lfo.param[1] = tpCutoff;
        lfo.depth[1] = 0.25f;
        lfo.design[4] = 0.5f;
        p.setLfoSettings (t, 1, lfo);

        // Fills every third step, leaving defaults between. Accents fall on the even ones (0, 6,
        // 12) and slice addresses run 0, 3, 2, 1.
        for (int s = 0; s < kNumSteps; s += 3)
        {
            const auto i = si (stepIndex (t, s));
            p.pattern[i].store (true);
            p.accents[i].store (s % 2 == 0);
            p.sliceAddresses[i].store (s % 4);
            p.pitchLocks[i].store (2.0f);
            p.probabilities[i].store (0.5f);
            p.microtiming[i].store (-0.1f);
            p.ratchets[i].store (2);
            p.chords[i].store (3);
            p.holds[i].store (1.5f);
            p.velocities[i].store (90);
            p.conditions[i].store (4);
        }
        // Two parameters locked on one step, so the lock list must hold more than one entry for
        // it.
        p.setStepLock (t, 3, tpCutoff, 800.0f);
        p.setStepLock (t, 3, tpVolume, 0.2f);
        p.laneParam[ti * kNumLanes + 2].store (tpPan);
        p.laneValues[(ti * kNumLanes + 2) * kLaneCells + 9].store (0.33f);
    }
    p.trackLaneMask[0].store (uint64_t { 1 } << tpPan);

    p.loadTrackSample (0, kick);
    p.loadTrackSample (1, snare);
    // Must come before the edits below, which copy quavStart and quavEnd as the window they were
    // made for.
    p.setQuavWindow (1, 0.1f, 0.9f);
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[1];
        ts.sliceMap = true;
        ts.sliceMode = 0;
        ts.sliceCount = 4;
        ts.sliceEdits.clear();
        // Rebuilding comes first because it sets the markers. One is then moved to 0.55 and the
        // whole set copied as the edits; moved before the rebuild, the marker could be
        // overwritten.
        p.rebuildSlices (1, false);
        ts.sliceStarts[2] = 0.55f;
        ts.sliceEdits = ts.sliceStarts;
        ts.sliceEditStart = ts.quavStart;
        ts.sliceEditEnd = ts.quavEnd;
        ts.sliceEditCount = 4;
        ts.sliceEditMode = 0;
        p.slicePitch[1 * kMaxSlices + 2].store (5.0f);
        p.missingSamplePath[2] = "/nowhere/at/all/missing.wav";
        auto& free = p.trackSamples[3];
        free.sliceMap = true;
        free.sliceMode = 2;
        free.sliceFree = { 0.25f, 0.5f };
    }
    p.warp[0].store (1);
    p.warpBeats[0].store (4.0f);
    p.loadPoolSlot (1, kick);
    p.loadPoolSlot (7, snare);

    // Only the flag is set, so these scenes are saved with whatever contents they already hold.
    p.scenes[0].used = true;
    p.scenes[1].used = true;
    for (int i = 0; i < kNumArcs; ++i)
    {
        p.arcLength[si (i)].store (1 + i);
        p.arcType[si (i)].store (i % 2);
    }
    p.songEntryCount.store (3);
    p.songLoop.store (true);
    // Entries play scenes 0, 1 and 2 for 2, 3 and 4 cycles, with morph on the middle one only.
    for (int e = 0; e < 3; ++e)
    {
        p.songScene[si (e)].store (e);
        p.songCycles[si (e)].store (2 + e);
        p.songMorph[si (e)].store (e == 1);
    }
}
} // namespace quav::test
