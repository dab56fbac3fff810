// Guards the sound against changes made for speed: twelve fixed instrument states (every
// filter kind, every insert type, every echo and SPACE kind, grains, every LFO wave, lanes,
// warp and live input) render a second and a half each, and the per-window peak and RMS of
// both main channels must match the figures the engine gave before it was optimised,
// within 0.0001 of full scale (−80 dB). Reprint the table with QUAV_PRINT_SOUND_REFERENCE=1
// only for a change that is meant to alter the sound.

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;
// At 48,000 frames a second this is 1.5 s of sound. It has to stay a whole multiple of kWindow, or
// the frames after the last full window would be rendered but not measured: 72000 / 6000 gives 12
// windows of 125 ms, and four figures for each make the 48 numbers of a table entry.
constexpr int kFrames = 72000;
constexpr int kWindow = 6000;
constexpr int kWindows = kFrames / kWindow;
// The table is printed with six decimals, so its rounding (at most 0.0000005) is far too small to
// use up this margin.
constexpr float kTolerance = 0.0001f;

// Builds a decaying hit whose shape depends on the track number alone, so a state renders from the
// same material in each run. Odd tracks are stereo and even ones mono; tracks 0, 3, 6 and so on
// are noise and the others a sine, at 0.06 radians a frame (about 458 Hz at kRate) for track 1.
juce::AudioBuffer<float> makeHit (int track, int frames)
{
    // The fixed seed makes the noise repeatable. The numbers are drawn channel by channel, so
    // swapping the two loops below would change the noise of a stereo track such as 3, and with it
    // the figures.
    juce::Random random (300 + track);
    juce::AudioBuffer<float> audio (1 + track % 2, frames);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
        {
            // Falls from 1 at the first frame to about 0.018 (e to the power −4) at the end,
            // whatever the length.
            const float decay = std::exp (-4.0f * static_cast<float> (i) / static_cast<float> (frames));
            // The second channel runs half a radian ahead, so the two sides of a stereo hit
            // differ.
            const float tone = std::sin (static_cast<float> (i) * 0.02f * static_cast<float> (track + 2) + 0.5f * c);
            audio.setSample (c, i, decay * (track % 3 == 0 ? random.nextFloat() * 2.0f - 1.0f : tone));
        }
    return audio;
}

// Tracks 0..count-1 play a generated hit on every other step at a moderate level.
void playTracks (QUAVAudioProcessor& p, int count)
{
    for (int t = 0; t < count; ++t)
    {
        // Lengths grow with the track: 4000 frames (83 ms) on track 0, 19,000 (396 ms) on track
        // 10.
        putTrackAudio (p, t, makeHit (t, 4000 + 1500 * t), kRate);
        {
            // The transients and both generation numbers change together under the lock that
            // guards the track's sample data.
            const juce::ScopedLock lock (p.sampleLock);
            auto& ts = p.trackSamples[static_cast<size_t> (t)];
            ts.transients = { 0.0f, 0.3f, 0.6f };
            ++ts.audioGeneration;
            ts.sampleGeneration = nextSampleGeneration();
        }
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            // Even tracks play on even steps and odd tracks on odd ones. The double ratchets
            // (steps 6, 14 and so on) and the accents (0, 4, 8 and so on) sit on even steps, so
            // just the even tracks sound them.
            p.pattern[at].store ((s + t) % 2 == 0);
            p.ratchets[at].store (s % 8 == 6 ? 2 : 1);
            p.accents[at].store (s % 4 == 0);
        }
        p.setTrackParam (t, tpVolume, 0.15f);
        // Spreads the tracks over −0.8, −0.4, 0, 0.4 and 0.8, then starts again at track 5, so
        // left and right give different figures.
        p.setTrackParam (t, tpPan, static_cast<float> (t % 5) * 0.4f - 0.8f);
        // Both sends start at zero and setShared raises them, so it has to be called after
        // playTracks or its levels would be overwritten here.
        p.setTrackParam (t, tpSendEcho, 0.0f);
        p.setTrackParam (t, tpSendSpace, 0.0f);
    }
    // The transport is marked as running here, but no block is processed until the state's whole
    // set-up has returned, so settings made after this call still count from the first frame.
    p.playing.store (true);
    p.resetOnStart.store (true);
}

