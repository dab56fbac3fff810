// Loads the built QUAV.vst3 the way a plug-in host does (through JUCE's own VST3 hosting,
// not by linking the instrument's code) and checks what a host sees: names, buses, MIDI
// flags, silent output with nothing loaded, and a state that survives a save and load.
// Guards against a plug-in that builds but fails to load, reports the wrong buses,
// leaves garbage in its outputs, passes MIDI through, or crashes on unload, and (in
// HostChunkTail.cpp) against a host chunk whose framework tail ends the host.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>

#include "HostChecks.h"
#include "HostChunkTail.h"
#include "HostValuesInState.h"
#include "support/MessageLoopWait.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using hostcheck::check;
using hostcheck::section;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
// Bus 0 is "Main" and buses 1 to 16 are the tracks, so the tests expect 1 + 16 = 17 output buses,
// and 2 * 17 = 34 channels once every bus is enabled in stereo.
constexpr int kNumTrackOutputs = 16;
// Must be non-zero: a plug-in that leaves an output channel untouched hands this value back, and
// the exact-zero test in processBlocks then catches it.
constexpr float kGarbage = 0.25f;

// A steady stream of notes, note-offs, pitch bends and controller moves on every channel.
void fillMidi (juce::MidiBuffer& midi, int block)
{
    midi.clear();
    // JUCE counts MIDI channels from 1, so the remainder 0 to 15 is shifted to 1 to 16. Notes run
    // from 36 to 83, and the remainder keeps the offset inside the block: block 14 gives 518 % 512
    // = 6.
    const int channel = block % 16 + 1;
    const int note = 36 + block % 48;
    const int offset = (block * 37) % kBlockSize;
    midi.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (100)), offset);
    // Ends the note started four blocks earlier by repeating that block's channel and note
    // formulas: block 20 releases channel 1, note 52, which block 16 began. The guard keeps block
    // - 4 from going negative, which would give an invalid channel. Notes begun in the last four
    // blocks of a run get no note-off.
    if (block >= 4)
        midi.addEvent (juce::MidiMessage::noteOff (((block - 4) % 16) + 1, 36 + (block - 4) % 48), (offset + 101) % kBlockSize);
    // The remainder keeps the bend in the 14-bit range 0 to 16383; the controller value below is
    // held to 0 to 127 the same way.
    if (block % 10 == 0)
        midi.addEvent (juce::MidiMessage::pitchWheel (channel, (block * 97) % 16384), 3);
    if (block % 7 == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, block % 128), 17);
}

// Starts out as a pass, and processBlocks only ever turns the flags to false. The channel and
// sample describe the first non-zero sample met, in order of block, channel and position, not the
// loudest one.
struct RunResult
{
    bool allSilent = true;
    bool noMidiOut = true;
    int nonSilentChannel = -1;
    float worstSample = 0.0f;
};

// Processes blocks with MIDI in. Input channels carry silence; the channels that are
// outputs only are filled with garbage first, as a host's buffer may hold, and none of it
// may come back.
RunResult processBlocks (juce::AudioPluginInstance& plugin, int numBlocks)
{
    const int numIns = plugin.getTotalNumInputChannels();
    // processBlock reads its input from and writes its output to the same buffer, so the buffer
    // needs as many channels as the larger of the two counts.
    const int numChannels = juce::jmax (numIns, plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, kBlockSize);
    juce::MidiBuffer midi;
    RunResult result;

    for (int block = 0; block < numBlocks; ++block)
    {
        // Refilled for every block, because the previous call has overwritten the buffer. Channels
        // shared with an input must be zero here, or the plug-in would be given sound to process.
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < numIns ? 0.0f : kGarbage, kBlockSize);

        fillMidi (midi, block);
        plugin.processBlock (buffer, midi);

        // The one MIDI buffer carries events in and out, so whatever it holds after the call
        // counts as the plug-in's output. fillMidi clears it before the next block, which keeps
        // the blocks apart.
        if (! midi.isEmpty())
            result.noMidiOut = false;

        for (int ch = 0; ch < plugin.getTotalNumOutputChannels(); ++ch)
        {
            const float* data = buffer.getReadPointer (ch);
            for (int i = 0; i < kBlockSize; ++i)
            {
                // There is no tolerance: the faintest residue fails, and so does NaN, which
                // compares unequal to 0.
                if (data[i] != 0.0f)
                {
                    // Has to be tested before the flag is cleared below, so that only the first
                    // offending sample is recorded.
                    if (result.allSilent)
                    {
                        result.nonSilentChannel = ch;
                        result.worstSample = data[i];
                    }
                    result.allSilent = false;
                }
            }
        }
    }
    return result;
}

