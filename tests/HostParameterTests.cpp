// Guards the 272 host parameters: a wrong ID or order breaks every saved host automation,
// a text that parses back to another value ("-inf dB" read as 0 dB, "L50" read as fully
// right) moves a parameter when the user types what the host shows, and the push to the
// host must neither echo back, overwrite a host edit still waiting for a block, nor drop
// a host change that arrives from another thread while it runs. A state saved or loaded
// while the render takes host values on its own thread misses none and lets no older one
// land on the loaded state.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace quav;

namespace
{
// The 16 parameters of each track in host order. The names and rows below run in step with this
// list, so an entry must keep the same place in all three.
const char* const kTrackIdParts[] = { "volume", "pan", "pitch", "cutoff", "reso", "drive", "envamt", "fx1a",
                                      "fx1b", "fx1mix", "fx2a", "fx2b", "fx2mix", "echo", "space", "grainmix" };
const char* const kTrackNameParts[] = { "Volume", "Pan", "Pitch", "Cutoff", "Reso", "Drive", "Env Amount", "FX1 A",
                                        "FX1 B", "FX1 Mix", "FX2 A", "FX2 B", "FX2 Mix", "Send Echo", "Send Space",
                                        "Grain Mix" };
// The row behind each parameter. Host order does not follow row order (Drive is row 57, between 6
// and 7), so a row cannot be worked out from a position. Written as plain numbers, the list also
// fails when a row is renumbered.
const int kTrackRows[] = { 0, 1, 2, 5, 6, 57, 7, 23, 24, 25, 26, 27, 28, 29, 30, 19 };

// What the host must find for one master parameter; row counts in the global table, not in a
// track's.
struct MasterExpectation
{
    const char* id;
    const char* name;
    int row;
};

// In host order, taking the places after the 256 track parameters, 256 to 271.
const MasterExpectation kMasters[] = {
    { "master_fx1a", "Master FX1 A", 32 },  { "master_fx1b", "Master FX1 B", 33 },
    { "master_fx1mix", "Master FX1 Mix", 34 }, { "master_fx2a", "Master FX2 A", 35 },
    { "master_fx2b", "Master FX2 B", 36 },  { "master_fx2mix", "Master FX2 Mix", 37 },
    { "echo_time", "Echo Time", 0 },         { "echo_feedback", "Echo Feedback", 1 },
    { "echo_level", "Echo Level", 4 },       { "space_size", "Space Size", 5 },
    { "space_decay", "Space Decay", 6 },     { "space_level", "Space Level", 9 },
    { "master_glue", "Glue", 10 },           { "master_tape", "Tape", 11 },
    { "master_tilt", "Tilt", 12 },           { "master_volume", "Master Volume", 13 },
};

// Searches by ID and returns null for an unknown one, which the table tests assert on before use.
QuavHostParameter* byId (QUAVAudioProcessor& p, const juce::String& id)
{
    for (auto* h : p.hostParameters)
        if (h->getParameterID() == id)
            return h;
    return nullptr;
}

// The value the instrument plays with, as opposed to h.getValue(), the position the host sees.
// Comparing the two shows whether they are in step.
float rowValue (QUAVAudioProcessor& p, const QuavHostParameter& h)
{
    return h.isTrackParameter() ? p.getTrackParam (h.track, h.row) : p.getGlobalParam (h.row);
}

// Records what the host would hear from one parameter.
struct HostEar : juce::AudioProcessorParameter::Listener
{
    // Called from inside the notification, while the push is still running, so a test can act in
    // the middle of it. Left empty, the ear only records.
    std::function<void (float)> onValue;
    std::vector<float> values;
    std::vector<bool> gestures;

    void parameterValueChanged (int, float v) override
    {
        values.push_back (v);
        if (onValue)
            onValue (v);
    }
    // True for the start of a gesture, false for its end.
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
};
} // namespace