// Puts one insert type on each track, counting both up together: firstType goes on track 0,
// firstType + 1 on track 1. This relies on the types between the two being consecutive numbers,
// and playTracks must have been given at least that many tracks, or an insert would get no hit to
// work on.
void setInserts (QUAVAudioProcessor& p, int firstType, int lastType)
{
    for (int type = firstType; type <= lastType; ++type)
    {
        const int t = type - firstType;
        const auto ti = static_cast<size_t> (t);
        // The slots of all tracks lie in one flat array, so track × kInsertSlots is the first slot
        // of a track, the same slot that the next line names through insertSlotIndex.
        p.insert[ti * kInsertSlots].store (type);
        p.ensureFxEngine (insertSlotIndex (t, 0), type);
        // The two amounts move in opposite directions, from 0.3 and 0.6 on track 0 to 0.65 and
        // 0.32 on track 7, so neighbouring types do not run at equal settings.
        p.setTrackParam (t, tpFx1A, 0.3f + 0.05f * static_cast<float> (t));
        p.setTrackParam (t, tpFx1B, 0.6f - 0.04f * static_cast<float> (t));
        p.setTrackParam (t, tpFx1Mix, 0.7f);
    }
}

// Chooses the echo and the space from one number and feeds them from the first tracks. The modulo
// keeps each choice within its own count of kinds, and an even number also turns the echo's sync
// on.
void setShared (QUAVAudioProcessor& p, int kind, int tracks)
{
    // The settings are read, altered and written back whole, so fields not named here keep their
    // values.
    auto fx = p.getFxSettings();
    fx.echoType = kind % kNumEchoKinds;
    fx.spaceType = kind % kNumSpaceKinds;
    fx.echoSync = kind % 2 == 0;
    fx.echoFeedback = 0.55f;
    fx.spaceDecay = 0.5f;
    p.setFxSettings (fx);
    for (int t = 0; t < tracks; ++t)
    {
        // The echo send goes 0.3, 0.4, 0.5 while the space send goes 0.4, 0.3, 0.2, then both
        // repeat, so each track feeds the two in a different proportion.
        p.setTrackParam (t, tpSendEcho, 0.3f + 0.1f * static_cast<float> (t % 3));
        p.setTrackParam (t, tpSendSpace, 0.4f - 0.1f * static_cast<float> (t % 3));
    }
}

// Starts from the current settings, so the echo and space chosen by an earlier setShared stay in
// place.
void setMasterSection (QUAVAudioProcessor& p, int firstType, int secondType)
{
    auto fx = p.getFxSettings();
    fx.masterFxType = { firstType, secondType };
    fx.masterEq[1] = 4.0f;
    fx.masterEq[5] = -3.0f;
    fx.masterGlue = 0.5f;
    fx.masterTape = 0.4f;
    fx.masterTilt = 0.65f;
    p.setFxSettings (fx);
    // The engines are requested for the same types and in the same slots as masterFxType above;
    // the two have to agree.
    p.ensureMasterFxEngine (0, firstType);
    p.ensureMasterFxEngine (1, secondType);
}

// One entry of the list: setUp receives a processor that is already prepared and seeded, and name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct SoundState
{
    const char* name;
    std::function<void (QUAVAudioProcessor&)> setUp;
};