// The caller must have called prepareToPlay with kBlockSize for the bus layout under test, and
// calls releaseResources afterwards.
void checkRun (juce::AudioPluginInstance& plugin, int numBlocks)
{
    const auto r = processBlocks (plugin, numBlocks);
    check (r.allSilent,
           "every output sample of " + juce::String (numBlocks) + " blocks is exactly 0"
               + (r.allSilent ? juce::String()
                              : " (channel " + juce::String (r.nonSilentChannel) + " holds " + juce::String (r.worstSample) + ")"));
    check (r.noMidiOut, "no MIDI comes out");
}

// Bus information as the plug-in's own VST3 component reports it to any host.
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    // getExtensions calls back into this visitor before it returns, so the pointer can be read
    // straight after. It stays null when the plug-in offers no VST3 client. The pointer is
    // borrowed and must not be used after the plug-in instance is gone.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

// False means either an inactive bus or a failed query. The name is written only on success, so a
// caller expecting an inactive bus must compare the name too in order to tell the two apart.
bool componentBusIsDefaultActive (juce::AudioPluginInstance& plugin, bool isInput, int index, juce::String& name)
{
    auto* component = componentOf (plugin);
    if (component == nullptr)
        return false;
    Steinberg::Vst::BusInfo info {};
    const auto dir = isInput ? Steinberg::Vst::kInput : Steinberg::Vst::kOutput;
    if (component->getBusInfo (Steinberg::Vst::kAudio, dir, index, info) != Steinberg::kResultOk)
        return false;
    name = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.name)));
    return (info.flags & Steinberg::Vst::BusInfo::kDefaultActive) != 0;
}

// The bundle folder itself, or the .vst3 folder around a path inside it (the build passes
// the folder that holds the shared object).
juce::File findBundle (const juce::File& given)
{
    // Tests the given path first and then each parent: /b/QUAV.vst3/Contents/lib is climbed twice
    // to reach /b/QUAV.vst3. The length test ends the climb at "/".
    for (auto f = given; f.getFullPathName().length() > 1; f = f.getParentDirectory())
        if (f.hasFileExtension ("vst3"))
            return f;
    return given;
}

void checkIdentity (const juce::PluginDescription& d, juce::AudioPluginInstance& plugin)
{
    section ("identity");
    check (d.name == "QUAV", "description name is \"QUAV\" (got \"" + d.name + "\")");
    check (d.isInstrument, "description says instrument");
    check (plugin.getName() == "QUAV", "plug-in name is \"QUAV\" (got \"" + plugin.getName() + "\")");
    check (plugin.acceptsMidi(), "accepts MIDI");
    // This is about the declared capability only; the silent runs separately expect that no event
    // actually comes out.
    check (plugin.producesMidi(), "produces MIDI");
    std::cout << "  info  " << plugin.getParameters().size() << " parameters" << std::endl;
}

void checkBuses (juce::AudioPluginInstance& plugin)
{
    section ("buses after loading");
    // check hands back its condition, which keeps the bus from being dereferenced below when there
    // is none.
    const bool oneInput = check (plugin.getBusCount (true) == 1,
                                 "one input bus (got " + juce::String (plugin.getBusCount (true)) + ")");
    if (oneInput)
    {
        const auto* in = plugin.getBus (true, 0);
        check (in->getName() == "Sample In", "input bus is \"Sample In\" (got \"" + in->getName() + "\")");
        std::cout << "  info  \"Sample In\" is " << (in->isEnabled() ? "enabled" : "disabled") << " after loading" << std::endl;
    }

    const int numOuts = plugin.getBusCount (false);
    if (! check (numOuts == 1 + kNumTrackOutputs, "17 output buses (got " + juce::String (numOuts) + ")"))
        return;

    for (int i = 0; i < numOuts; ++i)
    {
        const auto* bus = plugin.getBus (false, i);
        const juce::String expected = i == 0 ? juce::String ("Main") : "Track " + juce::String (i);
        check (bus->getName() == expected, "output " + juce::String (i) + " is \"" + expected + "\" (got \"" + bus->getName() + "\")");

        // The host's view (isEnabled) comes from the component's default-active flag; both
        // are checked so a difference between them shows up here.
        juce::String componentName;
        // The name is fresh for each bus, so a failed query leaves it empty and the comparison for
        // the track buses fails instead of passing as "inactive".
        const bool defaultActive = componentBusIsDefaultActive (plugin, false, i, componentName);
        if (i == 0)
        {
            check (bus->isEnabled() && bus->getCurrentLayout() == juce::AudioChannelSet::stereo(), "\"Main\" is enabled and stereo");
            check (defaultActive, "component reports \"Main\" active by default");
        }
        else
        {
            check (! bus->isEnabled(), "\"" + expected + "\" is disabled");
            check (! defaultActive && componentName == expected, "component reports \"" + expected + "\" inactive by default");
        }
    }
    // Disabled buses add no channels, so only the stereo "Main" counts. This holds only before
    // main enables all buses.
    check (plugin.getTotalNumOutputChannels() == 2,
           "2 output channels in use (got " + juce::String (plugin.getTotalNumOutputChannels()) + ")");
}