TEST (HostParameters, AreTheTwoHundredSeventyTwoInHostOrder)
{
    QUAVAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), kNumHostParams);
    ASSERT_EQ (p.hostParameters.size(), static_cast<size_t> (kNumHostParams));

    // Runs on through both loops and the masters, so a parameter missing or added anywhere shifts
    // every later one and fails the test.
    int index = 0;
    for (int t = 0; t < kNumTracks; ++t)
        for (int s = 0; s < kHostParamsPerTrack; ++s, ++index)
        {
            auto* h = dynamic_cast<QuavHostParameter*> (params[index]);
            ASSERT_NE (h, nullptr);
            // Both lists must hold the same object at the same place, not just equal ones.
            EXPECT_EQ (h, p.hostParameters[static_cast<size_t> (index)]);
            // IDs pad the track number to two digits and names do not: the first parameter is
            // t01_volume but is shown as T1 Volume.
            const auto id = juce::String ("t") + (t < 9 ? "0" : "") + juce::String (t + 1) + "_" + kTrackIdParts[s];
            EXPECT_EQ (h->getParameterID(), id);
            EXPECT_EQ (h->getName (100), "T" + juce::String (t + 1) + " " + kTrackNameParts[s]);
            EXPECT_EQ (h->track, t);
            EXPECT_EQ (h->row, kTrackRows[s]);
            EXPECT_EQ (h->getParameterIndex(), index);
            EXPECT_EQ (p.findHostParameter (t, h->row), h);
            EXPECT_TRUE (h->isAutomatable());
            EXPECT_TRUE (h->getLabel().isEmpty());
        }
    for (const auto& m : kMasters)
    {
        auto* h = dynamic_cast<QuavHostParameter*> (params[index++]);
        ASSERT_NE (h, nullptr);
        EXPECT_EQ (h->getParameterID(), juce::String (m.id));
        EXPECT_EQ (h->getName (100), juce::String (m.name));
        EXPECT_EQ (h->track, -1);
        EXPECT_EQ (h->row, m.row);
        // Masters carry track -1 but are found under kNumTracks as well, so either way of naming
        // the master must lead to the same object.
        EXPECT_EQ (p.findHostParameter (-1, m.row), h);
        EXPECT_EQ (p.findHostParameter (kNumTracks, m.row), h);
    }

    EXPECT_EQ (params[0]->getName (100), juce::String ("T1 Volume"));
    // 15 * 16 + 15 = 255 is the last track parameter; the masters start right after it.
    EXPECT_EQ (dynamic_cast<QuavHostParameter*> (params[255])->getParameterID(), juce::String ("t16_grainmix"));
    // A row that exists but has no host parameter gives null, like a track or row out of range.
    // Track 17 is the first past the master's second number, 16.
    EXPECT_EQ (p.findHostParameter (3, tpFilterAttack), nullptr);
    EXPECT_EQ (p.findHostParameter (17, 0), nullptr);
    EXPECT_EQ (p.findHostParameter (0, 64), nullptr);
    EXPECT_EQ (p.findHostParameter (0, -1), nullptr);
}

TEST (HostParameters, StartAtTheirRowsAndDefaults)
{
    QUAVAudioProcessor p;
    for (auto* h : p.hostParameters)
    {
        // Compares through normaliseParameterValue, since the row holds hertz or gain and the host
        // a position from 0 to 1.
        EXPECT_NEAR (h->getValue(), normaliseParameterValue (*h, rowValue (p, *h)), 1e-6f) << h->getParameterID();
        // Power-on and row default agree up to RESO (0.7071 against 0.707).
        EXPECT_NEAR (h->getDefaultValue(), h->getValue(), 1e-4f) << h->getParameterID();
        // Nothing may wait on a new processor, or its first block would write host values over the
        // rows.
        EXPECT_FALSE (h->pending.load());
    }
    auto* echoTime = byId (p, "echo_time");
    ASSERT_NE (echoTime, nullptr);
    EXPECT_TRUE (echoTime->logarithmic);
    EXPECT_FLOAT_EQ (echoTime->minimum, 10.0f);
    EXPECT_FLOAT_EQ (echoTime->maximum, 2000.0f);
    EXPECT_FLOAT_EQ (echoTime->defaultValue, 350.0f);
    EXPECT_FLOAT_EQ (byId (p, "echo_feedback")->maximum, 1.05f);
    EXPECT_FLOAT_EQ (byId (p, "master_volume")->maximum, 2.0f);
}