// The position in this list is the test's parameter and also the index into kReference, so both
// must keep the same order, and a new state needs an entry in each and a higher end of the range
// at the bottom. The list is built on first use and then kept, which lets the test hold a
// reference into it.
const std::vector<SoundState>& soundStates()
{
    static const std::vector<SoundState> states {
        { "filters",
          [] (QUAVAudioProcessor& p)
          {
              // One track for each filter kind, with the track number serving as the kind below.
              playTracks (p, kNumFilterKinds);
              for (int t = 0; t < kNumFilterKinds; ++t)
              {
                  const auto ti = static_cast<size_t> (t);
                  p.filterOn[ti].store (true);
                  p.filterKind[ti].store (t);
                  p.setTrackParam (t, tpCutoff, 300.0f + 450.0f * static_cast<float> (t));
                  p.setTrackParam (t, tpReso, 0.3f + 0.1f * static_cast<float> (t));
                  // The envelope opens the filter on even tracks and works the other way on odd
                  // ones, while drive is on for tracks 0, 3, 6 and so on, so the kinds meet
                  // different mixes of the two.
                  p.setTrackParam (t, tpFilterEnvAmount, t % 2 == 0 ? 0.5f : -0.3f);
                  p.setTrackParam (t, tpDrive, t % 3 == 0 ? 0.6f : 0.0f);
              }
          } },
        { "insertsFirst",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 8);
              setInserts (p, itDrive, itStutter);
          } },
        { "insertsSecond",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 7);
              setInserts (p, itResonator, itDjFilter);
          } },
        { "sharedKindA",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 4);
              setShared (p, 0, 4);
          } },
        { "sharedKindB",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 4);
              setShared (p, 1, 4);
              // Has to follow setShared, whose settings it reads back and extends.
              setMasterSection (p, itChorus, itEcho);
          } },
        { "sharedKindC",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 4);
              setShared (p, 2, 4);
              setMasterSection (p, itSpace, itPhaser);
          } },
        { "sharedKindD",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 4);
              setShared (p, 3, 4);
              auto fx = p.getFxSettings();
              // setShared takes both kinds from one number; this changes the space kind alone and
              // leaves the echo as number 3 set it.
              fx.spaceType = 4;
              p.setFxSettings (fx);
          } },
        { "grains",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 6);
              for (int t = 0; t < 6; ++t)
              {
                  p.grainOn[static_cast<size_t> (t)].store (true);
                  // Looping alternates, so grains are rendered both over looped and over one-shot
                  // samples.
                  p.loop[static_cast<size_t> (t)].store (t % 2 == 0);
                  p.setTrackParam (t, tpGrainMix, 0.4f + 0.1f * static_cast<float> (t));
                  p.setTrackParam (t, tpGrainDensity, 2.0f + static_cast<float> (t));
                  p.setTrackParam (t, tpGrainSpray, 0.2f);
                  // Gives −5, 0 and 5 in turn, so the grains are transposed down, left alone and
                  // transposed up.
                  p.setTrackParam (t, tpGrainPitch, static_cast<float> (t % 3) * 5.0f - 5.0f);
                  p.setTrackParam (t, tpGrainStereo, 0.5f);
              }
              // The number passes through the modulo in setShared, so it need not be a valid kind
              // itself; being odd, it leaves the echo's sync off.
              setShared (p, 5, 6);
          } },
        { "lfoWaves",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 11);
              for (int t = 0; t < 11; ++t)
              {
                  // The filter has to be on for the LFO's cutoff target to be heard.
                  p.filterOn[static_cast<size_t> (t)].store (true);
                  p.setTrackParam (t, tpCutoff, 1500.0f);
                  LfoSettings s;
                  s.wave = t;
                  // Tracks 0, 3, 6 and 9 run unsynced and the others synced.
                  s.sync = t % 3 != 0;
                  // Steps of three modulo 14 give eleven different divisions: 0, 3, 6, 9, 12, 1,
                  // 4, 7, 10, 13, 2.
                  s.division = (t * 3) % 14;
                  s.rate = 3.0f;
                  s.trig = t % 5;
                  s.fade = t % 4 == 1 ? 0.3f : 0.0f;
                  // Fills the drawn shape with a fixed sine, 0.7 radians from point to point, so
                  // it too repeats from run to run.
                  for (size_t k = 0; k < s.design.size(); ++k)
                      s.design[k] = std::sin (static_cast<float> (k) * 0.7f);
                  // Targets and depths pair up by position: cutoff moves by 0.4, pan by 0.3,
                  // volume by 0.2 and pitch by 0.1.
                  s.param = { tpCutoff, tpPan, tpVolume, tpPitch };
                  s.depth = { 0.4f, 0.3f, 0.2f, 0.1f };
                  p.setLfoSettings (t, 0, s);
              }
          } },
        { "lanes",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 5);
              for (int t = 0; t < 5; ++t)
              {
                  p.filterOn[static_cast<size_t> (t)].store (true);
                  // Writes 64 points a quarter apart, from 0 to 15.75, for each of the three rows.
                  // The factor swings between 0.2 and 1.0, so a lane scales the track's own value
                  // down and does not push it further out; the pan of track 2, which playTracks
                  // sets to 0, stays at 0.
                  for (const int row : { tpVolume, tpPan, tpCutoff })
                      for (int c = 0; c < 64; ++c)
                          p.writeTrackLaneValue (t, row,
                                                 p.getTrackParam (t, row) *
                                                     (0.6f + 0.4f * std::sin (0.3f * static_cast<float> (c + t))),
                                                 c * 0.25);
              }
              // Comes before the global lanes because they scale the values in force at that
              // moment, the echo feedback set here among them.
              setShared (p, 2, 5);
              // The same stretch in half as many points: 32 of them, half a unit apart, from 0 to
              // 15.5, with a factor between 0.4 and 1.0.
              for (const int row : { gpEchoFeedback, gpSpaceSize, gpMasterVolume })
                  for (int c = 0; c < 32; ++c)
                      p.writeGlobalLaneValue (
                          row, p.getGlobalParam (row) * (0.7f + 0.3f * std::cos (0.4f * static_cast<float> (c))), 16,
                          c * 0.5);
          } },
        { "warp",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 3);
              // Replaces the 4000-frame hit from playTracks with one of a full second, which gives
              // the warp a longer sample to work on.
              putTrackAudio (p, 0, makeHit (0, 48000), kRate);
              {
                  const juce::ScopedLock lock (p.sampleLock);
                  auto& ts = p.trackSamples[0];
                  // The audio has been replaced since playTracks numbered it, so both generation
                  // numbers move on again.
                  ++ts.audioGeneration;
                  ts.sampleGeneration = nextSampleGeneration();
              }
              p.loop[0].store (true);
              // Tracks 0 and 1 are warped with different modes and beat counts, and track 2 plays
              // unwarped beside them.
              p.setWarpBeats (0, 3.0f);
              p.setWarp (0, 1);
              p.setWarpBeats (1, 1.0f);
              p.setWarp (1, 2);
              // The test hands the warp render over itself, so it lands before the first block.
              p.warpWorker->stopRequested.store (true);
              // Waits up to 4 s for the worker to end, after the flag above has asked it to. The
              // passes below then run on this thread alone, so the moment of the hand-over does
              // not depend on thread timing.
              p.warpWorker->stopThread (4000);
              const std::atomic<bool> stop { false };
              // The stop flag stays false, so nothing asks either pass to break off early.
              p.runWarpPass (1000.0, stop);
              p.runWarpPass (2000.0, stop);
              // One hand-over for each of the two warped tracks. A lower count would mean that the
              // render starts without a finished warp, and the figures would then differ for a
              // reason other than the sound.
              EXPECT_EQ (p.warpHandOverCount.load(), 2);
          } },
        { "liveInput",
          [] (QUAVAudioProcessor& p)
          {
              playTracks (p, 4);
              // Tracks 0 and 1 take the sines that renderEnvelope writes into the buffer before
              // each block, while tracks 2 and 3 go on playing their hits.
              p.setTrackLiveMode (0, liveThru);
              p.setTrackLiveMode (1, liveGate);
              p.setTrackParam (1, tpAmpDecay, 0.05f);
          } },
    };
    return states;
}