void checkState (juce::AudioPluginInstance& plugin)
{
    section ("state");
    juce::MemoryBlock first;
    plugin.getStateInformation (first);
    check (first.getSize() > 0, "state is not empty (" + juce::String (first.getSize()) + " bytes)");

    // The plug-in gets back its own bytes, so the comparison below also relies on saving being
    // repeatable: the same state must be written in the same order each time.
    plugin.setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    juce::MemoryBlock second;
    plugin.getStateInformation (second);
    check (first == second, "state set back gives the same bytes");
}
// A host play head that plays at 120 bpm from the song start.
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeInSamples (samples);
        // 120 bpm is two quarter notes a second, hence the factor 2: at sample 24000 the position
        // is 24000 / 48000 * 2 = 1.0.
        info.setPpqPosition (static_cast<double> (samples) / kSampleRate * 2.0);
        return info;
    }
    // Moved on by the caller between blocks, so every query during one block gets the same
    // position.
    juce::int64 samples = 0;
};

// Rewrites the plug-in's own saved state so track 1 holds a short sine on every beat,
// keeping the host wrapper's format: the plug-in state travels base64-encoded inside it.
bool loadBeatPattern (juce::AudioPluginInstance& plugin, const juce::File& wav)
{
    {
        // The writer lives in this inner scope because its destructor completes the WAV file,
        // which must happen before the plug-in is told to load it.
        juce::WavAudioFormat format;
        auto stream = wav.createOutputStream();
        if (stream == nullptr)
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (stream.get(), kSampleRate, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;
        // A successfully created writer owns the stream, so the pointer gives it up only now;
        // released earlier, it would leak when creation fails.
        stream.release();
        // 4800 samples last 0.1 s, well short of the 24000 samples between beats.
        juce::AudioBuffer<float> sine (1, 4800);
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * static_cast<float> (i) / static_cast<float> (kSampleRate)));
        writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples());
    }

    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    auto [wrapper, component, own] = hostcheck::unwrapState (wrapped);
    if (component == nullptr)
        return false;
    auto state = juce::AudioProcessor::getXmlFromBinary (own.getData(), static_cast<int> (own.getSize()));
    if (state == nullptr)
        return false;
    juce::XmlElement* track = nullptr;
    // Indices in the state count from 0, so index 0 is the track the host sees as "Track 1". The
    // default of -1 keeps an element without an index from matching.
    for (auto* child : state->getChildWithTagNameIterator ("TRACK"))
        if (child->getIntAttribute ("index", -1) == 0)
            track = child;
    if (track == nullptr)
        track = state->createNewChildElement ("TRACK");
    track->setAttribute ("index", 0);
    track->setAttribute ("sample", wav.getFullPathName());
    // Gives 64 characters with a 1 at positions 0, 4, 8 and so on up to 60.
    track->setAttribute ("pattern", juce::String::repeatedString ("1000", 16));

    juce::MemoryBlock patched;
    juce::AudioProcessor::copyXmlToBinary (*state, patched);
    // The old text has to go first, or the new base64 would be appended to it. The change reaches
    // the host chunk because the whole wrapper is serialised again afterwards.
    component->deleteAllChildElements();
    component->addTextElement (patched.toBase64Encoding());
    juce::MemoryBlock rewrapped;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, rewrapped);
    plugin.setStateInformation (rewrapped.getData(), static_cast<int> (rewrapped.getSize()));
    // True means only that the state was handed over, since setStateInformation reports nothing;
    // whether it took effect shows in the peaks measured by checkPatternPlays.
    return true;
}

