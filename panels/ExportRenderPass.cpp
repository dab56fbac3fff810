#include "panels/ExportRenderPass.h"

#include "panels/ExportBlockWriter.h"
#include "panels/ExportFiles.h"
#include "processor/TrackHearing.h"
#include "processor/render/OfflineRender.h"
#include "processor/render/RenderHead.h"

#include <algorithm>
#include <cmath>

namespace quav::exportpass
{
const char* const kSongMessage = "The song needs at least two parts with saved Scenes (or one part with LOOP on).";

namespace
{
using exportfiles::CheckedWavWriter;
constexpr int kBlock = offline::kRenderBlockFrames;

struct TrackBus
{
    int firstChannel = -1; // −1: the bus has fewer than two channels
    float peak = 0.0f;
    std::unique_ptr<CheckedWavWriter> dry;
};

struct SongEnd
{
    bool active = false;
    bool loops = false;
    int entries = 0;
    int lastCycles = 1;
    int startCounter = 0;
};

// Sets the song list up as the render starts it; false when the song cannot start.
bool startSong (QUAVAudioProcessor& p, SongEnd& song, double loopFrames, double& estimate)
{
    auto entries = p.getSongEntries();
    if (entries.empty())
        entries = p.getDefaultSongEntries();
    if (entries.size() > static_cast<size_t> (kNumSongEntries))
        entries.resize (static_cast<size_t> (kNumSongEntries));
    p.setSongEntries (entries);
    entries = p.getSongEntries(); // as clamped
    p.songListPlaying.store (true);
    if (entries.empty() || ! p.startSong())
        return false;

    estimate = 0.0;
    for (const auto& e : entries)
        estimate += e.cycles * loopFrames;
    song.active = true;
    song.loops = p.songLoop.load();
    song.entries = static_cast<int> (entries.size());
    song.lastCycles = entries.back().cycles;
    song.startCounter = p.sceneChangeCounter.load();
    return true;
}

// A scene the song recalls brings its own mute and solo switches, which would undo the
// stem's solo at the first recall: every stem came out as a copy of the mix. In the
// render's own copy of the scenes only the stem's track is soloed, and it is muted exactly
// where the scene silences it in the mix, so the stem holds its track as the mix plays it
// in every part. MORPH moves levels and swing only, never these switches.
void keepStemInScenes (QUAVAudioProcessor& p, int track)
{
    const auto own = static_cast<size_t> (track);
    for (int slot = 0; slot < kNumScenes; ++slot)
        p.scenes.edit (slot,
                       [own] (Scene& scene)
                       {
                           if (! scene.used)
                               return;
                           const bool anySolo = std::any_of (scene.tracks.begin(), scene.tracks.end(),
                                                             [] (const SceneTrack& t) { return t.solo; });
                           const auto& stem = scene.tracks[own];
                           const bool sounds = isTrackHeard (stem.mute, stem.solo, anySolo);
                           for (size_t t = 0; t < scene.tracks.size(); ++t)
                               scene.tracks[t].solo = t == own;
                           scene.tracks[own].mute = ! sounds;
                       });
}

float blockPeak (const juce::AudioBuffer<float>& buffer, int first, int count)
{
    float peak = 0.0f;
    for (int c = first; c < first + count; ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}
} // namespace

ExportResult renderPass (QUAVAudioProcessor& p, const ExportSettings& job, const std::atomic<bool>& cancel,
                         std::atomic<float>& progress)
{
    ExportResult result;
    const double rate = job.sampleRate;
    const double bpm = offline::clampRenderBpm (job.bpm);
    const bool stemPass = job.stemTrack >= 0 && job.stemTrack < kNumTracks;

    if (stemPass)
    {
        for (int t = 0; t < kNumTracks; ++t)
            p.solo[static_cast<size_t> (t)].store (t == job.stemTrack);
        keepStemInScenes (p, job.stemTrack);
    }

    RenderHead head;
    const ScopedPlayHead attached (p, head);

    const int channels = std::max (p.getTotalNumOutputChannels(), 2);
    const int inputChannels = std::min (p.getTotalNumInputChannels(), channels);
    juce::AudioBuffer<float> buffer (channels, kBlock);
    juce::MidiBuffer midi;

    const double framesPerStep = offline::stepsToFrames (1.0, rate, bpm);
    const double loopFrames = offline::loopLengthSteps (p) * framesPerStep;

    double end = 0.0, estimate = 0.0;
    SongEnd song;
    if (job.songMode)
    {
        if (! startSong (p, song, loopFrames, estimate))
        {
            p.songListPlaying.store (false);
            result.message = kSongMessage;
            return result;
        }
        end = -1.0;
    }
    else
    {
        end = estimate = std::max (job.loopCycles, 1) * loopFrames;
    }
    const double tail = job.tailSeconds * rate;

    // Only a pass that will render makes the folder: a refused song writes nothing.
    if (! job.folder.createDirectory().wasOk() || ! job.folder.isDirectory())
    {
        p.songListPlaying.store (false);
        result.message = "Could not make the folder " + job.folder.getFullPathName();
        return result;
    }
    const auto mainFile = stemPass ? exportfiles::stemFile (job, job.stemTrack, p.getTrackSampleName (job.stemTrack))
                                   : exportfiles::mixFile (job);
    auto mainWriter = CheckedWavWriter::open (mainFile, rate);
    if (mainWriter == nullptr)
    {
        p.songListPlaying.store (false);
        result.message = "Could not write " + mainFile.getFullPathName();
        return result;
    }
    if (! stemPass)
        result.mixFile = mainFile.getFullPathName();

    std::array<TrackBus, kNumTracks> tracks;
    for (int k = 0; k < kNumTracks; ++k)
    {
        auto* bus = p.getBus (false, k + 1);
        if (bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() >= 2)
            tracks[static_cast<size_t> (k)].firstChannel = bus->getChannelIndexInProcessBlockBuffer (0);
    }
    const bool dryStems = ! stemPass && job.stems && ! job.stemsWithFx;
    if (dryStems)
        for (int k = 0; k < kNumTracks; ++k)
            tracks[static_cast<size_t> (k)].dry =
                CheckedWavWriter::open (exportfiles::stemFile (job, k, p.getTrackSampleName (k)), rate);

    std::vector<exportfiles::ExportBlockWriter::Target> targets { { mainWriter.get(), 0 } };
    for (auto& t : tracks)
        if (t.dry != nullptr && t.firstChannel >= 0)
            targets.push_back ({ t.dry.get(), t.firstChannel });
    auto files = std::make_unique<exportfiles::ExportBlockWriter> (channels, kBlock, std::move (targets));

    bool cancelled = ! offline::settleWarp (p, bpm, cancel);
    juce::String failedFile;
    offline::RenderClock clock;
    juce::int64 d = 0;
    float peak = 0.0f;
    const double framesPerBeat = 60.0 * rate / bpm;

    while (! cancelled)
    {
        if (cancel.load())
        {
            cancelled = true;
            break;
        }
        const bool playing = end < 0.0 || static_cast<double> (d) < end;
        if (! playing && static_cast<double> (d) >= end + tail)
            break;
        if (static_cast<double> (d) > job.maxSeconds * rate)
            break;

        clock.advanceTo (p, static_cast<double> (d) * 1000.0 / rate, cancel);
        head.set (bpm, static_cast<double> (d) / framesPerBeat, d, playing);
        // The render reads its input from the first channels and clears the rest itself: the
        // input must be silence, not the block before.
        for (int c = 0; c < inputChannels; ++c)
            buffer.clear (c, 0, buffer.getNumSamples());
        midi.clear();
        p.processBlock (buffer, midi);

        if (! files->push (buffer))
            break; // the file that failed is named below
        // Only a stem pass judges its file by the whole block; the mix pass judges each track
        // by its own bus and never drops the mix, so each pass scans the channels once.
        // Only whether a file sounds is judged, so a file already heard is not scanned again.
        const float magnitude = stemPass && ! isSounding (peak) ? blockPeak (buffer, 0, channels) : 0.0f;
        if (! stemPass)
            for (auto& t : tracks)
                if (t.firstChannel >= 0 && ! isSounding (t.peak))
                    t.peak = std::max (t.peak, blockPeak (buffer, t.firstChannel, 2));

        d += kBlock;

        if (song.active && end < 0.0)
        {
            // The entry that just ended, at the step the render ended it on.
            const auto entryEnd = [&]
            {
                const double at = p.songOriginStep.load() * framesPerStep;
                return std::clamp (at, static_cast<double> (d - kBlock), static_cast<double> (d));
            };
            if (song.loops)
            {
                if (p.sceneChangeCounter.load() - song.startCounter >= song.entries)
                    end = entryEnd();
            }
            else if (p.songFinished.exchange (false))
            {
                // The last entry plays the scene it recalled, for its own loop length.
                end = entryEnd() + song.lastCycles * offline::loopLengthSteps (p) * framesPerStep;
            }
        }

        const double total = (end > 0.0 ? end : estimate) + tail;
        progress.store (static_cast<float> (std::clamp (static_cast<double> (d) / std::max (total, 1.0), 0.0, 0.99)));
        peak = std::max (peak, magnitude);
    }

    p.songListPlaying.store (false);
    if (auto* broken = files->finish())
        failedFile = broken->getFile().getFullPathName();
    files.reset();

    const bool failed = failedFile.isNotEmpty();
    if (cancelled || failed)
        mainWriter->discard();
    else if (! mainWriter->finish())
        failedFile = mainFile.getFullPathName();

    if (stemPass)
    {
        if (! cancelled && failedFile.isEmpty() && isSounding (peak))
            result.stemFiles.add (mainFile.getFullPathName());
        else
            mainFile.deleteFile();
    }

    for (int k = 0; k < kNumTracks; ++k)
    {
        auto& t = tracks[static_cast<size_t> (k)];
        const bool sounding = isSounding (t.peak);
        if (! stemPass && sounding)
            result.soundingTracks.push_back (k);
        if (t.dry == nullptr)
            continue;
        if (cancelled || failedFile.isNotEmpty() || ! sounding)
            t.dry->discard();
        else if (t.dry->finish())
            result.stemFiles.add (t.dry->getFile().getFullPathName());
        else if (failedFile.isEmpty())
            failedFile = t.dry->getFile().getFullPathName();
        t.dry.reset();
    }

    if (failedFile.isNotEmpty())
    {
        // A pass that could not write all of its files keeps none of them.
        mainFile.deleteFile();
        for (const auto& s : result.stemFiles)
            juce::File (s).deleteFile();
        result = {};
        result.message = "Could not write " + failedFile;
        return result;
    }
    if (cancelled)
    {
        result = {};
        result.message = "Cancelled";
        return result;
    }
    result.ok = true;
    result.seconds = static_cast<double> (d) / rate;
    progress.store (1.0f);
    return result;
}
} // namespace quav::exportpass