// Peak and RMS of each window of the left and right main channels, in that order.
std::vector<float> renderEnvelope (const SoundState& state)
{
    // A new processor for each state, so no tail, lane or setting carries over from one state to
    // the next.
    QUAVAudioProcessor p;
    // 512 is the largest of the block sizes used below, so no block exceeds what was announced
    // here.
    p.prepareToPlay (kRate, 512);
    // Without a fixed seed the engine's random choices would differ from run to run and the
    // figures could not be compared.
    p.voiceRandom.setSeed (12345);
    state.setUp (p);

    std::vector<float> left, right;
    left.reserve (kFrames);
    right.reserve (kFrames);
    // The sizes take turns, so steps and parameter changes fall at varying places within a block.
    // A round is 1201 frames; after 59 rounds 1141 frames remain, so the last block is cut from
    // 333 to 273.
    const int blockSizes[] = { 256, 512, 100, 333 };
    juce::MidiBuffer midi;
    int done = 0;
    for (int b = 0; done < kFrames; ++b)
    {
        const int n = std::min (blockSizes[b % 4], kFrames - done);
        // At least two channels, since the input is written to channels 0 and 1 and the result is
        // read back from them.
        juce::AudioBuffer<float> buffer (std::max (p.getTotalNumOutputChannels(), 2), n);
        // The input: a slow sine for the live tracks, different on each side.
        for (int i = 0; i < n; ++i)
        {
            // Counted from the start of the render, not of the block, so the sines run on without
            // a jump at block borders.
            const auto x = static_cast<float> (done + i);
            buffer.setSample (0, i, 0.5f * std::sin (x * 0.031f));
            buffer.setSample (1, i, 0.4f * std::sin (x * 0.017f));
        }
        p.processBlock (buffer, midi);
        // Events left in the buffer by one block must not enter the next as input.
        midi.clear();
        for (int i = 0; i < n; ++i)
        {
            left.push_back (buffer.getSample (0, i));
            right.push_back (buffer.getSample (1, i));
        }
        done += n;
    }

    std::vector<float> envelope;
    for (int w = 0; w < kWindows; ++w)
        for (const auto* channel : { &left, &right })
        {
            // Summed in double, so that adding 6000 squares does not eat into the tolerance.
            double peak = 0.0, sum = 0.0;
            for (int i = w * kWindow; i < (w + 1) * kWindow; ++i)
            {
                const double x = (*channel)[static_cast<size_t> (i)];
                peak = std::max (peak, std::abs (x));
                sum += x * x;
            }
            envelope.push_back (static_cast<float> (peak));
            // The order of the figures is fixed here: window, then left before right, then peak
            // before RMS. The table and the failure messages of the test both depend on it.
            envelope.push_back (static_cast<float> (std::sqrt (sum / kWindow)));
        }
    return envelope;
}