TEST (HostParameterTexts, ShowTheRowsUnits)
{
    QUAVAudioProcessor p;
    struct Case
    {
        const char* id;
        float position;
        const char* text;
    };
    // Positions turn into values first. Cutoff and echo time are logarithmic: halfway between 10
    // and 2000 ms is the root of 20000, 141 ms. Volume is linear up to 1.5, so 1 / 1.5 is gain 1,
    // or 0.0 dB, and the top is 3.5 dB. Pan 0.25 is -0.5, shown as L50.
    const Case cases[] = {
        { "t01_cutoff", 0.5f, "632 Hz" },   { "t01_cutoff", 1.0f, "20.00 kHz" },
        { "t01_pan", 0.5f, "C" },           { "t01_pan", 0.25f, "L50" },
        { "t01_pan", 1.0f, "R100" },        { "t01_pan", 0.0f, "L100" },
        { "t01_volume", 0.0f, "-inf dB" },  { "t01_volume", 1.0f / 1.5f, "0.0 dB" },
        { "t01_volume", 1.0f, "3.5 dB" },   { "echo_time", 0.5f, "141 ms" },
        { "t02_pitch", 1.0f, "+24.0 st" },  { "t02_pitch", 0.5f, "0.0 st" },
        { "t02_envamt", 0.0f, "-5.00 oct" }, { "t02_envamt", 0.65f, "+1.50 oct" },
        { "echo_feedback", 1.0f, "105%" },  { "master_tilt", 0.5f, "50%" },
        { "master_volume", 0.5f, "0.0 dB" }, { "t16_grainmix", 0.25f, "25%" },
    };
    for (const auto& c : cases)
    {
        auto* h = byId (p, c.id);
        ASSERT_NE (h, nullptr) << c.id;
        // The 8 is the length the host asks for, yet the text is not cut to it: 20.00 kHz has nine
        // characters.
        EXPECT_EQ (h->getText (c.position, 8), juce::String (c.text)) << c.id << " at " << c.position;
    }
    auto* reso = byId (p, "t01_reso");
    EXPECT_EQ (reso->getText (trackValueToPosition (tpReso, 0.707f), 8), juce::String ("0.71"));

    // A non-finite position shows the default.
    auto* vol = byId (p, "t01_volume");
    EXPECT_EQ (vol->getText (std::numeric_limits<float>::quiet_NaN(), 8), juce::String ("0.0 dB"));
}

TEST (HostParameterTexts, ParseBackWhatTheyShow)
{
    QUAVAudioProcessor p;
    struct Case
    {
        const char* id;
        const char* text;
        float position;
    };
    // Three spellings of 2500 Hz must all reach this one position, with the k scaling the number
    // by 1000.
    const float cutoff2500 = trackValueToPosition (tpCutoff, 2500.0f);
    // -6 dB is a gain of 0.501187. L50 is pan -0.5, position 0.25, and r25 is pan 0.25, position
    // 0.625. Echo time reads a bare number as milliseconds and scales seconds, so 1.2 s is 1200.
    // Text without a number gives the lowest cutoff, and an empty pan text the centre.
    const Case cases[] = {
        { "t01_cutoff", "2.5k", cutoff2500 },
        { "t01_cutoff", "2500 Hz", cutoff2500 },
        { "t01_cutoff", "2.50 kHz", cutoff2500 },
        { "t01_cutoff", "no number", 0.0f },
        { "t01_volume", "-6 dB", trackValueToPosition (tpVolume, 0.501187f) },
        { "t01_volume", "-inf dB", 0.0f },
        { "t01_volume", "-INF", 0.0f },
        { "master_volume", "-inf dB", 0.0f },
        { "master_tilt", "50%", 0.5f },
        { "t01_pan", "L50", 0.25f },
        { "t01_pan", "R100", 1.0f },
        { "t01_pan", "r25", 0.625f },
        { "t01_pan", " l 100 ", 0.0f },
        { "t01_pan", "C", 0.5f },
        { "t01_pan", "0.5", 0.75f },  // a bare number keeps its plain reading
        { "t01_pan", "-0.5", 0.25f },
        { "t01_pan", "", 0.5f },
        { "echo_time", "141 ms", rangeValueToPosition (10.0f, 2000.0f, true, 141.0f) },
        { "echo_time", "141", rangeValueToPosition (10.0f, 2000.0f, true, 141.0f) },
        { "echo_time", "1.2 s", rangeValueToPosition (10.0f, 2000.0f, true, 1200.0f) },
        { "echo_time", "0.5s", rangeValueToPosition (10.0f, 2000.0f, true, 500.0f) },
    };
    for (const auto& c : cases)
    {
        auto* h = byId (p, c.id);
        ASSERT_NE (h, nullptr) << c.id;
        EXPECT_NEAR (h->getValueForText (c.text), c.position, 1e-4f) << c.id << " '" << c.text << "'";
    }
}