// With every bus enabled and the host playing, a pattern on track 1 is heard on "Main" and
// on "Track 1"; no other track output carries anything.
void checkPatternPlays (juce::AudioPluginInstance& plugin)
{
    const auto wav = juce::File::createTempFile (".wav");
    if (! check (loadBeatPattern (plugin, wav), "a beat pattern with a sample on track 1 is loaded"))
        return;

    PlayingHead head;
    plugin.setPlayHead (&head);
    plugin.prepareToPlay (kSampleRate, kBlockSize);

    const int numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, kBlockSize);
    juce::MidiBuffer midi;
    float mainPeak = 0.0f, trackPeak = 0.0f, otherPeak = 0.0f;
    // 200 blocks are 102400 samples, a little over two seconds, so beats start at samples 0,
    // 24000, 48000, 72000 and 96000.
    for (int block = 0; block < 200; ++block)
    {
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
        // Advanced after the call so that the first block starts at position 0, on the first beat.
        head.samples += kBlockSize;
        // With all buses enabled, the channels follow bus order in pairs: 0 and 1 are "Main", 2
        // and 3 are "Track 1", and the other tracks start at 4.
        mainPeak = juce::jmax (mainPeak, buffer.getMagnitude (0, 0, kBlockSize), buffer.getMagnitude (1, 0, kBlockSize));
        trackPeak = juce::jmax (trackPeak, buffer.getMagnitude (2, 0, kBlockSize), buffer.getMagnitude (3, 0, kBlockSize));
        for (int ch = 4; ch < plugin.getTotalNumOutputChannels(); ++ch)
            otherPeak = juce::jmax (otherPeak, buffer.getMagnitude (ch, 0, kBlockSize));
    }
    plugin.releaseResources();
    // The play head is a local of this function while the plug-in lives on, so the pointer must be
    // withdrawn before returning.
    plugin.setPlayHead (nullptr);
    wav.deleteFile();

    // The sine peaks at 0.5, so the threshold of a tenth of that leaves room for gain and panning
    // while still ruling out silence.
    check (mainPeak > 0.05f, "\"Main\" carries the pattern (peak " + juce::String (mainPeak) + ")");
    check (trackPeak > 0.05f, "\"Track 1\" carries the pattern (peak " + juce::String (trackPeak) + ")");
    check (otherPeak == 0.0f, "the other track outputs stay silent (peak " + juce::String (otherPeak) + ")");
}

} // namespace

int main (int argc, char* argv[])
{
    const bool oneChunkCase = argc == 4 && std::string (argv[1]) == kChunkCaseOption;
    if (argc != 2 && ! oneChunkCase)
    {
        std::cerr << "usage: quav_host_test <path to QUAV.vst3 or a folder inside it>" << std::endl;
        return 2;
    }

    // Declared before the format and the plug-in so that it is destroyed after them; the
    // single-case path below needs it as well.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (oneChunkCase)
        return runChunkCase (argv[2], findBundle (juce::File::getCurrentWorkingDirectory().getChildFile (
                                          juce::String::fromUTF8 (argv[3]))));
    const auto bundle = findBundle (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));

    section ("loading " + bundle.getFullPathName());
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // A failed check does not end the run: with no bundle the list stays empty, the next check
    // fails too, no instance is created, and the totals are still printed.
    if (check (bundle.exists(), "bundle exists"))
        format.findAllTypesForFile (types, bundle.getFullPathName());

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    if (check (types.size() == 1, "bundle holds one plug-in (got " + juce::String (types.size()) + ")"))
    {
        juce::String error;
        plugin = format.createInstanceFromDescription (*types[0], kSampleRate, kBlockSize, error);
        check (plugin != nullptr, "plug-in instance created" + (error.isEmpty() ? juce::String() : ": " + error));
    }

    if (plugin != nullptr)
    {
        checkIdentity (*types[0], *plugin);
        checkBuses (*plugin);

        // Both silent runs must come before checkPatternPlays, which loads a sample and a pattern
        // into this same instance.
        section ("processing with only \"Main\" enabled");
        plugin->prepareToPlay (kSampleRate, kBlockSize);
        checkRun (*plugin, 300);
        plugin->releaseResources();

        section ("processing with every output enabled");
        // The layout is changed while the plug-in is released, and prepareToPlay follows with the
        // new channel count. The buses stay enabled from here on, which checkPatternPlays needs
        // for its channel numbers.
        check (plugin->enableAllBuses(), "host may enable all buses");
        check (plugin->getTotalNumOutputChannels() == 2 * (1 + kNumTrackOutputs),
               "34 output channels in use (got " + juce::String (plugin->getTotalNumOutputChannels()) + ")");
        plugin->prepareToPlay (kSampleRate, kBlockSize);
        checkRun (*plugin, 100);
        plugin->releaseResources();

        checkState (*plugin);

        section ("a pattern plays through the host");
        checkPatternPlays (*plugin);

        // Takes the description rather than the instance, because it creates a new plug-in for
        // each engine case and so is unaffected by the pattern loaded above.
        checkHostValuesInState (format, *types[0]);
        checkChunkTails (bundle);

        // Let anything the plug-in posted to the message thread run before unloading.
        quav::test::runPostedMessages();

        section ("unloading");
        // Released explicitly, ahead of the totals, so that a crash while unloading stops the
        // output before the "done" line.
        plugin.reset();
        std::cout << "  done  plug-in released" << std::endl;
    }

    std::cout << "host test: " << hostcheck::passed << " passed, " << hostcheck::failed << " failed" << std::endl;
    // The failure count itself is not returned, because an exit status may keep only eight bits
    // and 256 failures would then read as success.
    return hostcheck::failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