// The engine's output before optimisation: per state, for each window, peak L, RMS L,
// peak R, RMS R.
const char* const kReference[] = {
    // filters
    "0.764302 0.145051 0.663728 0.106637 0.375944 0.075195 0.510193 0.098794"
    "0.525320 0.125169 0.429885 0.081974 0.440272 0.075168 0.542550 0.099431"
    "0.735644 0.145507 0.655807 0.104703 0.440272 0.075168 0.542550 0.099431"
    "0.556710 0.162894 0.448553 0.110132 0.543447 0.089314 0.613389 0.103391"
    "0.742387 0.145504 0.663134 0.104862 0.440272 0.075168 0.542550 0.099431"
    "0.525320 0.125169 0.429885 0.081974 0.440272 0.075168 0.542550 0.099431",
    // insertsFirst
    "0.942937 0.138104 0.566136 0.084173 0.721051 0.155551 0.474600 0.099092"
    "0.622521 0.098492 0.383377 0.057972 0.669418 0.135523 0.410186 0.089482"
    "0.830345 0.118280 0.639401 0.086178 0.611272 0.127173 0.365853 0.080454"
    "0.550067 0.110438 0.492780 0.087684 0.727941 0.168154 0.368988 0.082368"
    "0.801848 0.100053 0.893214 0.126391 0.518044 0.105384 0.363913 0.077521"
    "0.465077 0.074769 0.866116 0.218813 0.537516 0.143503 0.338069 0.074023",
    // insertsSecond
    "0.669288 0.097268 0.651596 0.108131 0.372222 0.072612 0.299099 0.053374"
    "0.489075 0.074962 0.427318 0.082854 0.335212 0.073128 0.236071 0.051899"
    "0.676827 0.102120 0.641414 0.109233 0.292270 0.075193 0.246868 0.053042"
    "0.421472 0.103774 0.412631 0.107350 0.339670 0.067960 0.278366 0.053521"
    "0.760388 0.102503 0.665635 0.108511 0.308537 0.076990 0.249633 0.053996"
    "0.479226 0.077101 0.410019 0.082690 0.298697 0.066769 0.242529 0.049601",
    // sharedKindA
    "0.557492 0.075831 0.293166 0.056343 0.255362 0.051831 0.262280 0.051853"
    "0.336578 0.053385 0.174441 0.040661 0.342378 0.056776 0.260500 0.051411"
    "0.548402 0.076885 0.288090 0.056494 0.286360 0.055471 0.263252 0.051982"
    "0.357069 0.076770 0.196546 0.055620 0.365458 0.058740 0.263035 0.050307"
    "0.591953 0.077542 0.283286 0.052447 0.297824 0.057254 0.285723 0.054945"
    "0.334222 0.054471 0.128714 0.029340 0.321657 0.056679 0.242713 0.049621",
    // sharedKindB
    "0.699196 0.148459 0.493923 0.125689 0.467335 0.103201 0.502947 0.112487"
    "0.508219 0.101884 0.363406 0.101421 0.557285 0.134148 0.513756 0.112301"
    "0.766166 0.162384 0.389497 0.094454 0.565337 0.128414 0.475445 0.106938"
    "0.581916 0.157770 0.320783 0.076930 0.576628 0.139536 0.484267 0.107546"
    "0.738463 0.140881 0.453536 0.123357 0.458306 0.104897 0.582234 0.122590"
    "0.641547 0.121978 0.379266 0.091469 0.589392 0.121476 0.518753 0.112502",
    // sharedKindC
    "0.940637 0.207098 0.608405 0.095105 0.603243 0.111847 0.701184 0.148358"
    "0.744191 0.131299 0.415327 0.084035 0.636035 0.118014 0.679656 0.152491"
    "0.923745 0.169128 0.606268 0.117868 0.661837 0.133596 0.700827 0.158753"
    "0.785567 0.193014 0.484813 0.129189 0.712351 0.141078 0.748720 0.162348"
    "0.922893 0.168918 0.645871 0.113686 0.705901 0.134107 0.790146 0.182932"
    "0.794871 0.131085 0.693732 0.175697 0.703278 0.116711 0.830000 0.189077",
    // sharedKindD
    "0.557492 0.075793 0.293166 0.056322 0.258248 0.051935 0.262182 0.051872"
    "0.331451 0.054860 0.177107 0.041530 0.252120 0.053280 0.261154 0.051509"
    "0.558543 0.077038 0.293050 0.056659 0.248891 0.049378 0.255398 0.052681"
    "0.352937 0.081425 0.188745 0.056932 0.325868 0.059098 0.264366 0.052533"
    "0.559152 0.078111 0.286878 0.055320 0.252136 0.053002 0.261210 0.052921"
    "0.320291 0.048425 0.172666 0.039077 0.248211 0.054855 0.263650 0.052319",
    // grains
    "0.294054 0.048225 0.179066 0.042063 0.247506 0.060797 0.160937 0.045210"
    "0.304514 0.053126 0.157895 0.046982 0.236493 0.057055 0.200360 0.049009"
    "0.327210 0.060884 0.224033 0.049616 0.236460 0.064176 0.158907 0.047621"
    "0.251035 0.055416 0.181223 0.043672 0.261693 0.062370 0.177195 0.047238"
    "0.282969 0.059911 0.219548 0.054108 0.243587 0.060000 0.149995 0.045686"
    "0.275893 0.059720 0.219148 0.055113 0.231275 0.064594 0.165291 0.043252",
    // lfoWaves
    "0.950066 0.201184 0.984885 0.303236 0.662060 0.133222 0.956875 0.157639"
    "0.721925 0.150626 0.888649 0.190606 0.785320 0.149113 0.956497 0.180836"
    "0.913258 0.189875 0.978518 0.268900 0.796191 0.155834 0.903241 0.195814"
    "0.824476 0.200106 0.966921 0.318857 0.781581 0.168841 0.958929 0.217452"
    "0.959389 0.198695 0.990193 0.324125 0.811504 0.154380 0.927987 0.187782"
    "0.655023 0.151090 0.860139 0.199745 0.665516 0.134720 0.820572 0.152683",
    // lanes
    "0.344673 0.055146 0.511941 0.099953 0.239538 0.044952 0.259346 0.038324"
    "0.173084 0.025472 0.138118 0.022708 0.083856 0.012955 0.032603 0.005240"
    "0.074960 0.012060 0.084000 0.020400 0.092821 0.018711 0.100357 0.020495"
    "0.291185 0.056764 0.249016 0.073620 0.204573 0.040087 0.170810 0.029263"
    "0.230973 0.027851 0.178698 0.025674 0.110885 0.023687 0.058667 0.010866"
    "0.126470 0.022855 0.186333 0.044944 0.132581 0.022584 0.144661 0.022002",
    // warp
    "0.563010 0.117665 0.294040 0.058037 0.259753 0.084657 0.083360 0.030658"
    "0.433973 0.101367 0.203564 0.045118 0.259753 0.084576 0.083360 0.030618"
    "0.636723 0.120907 0.306832 0.059944 0.259753 0.084576 0.083360 0.030618"
    "0.433973 0.118510 0.210389 0.060702 0.251461 0.091307 0.098683 0.031772"
    "0.678761 0.121401 0.302338 0.059972 0.259753 0.084576 0.083360 0.030618"
    "0.433973 0.101367 0.203564 0.045118 0.259753 0.084576 0.083360 0.030618",
    // liveInput
    "0.309967 0.092576 0.247002 0.056592 0.287628 0.083933 0.227590 0.047785"
    "0.256018 0.084969 0.159427 0.041735 0.281479 0.084663 0.228270 0.047684"
    "0.333285 0.093180 0.248701 0.056654 0.273878 0.085219 0.229657 0.047719"
    "0.255986 0.093336 0.161112 0.057831 0.304322 0.085363 0.256923 0.048257"
    "0.334372 0.092157 0.243703 0.056612 0.276159 0.083432 0.232448 0.047613"
    "0.239966 0.084366 0.165612 0.041799 0.284716 0.084094 0.228990 0.047872",
};