TEST (HostParameterTexts, RoundTripForEveryParameter)
{
    QUAVAudioProcessor p;
    for (auto* h : p.hostParameters)
        for (float x : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            const auto text = h->getText (x, 16);
            // The text is rounded, so the way back is only close: echo time at 0.5 is 141.4 ms but
            // shows 141 ms. A sign or unit read wrongly misses by far more than 0.01.
            EXPECT_NEAR (h->getValueForText (text), x, 0.01f) << h->getParameterID() << " '" << text << "'";
        }
}

TEST (HostParameterSync, PendingHostValuesLandAtTheNextBlockStart)
{
    QUAVAudioProcessor p;
    auto* cutoff = byId (p, "t03_cutoff");
    auto* glue = byId (p, "master_glue");

    cutoff->setValue (0.2f);
    cutoff->setValue (0.5f); // several writes in one block: the last is heard
    glue->setValue (0.75f);
    // setValue only parks the position and raises pending. The row keeps its old 20000 Hz until a
    // block start takes the value over.
    EXPECT_TRUE (cutoff->pending.load());
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpCutoff), 20000.0f);

    p.applyPendingHostValues();
    // Position 0.5 on the logarithmic range of 20 to 20000 Hz is 632.456 Hz; the earlier 0.2 has
    // left no trace.
    EXPECT_NEAR (p.getTrackParam (2, tpCutoff), 632.456f, 0.01f);
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpMasterGlue), 0.75f);
    EXPECT_FALSE (cutoff->pending.load());
    EXPECT_FALSE (glue->pending.load());
    // Other tracks are untouched.
    EXPECT_FLOAT_EQ (p.getTrackParam (3, tpCutoff), 20000.0f);

    // Stored unchanged: the push sends nothing back.
    HostEar ear;
    cutoff->addListener (&ear);
    p.pushHostParameters();
    EXPECT_TRUE (ear.values.empty());
    // The ear is destroyed before the processor at the end of the test, so it has to be
    // unregistered here.
    cutoff->removeListener (&ear);
}

TEST (HostParameterSync, ANonFiniteHostValueBecomesTheDefault)
{
    QUAVAudioProcessor p;
    auto* pan = byId (p, "t05_pan");
    // Moves pan off its default, so that the 0 expected below can only come from the infinite
    // value being replaced.
    p.setTrackParam (4, tpPan, 0.8f);
    pan->setValue (std::numeric_limits<float>::infinity());
    p.applyPendingHostValues();
    EXPECT_FLOAT_EQ (p.getTrackParam (4, tpPan), 0.0f);
}

TEST (HostParameterSync, AClampedHostValueIsReportedBack)
{
    QUAVAudioProcessor p;
    // The cutoff limit follows the sample rate: 15680 is 0.49 * 32000, below the 20 kHz that
    // position 1.0 asks for.
    p.sampleRate.store (32000.0);
    auto* cutoff = byId (p, "t01_cutoff");
    cutoff->setValue (1.0f);
    p.applyPendingHostValues();
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), 15680.0f);
    p.pushHostParameters();
    // The host must learn the limited value: log(15680 / 20) / log(20000 / 20) is about 0.965.
    EXPECT_NEAR (cutoff->getValue(), 0.965f, 0.001f);
    // Reporting back must not count as a new host edit, or the next block would apply it again.
    EXPECT_FALSE (cutoff->pending.load());
}