// Turns a table entry into numbers. Its rows join without a space, so 0.098794 followed by
// 0.525320 reads 0.0987940.525320; extraction stops at the second point and yields 0.0987940, then
// .525320. That is right as long as the first value of a row starts with a single 0 before its
// point.
std::vector<float> parseReference (const char* text)
{
    std::vector<float> values;
    std::istringstream in (text);
    float x = 0.0f;
    // Ends at the end of the text or at the first thing that is not a number; the test's size
    // check catches an entry that was cut short.
    while (in >> x)
        values.push_back (x);
    return values;
}
} // namespace

// The parameter is an index and not a state, because it selects from both the list of states and
// the table.
class SoundReference : public ::testing::TestWithParam<size_t>
{
};

// Renders one state and compares its envelope with the table entry at the same index, or prints
// the envelope as a new entry when the environment variable is set.
TEST_P (SoundReference, MatchesTheEngineBeforeOptimisation)
{
    const auto index = GetParam();
    const auto& state = soundStates()[index];
    const auto envelope = renderEnvelope (state);

    // Setting the variable is enough, whatever its value. The test then returns before any
    // comparison, so a pass in this mode says nothing about the sound.
    if (std::getenv ("QUAV_PRINT_SOUND_REFERENCE") != nullptr)
    {
        std::printf ("    // %s\n    \"", state.name);
        // Eight figures (two windows) go on a line as a string literal of its own, and the last
        // one closes the entry with a comma, ready to be put into the table.
        for (size_t i = 0; i < envelope.size(); ++i)
            std::printf ("%.6f%s", static_cast<double> (envelope[i]),
                         i + 1 < envelope.size() ? (i % 8 == 7 ? "\"\n    \"" : " ") : "\",\n");
        return;
    }

    ASSERT_LT (index, std::size (kReference));
    const auto reference = parseReference (kReference[index]);
    // Must stop the test on a mismatch, since the loop below reads both lists with one index. Both
    // should hold 48 figures: 12 windows, two channels, two measures.
    ASSERT_EQ (reference.size(), envelope.size()) << state.name;
    // The state must make sound, or the comparison proves nothing.
    EXPECT_GT (*std::max_element (envelope.begin(), envelope.end()), 0.01f) << state.name;
    // The index is decoded for the message from the order in renderEnvelope: figure 6 is window 1
    // (6 / 4), right (remainder 2) and peak (even).
    for (size_t i = 0; i < envelope.size(); ++i)
        EXPECT_NEAR (envelope[i], reference[i], kTolerance)
            << state.name << ", window " << i / 4 << (i % 4 < 2 ? " left " : " right ")
            << (i % 2 == 0 ? "peak" : "RMS");
}

// The range excludes its end, so the indexes are 0 to 11, one for each of the twelve states, and
// the last argument names each test after its state instead of its number.
INSTANTIATE_TEST_SUITE_P (States, SoundReference, ::testing::Range<size_t> (0, 12),
                          [] (const auto& param) { return std::string (soundStates()[param.param].name); });