TEST (HostParameterSync, InternalChangesReachTheHostWithoutEcho)
{
    QUAVAudioProcessor p;
    auto* vol = byId (p, "t02_volume");
    HostEar ear;
    vol->addListener (&ear);

    p.setTrackParam (1, tpVolume, 0.75f);
    // The timer carries changes of the instrument to the host. Volume 0.75 of 1.5 arrives as
    // position 0.5.
    p.timerCallback();
    ASSERT_EQ (ear.values.size(), 1u);
    EXPECT_NEAR (ear.values[0], 0.5f, 1e-6f);
    EXPECT_NEAR (vol->getValue(), 0.5f, 1e-6f);
    EXPECT_FALSE (vol->pending.load());

    // Nothing moved: nothing sent, and the render finds nothing to apply.
    p.pushHostParameters();
    EXPECT_EQ (ear.values.size(), 1u);
    p.applyPendingHostValues();
    EXPECT_FLOAT_EQ (p.getTrackParam (1, tpVolume), 0.75f);

    // A move below 0.0005 of the range is not sent.
    p.setTrackParam (1, tpVolume, 0.75f + 0.0005f);
    // 0.0005 of gain on a range of 1.5 is about 0.00033 of the range, under the 0.0005 needed to
    // send.
    p.pushHostParameters();
    EXPECT_EQ (ear.values.size(), 1u);
    vol->removeListener (&ear);
}

TEST (HostParameterSync, APendingHostEditIsNotOverwrittenByThePush)
{
    QUAVAudioProcessor p;
    auto* tilt = byId (p, "master_tilt");
    HostEar ear;
    tilt->addListener (&ear);

    tilt->setValue (0.9f);               // the host writes while no block runs
    p.setGlobalParam (gpMasterTilt, 0.1f); // and the instrument moves the row meanwhile
    // The push has to skip a parameter with a pending value. Sending the row's 0.1 would lose the
    // host's 0.9 before any block had taken it.
    p.pushHostParameters();
    EXPECT_TRUE (ear.values.empty());
    EXPECT_FLOAT_EQ (tilt->getValue(), 0.9f);
    EXPECT_TRUE (tilt->pending.load());

    p.applyPendingHostValues();
    // The host's edit wins over the instrument's, and as row and host then agree, the next push
    // has nothing to send.
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpMasterTilt), 0.9f);
    p.pushHostParameters();
    EXPECT_TRUE (ear.values.empty());
    tilt->removeListener (&ear);
}

TEST (HostParameterSync, OnlyThePushingThreadIsExemptFromPending)
{
    QUAVAudioProcessor p;
    auto* space = byId (p, "t07_space");
    HostEar ear;
    space->addListener (&ear);

    // While the push tells the host, automation arrives on another thread: it must count.
    ear.onValue = [space] (float) {
        // join keeps the push waiting inside the notification, so the other thread's write falls
        // in the middle of it every time and not by luck.
        std::thread host ([space] { space->setValue (0.3f); });
        host.join();
    };
    p.setTrackParam (6, tpSendSpace, 0.6f);
    p.pushHostParameters();
    // The write came from a thread other than the pushing one, so it counts as automation and must
    // reach the row. A plain flag that ignored all writes during a push would drop it.
    EXPECT_TRUE (space->pending.load());
    p.applyPendingHostValues();
    EXPECT_NEAR (p.getTrackParam (6, tpSendSpace), 0.3f, 1e-6f);

    // A nested call on the pushing thread itself (a listener writing back) is the echo.
    ear.onValue = [space] (float v) { space->setValue (v); };
    // 0.9 differs from the 0.3 now in the row, so the push has something to send and the listener
    // is called.
    p.setTrackParam (6, tpSendSpace, 0.9f);
    p.pushHostParameters();
    // The same write from the pushing thread is only the value coming back and parks nothing.
    EXPECT_FALSE (space->pending.load());
    // The mark set during a push must be gone afterwards, or later host values from this thread
    // would be ignored.
    EXPECT_FALSE (space->syncing.load());
    space->removeListener (&ear);
}

TEST (HostParameterSync, AValueTakenByTheRenderIsStoredBeforeAStateIsSavedOrLoaded)
{
    QUAVAudioProcessor p;
    auto* cutoff = byId (p, "t03_cutoff");
    juce::MemoryBlock saved;
    // Saved before anything is changed, so a load must bring back the starting cutoff, kept in
    // restored for comparison.
    p.getStateInformation (saved);
    const float restored = p.getTrackParam (2, tpCutoff);

    // A render keeps taking parked values on its own thread while the host sets values and
    // saves or loads on this one.
    std::atomic<bool> stop { false };
    // Takes values without pause, so that over the many rounds it often gets hold of one just
    // before the main thread looks for it.
    std::thread render ([&] {
        while (! stop.load())
            p.applyPendingHostValues();
    });

    // Whichever thread took a host value, it is in the row once a save or load starts.
    int missed = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // Walks from 0.2 to 0.695 in steps of 0.005. Even the smallest step moves the cutoff by
        // more than 2 Hz, so a row still holding the previous value is far outside the 0.01
        // allowed.
        const float position = 0.2f + 0.005f * static_cast<float> (i % 100);
        cutoff->setValue (position);
        // If the render has already taken the value but not stored it yet, this call must not
        // return before the row holds it. Otherwise a save would write the older value.
        p.takeParkedHostValues();
        if (std::abs (p.getTrackParam (2, tpCutoff) - denormaliseParameterValue (*cutoff, position)) > 0.01f)
            ++missed;
    }
    // A load supersedes what the host parked before it, whichever thread took that value.
    int stale = 0;
    for (int i = 0; i < 40; ++i)
    {
        // 0.3 is about 159 Hz, far from the restored cutoff, and is parked right before the load
        // so that the render may be storing it while the state is read.
        cutoff->setValue (0.3f);
        p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        // Either sign fails the load: the old value in the row, or one still pending that the next
        // block would put there.
        if (p.getTrackParam (2, tpCutoff) != restored || cutoff->pending.load())
            ++stale;
    }
    stop.store (true);
    render.join();

    EXPECT_EQ (missed, 0);
    EXPECT_EQ (stale, 0);
    // With the render thread gone, one more take must find nothing left over, and the host side
    // must show the restored value as well.
    p.applyPendingHostValues();
    EXPECT_FLOAT_EQ (p.getTrackParam (2, tpCutoff), restored);
    EXPECT_FLOAT_EQ (cutoff->getValue(), normaliseParameterValue (*cutoff, restored));
}

TEST (HostParameterSync, GesturesFollowTheTableAndEndWithAPush)
{
    QUAVAudioProcessor p;
    auto* cutoff = byId (p, "t04_cutoff");
    auto* master = byId (p, "master_volume");
    HostEar cutoffEar, masterEar;
    cutoff->addListener (&cutoffEar);
    master->addListener (&masterEar);

    p.beginHostGesture (3, tpCutoff);
    ASSERT_EQ (cutoffEar.gestures.size(), 1u);
    EXPECT_TRUE (cutoffEar.gestures[0]);

    // Rows without a host parameter, tracks out of range and rows out of range must all be
    // ignored, so the count stays at one.
    p.beginHostGesture (3, tpFilterAttack); // no host parameter: nothing
    p.beginHostGesture (40, tpCutoff);
    p.endHostGesture (3, 70);
    EXPECT_EQ (cutoffEar.gestures.size(), 1u);

    p.setGlobalParam (gpMasterVolume, 0.5f);
    // No timer or push runs in between: ending the gesture itself sends the final value, 0.5 of
    // 2.0 as position 0.25. Otherwise the host could miss where the control came to rest.
    p.endHostGesture (-1, gpMasterVolume);
    ASSERT_EQ (masterEar.values.size(), 1u);
    EXPECT_NEAR (masterEar.values[0], 0.25f, 1e-6f);
    ASSERT_EQ (masterEar.gestures.size(), 1u);
    EXPECT_FALSE (masterEar.gestures[0]);
    EXPECT_FALSE (master->pending.load());

    // Track 16 names the master just as -1 does, so this start reaches the same parameter.
    p.beginHostGesture (16, gpMasterVolume);
    EXPECT_EQ (masterEar.gestures.size(), 2u);

    cutoff->removeListener (&cutoffEar);
    master->removeListener (&masterEar);
}
