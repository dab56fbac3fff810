/*
 * Restores one live track of the processor from its XML element: switches, parameters, sample,
 * warp, slices and steps. Numbers are limited to their ranges on the way in, and missing ones
 * mostly fall back to defaults. The order of the calls matters, because later steps override
 * parameters set earlier, and warp and slices build on the sample just placed. The live mode is
 * not applied here but noted in pendingLive. Where both locks are needed, warpLock is taken before
 * sampleLock.
 */
#include "StateReader.h"

#include "CarriedSamples.h"
#include "Folders.h"
#include "LoadDecodes.h"
#include "StateElements.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quav::state
{
namespace
{
// The smallest gap readSample aims for between quavStart and quavEnd, on their scale of 0 to 1.
constexpr float kMinWindow = 0.005f;
constexpr int kFilterKindMax = kNumFilterKinds - 1;
constexpr int kWarpModeMax = 2;
constexpr int kChokeMax = 4;
constexpr int kMidiChannelMin = -1;
constexpr int kMidiChannelMax = 16;
constexpr int kMidiNoteMax = 127;
constexpr float kSmoothMsMin = 1.0f;
constexpr float kSmoothMsMax = 50.0f;
constexpr float kSmoothMsDefault = 3.0f;
constexpr float kLfoRateMin = 0.01f;
constexpr float kLfoRateMax = 20.0f;
constexpr float kLfoRateDefault = 0.25f;
// Depth runs both ways, from minus this value to plus this value.
constexpr float kLfoDepthRange = 5.0f;
constexpr float kWarpBeatsMax = 1024.0f;
constexpr float kSlicePitchRange = 24.0f;
constexpr int kSliceCountDefault = 16;
// Entry i is the fallback for attribute "fx" + i and row tpFx1A + i, so the order here must follow
// the order of those rows. It is used in place of the default in the range table.
constexpr float kTrackFxPowerOn[kTrackFxValues] = { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f };

// A key that names a TrackParam: absent gives the row's power-on value, a non-finite
// number the same, a present one the row's range.
void readRowKey (QUAVAudioProcessor& p, int t, const juce::XmlElement& el, const juce::Identifier& name, int row,
                 float powerOn)
{
    // The row indexes the range table without a check, so callers must pass a valid one.
    const auto& range = trackParamRanges[row];
    p.setTrackParam (t, row, readClampedReal (el, name, powerOn, range.minimum, range.maximum));
}

struct RowKey
{
    const char* name;
    int row;
};

// The separate keys applied after `params`, so they win over its entries.
constexpr RowKey kRowKeysAfterParams[] = {
    { "volume", tpVolume },           { "pitch", tpPitch },
    { "fineTune", tpFine },           { "swing", tpSwing },
    { "sampleGainDb", tpSampleGain }, { "accentLevel", tpAccentLevel },
    { "grainDensity", tpGrainDensity }, { "grainPitch", tpGrainPitch },
    { "grainStereo", tpGrainStereo }, { "sliceRandom", tpSliceRandom },
    { "sliceReverse", tpSliceReverse }, { "sliceGap", tpSliceGap },
};

// Stores the settings that live in their own atomics and not in the parameter table. Each store
// stands alone, so the audio thread may see some of the new switches before the others.
void readSwitches (QUAVAudioProcessor& p, int t, const juce::XmlElement& el, PendingLiveModes& pendingLive)
{
    const auto ti = static_cast<size_t> (t);
    const auto flag = [&el] (const char* name) { return readFlagAttribute (el, name, false); };

    p.mute[ti].store (flag ("mute"));
    p.solo[ti].store (flag ("solo"));
    p.smooth[ti].store (flag ("smooth"));
    p.transientSnap[ti].store (flag ("transientSnap"));
    p.reverse[ti].store (flag ("reverse"));
    p.loop[ti].store (flag ("loop"));
    p.once[ti].store (flag ("once"));
    p.sliceFlow[ti].store (flag ("sliceFlow"));
    p.bleed[ti].store (flag ("bleed"));

    // A missing length means a full pattern: older states wrote none for 64 steps.
    p.sequenceLength[ti].store (readClampedInt (el, "sequenceLength", kNumSteps, 1, kNumSteps));
    // A length change still waiting from before the load is dropped, or it could replace the
    // length just restored.
    p.pendingSequenceLength[ti].store (0);

    p.lfoRate[ti].store (readClampedReal (el, "lfoRate", kLfoRateDefault, kLfoRateMin, kLfoRateMax));
    p.lfoDepth[ti].store (readClampedReal (el, "lfoDepth", 0.0f, -kLfoDepthRange, kLfoDepthRange));
    p.choke[ti].store (readClampedInt (el, "choke", 0, 0, kChokeMax));
    p.smoothMs[ti].store (readClampedReal (el, "smoothMs", kSmoothMsDefault, kSmoothMsMin, kSmoothMsMax));
    // Only noted for later, because readSample runs after this and switches live mode off whenever
    // it unloads or replaces the sample.
    pendingLive[ti] = readClampedInt (el, "liveMode", liveOff, liveOff, liveGate);
    p.poolMode[ti].store (readClampedInt (el, "poolMode", poolFixed, poolFixed, poolRandom));
    p.trackQuantize[ti].store (readClampedReal (el, "quantize", 0.0f, 0.0f, 1.0f));
    p.setTrackRole (t, el.getStringAttribute ("role"));

    for (int slot = 0; slot < kInsertSlots; ++slot)
    {
        // Attribute names count from 1 while slots count from 0. With two slots per track, slot 1
        // of track 3 reads "insert2" and lands at index 3 * 2 + 1 = 7.
        const auto n = juce::String (slot + 1);
        const auto i = ti * kInsertSlots + static_cast<size_t> (slot);
        const int type = readClampedInt (el, "insert" + n, 0, 0, kInsertTypeMax);
        // Engines are made here, off the audio thread, so the render never has to.
        p.ensureFxEngine (t * kInsertSlots + slot, type);
        // Stored after the engine has been made, so the render does not meet a type whose engine
        // is still missing.
        p.insert[i].store (type);
        p.insertOn[i].store (readFlagAttribute (el, "insertOn" + n, true));
    }

    const auto modules = el.getStringAttribute ("moduleOn", "111");
    for (int m = 0; m < kTrackModules; ++m)
        p.moduleOn[ti * kTrackModules + static_cast<size_t> (m)].store (flagCharIsNotOff (modules, m));

    // A missing note gives -1, which lies outside the MIDI notes 0 to 127 and so cannot be taken
    // for note 0.
    p.midiCh[ti].store (readClampedInt (el, "midiCh", 0, kMidiChannelMin, kMidiChannelMax));
    p.midiNote[ti].store (readClampedInt (el, "midiNote", -1, -1, kMidiNoteMax));
}

void readLfos (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    LfoTriple lfos;
    parseLfoElements (el, lfos);
    for (int l = 0; l < kLfosPerTrack; ++l)
        p.setLfoSettings (t, l, lfos[static_cast<size_t> (l)]);
}

// Reads a list by position: item n sets row n. Without the attribute nothing changes at all, the
// filter and grain switches included. Full loads and readTrackParams share it.
void readParamsBlock (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    if (! el.hasAttribute ("params"))
        return;
    const auto ti = static_cast<size_t> (t);

    // A list too short to reach this row leaves the start at 0, whereas other rows it does not
    // reach keep their current value.
    p.setTrackParam (t, tpStart, 0.0f);
    const auto items = splitList (el.getStringAttribute ("params"), ',');
    // Items beyond the last row are ignored. A list of ten sets rows 0 to 9.
    const int n = juce::jmin (items.size(), kNumTrackParams);
    for (int row = 0; row < n; ++row)
    {
        // setTrackParam clamps, and stores the row's neutral value for a non-finite one.
        const double v = readReal (items[row]);
        // The limit is applied in double, before narrowing to float. A stored 1e300 becomes the
        // row's maximum; narrowed first, it would not fit a float and could no longer be told from
        // a non-finite number.
        const auto& range = trackParamRanges[row];
        p.setTrackParam (t, row,
                         std::isfinite (v) ? static_cast<float> (juce::jlimit (static_cast<double> (range.minimum),
                                                                               static_cast<double> (range.maximum), v))
                                           : std::numeric_limits<float>::quiet_NaN());
    }

    p.filterOn[ti].store (readFlagAttribute (el, "filterOn", false));
    p.requestTrackFilterClear (t);
    p.filterKind[ti].store (readClampedInt (el, "filterKind", 0, 0, kFilterKindMax));
    // Asked for again after the kind is stored, so this change has its own clear even if the first
    // request was already served.
    p.requestTrackFilterClear (t);
    p.grainOn[ti].store (readFlagAttribute (el, "grainOn", false));
}

// An absent key writes too: it puts its row back to the default even when `params` has just set
// it. A volume given only in `params` therefore does not survive this call.
void readRowKeys (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    for (const auto& key : kRowKeysAfterParams)
        readRowKey (p, t, el, key.name, key.row, trackParamRanges[key.row].defaultValue);
    // The EQ rows must follow tpEqLowFreq without gaps, since "eq2" sets row tpEqLowFreq + 2. The
    // fx rows below depend on tpFx1A in the same way.
    for (int i = 0; i < kEqValues; ++i)
        readRowKey (p, t, el, "eq" + juce::String (i), tpEqLowFreq + i, trackParamRanges[tpEqLowFreq + i].defaultValue);
    for (int i = 0; i < kTrackFxValues; ++i)
        readRowKey (p, t, el, "fx" + juce::String (i), tpFx1A + i, kTrackFxPowerOn[i]);
}

// Whether the track may keep the audio it already holds (undo, sound loads): only when the
// stored path is exactly the loaded one, letter case included.
bool keepsLoadedAudio (QUAVAudioProcessor& p, int t, const juce::String& stored)
{
    // An empty stored path never matches, so a track saved without a sample goes on to be
    // unloaded.
    if (! p.reuseLoadedSamples.load() || stored.isEmpty())
        return false;
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[static_cast<size_t> (t)];
    // Audio must really be there: a track that merely names a file that failed to decode has a
    // path but no samples, and is tried again.
    return ts.audio.getNumSamples() > 0 && ts.path == stored;
}

// loadTrackSample, with the decode shared by every track of the load that names the file.
bool loadOnto (QUAVAudioProcessor& p, int t, const juce::String& path, LoadDecodes* decodes)
{
    // Without shared decodes, loadTrackSample does the whole job for this track alone.
    if (decodes == nullptr)
        return p.loadTrackSample (t, path);
    TrackAudio audio;
    // On failure nothing has been put on the track yet, and the caller decides what name to keep.
    if (decodes->trackAudio (p, path, audio) != SampleLoadResult::loaded)
        return false;
    // Live mode goes off before the new audio arrives. The stored mode is waiting in pendingLive.
    p.setTrackLiveMode (t, 0);
    p.putTrackAudio (t, std::move (audio));
    return true;
}

// Tries the sources in order: the audio the track already holds, a carried sound, then the file.
// If none works, the name is still kept, in path for a file that does not decode and in
// missingSamplePath for one not found. The play window is read afterwards in every case.
void readSample (QUAVAudioProcessor& p, int t, const juce::XmlElement& el, CarriedSamples* carried,
                 LoadDecodes* decodes)
{
    const auto ti = static_cast<size_t> (t);
    const auto stored = el.getStringAttribute ("sample");

    if (keepsLoadedAudio (p, t, stored))
    {
        if (decodes != nullptr)
            decodes->passTrack (stored);
    }
    else
    {
        // The same unload as the editor's: slices, hand edits, kept audio and live mode go too.
        p.clearTrackSample (t);
        // Must follow the unload above, which would wipe a sound put on before it. If putOn fails,
        // the next branch looks for the file.
        if (stored.isNotEmpty() && carried != nullptr && carried->putOn (p, t, stored))
        {
            // The sound came with its track from where it was: no file is read.
            if (decodes != nullptr)
                decodes->passTrack (stored);
        }
        else if (stored.isNotEmpty())
        {
            // An empty File means the stored name could not be resolved.
            if (const auto file = decodes != nullptr ? decodes->resolve (stored) : resolveSampleFile (stored);
                file != juce::File())
            {
                const auto path = file.getFullPathName();
                if (! loadOnto (p, t, path, decodes))
                {
                    // A file that is there but does not decode stays named, so saving
                    // writes the sample back and a repaired file loads next time.
                    const juce::ScopedLock lock (p.sampleLock);
                    p.trackSamples[ti].path = path;
                }
            }
            else
            {
                // Kept exactly as stored, so saving writes it back unchanged.
                const juce::ScopedLock lock (p.sampleLock);
                p.missingSamplePath[ti] = stored;
            }
        }
    }

    // The two ends may be stored in either order: 0.8 and 0.3 give a window from 0.3 to 0.8.
    const float a = readClampedReal (el, "quavStart", 0.0f, 0.0f, 1.0f);
    const float b = readClampedReal (el, "quavEnd", 1.0f, 0.0f, 1.0f);
    const float start = std::min (a, b);
    float end = std::max (a, b);
    // Widens a window that is too narrow by moving its end: 0.5 to 0.502 becomes 0.5 to 0.505.
    // Near the top the end stops at 1, so a start of 0.999 gives a window smaller than kMinWindow.
    if (end - start < kMinWindow)
        end = std::min (start + kMinWindow, 1.0f);

    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[ti];
    ts.quavStart = start;
    ts.quavEnd = end;
    // The window may have moved even when the audio was kept, so an active slice map is rebuilt
    // within the same lock.
    if (ts.sliceMap)
        p.rebuildSlices (t, true);
}

// Parses the lists before taking the lock, then stores settings, rebuilds and applies hand edits
// under it. Without the sliceMap attribute the slices stay as readSample left them.
void readSliceBlock (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    if (! el.hasAttribute ("sliceMap"))
        return;
    const auto ti = static_cast<size_t> (t);

    // Pitches go by position, so empty items must be kept: in "3,,5" the 5 belongs to slice 2. The
    // two marker lists drop empty items.
    const auto pitches = splitList (el.getStringAttribute ("slicePitch"), ',');
    const auto freeItems = splitListDroppingEmpty (el.getStringAttribute ("sliceFree"), ',');
    const auto editItems = splitListDroppingEmpty (el.getStringAttribute ("sliceEdits"), ',');

    std::vector<float> freeMarkers;
    // Here a bad entry is skipped by itself and the rest are limited to 0 to 1, because free
    // markers do not depend on their place in the list.
    for (const auto& item : freeItems)
        if (const double v = readReal (item); std::isfinite (v))
            freeMarkers.push_back (static_cast<float> (juce::jlimit (0.0, 1.0, v)));
    std::sort (freeMarkers.begin(), freeMarkers.end());

    // Hand-placed slices are used as read, but a list holding a non-number is dropped whole.
    std::vector<float> edits;
    // Edits pair up with slices by position, so leaving out one bad entry would shift all those
    // after it.
    bool editsFinite = true;
    for (const auto& item : editItems)
    {
        const float v = readFloat (item);
        editsFinite = editsFinite && std::isfinite (v);
        edits.push_back (v);
    }
    if (! editsFinite)
        edits.clear();

    int mode = sliceTransient;
    if (el.hasAttribute ("sliceMode"))
    {
        const int stored = readInt (el.getStringAttribute ("sliceMode"));
        // Any number other than the free and grid modes counts as transient.
        mode = stored == sliceFree || stored == sliceGrid ? stored : sliceTransient;
    }

    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[ti];
    ts.sliceMap = readFlagAttribute (el, "sliceMap", false);
    ts.sliceMode = mode;
    // All kMaxSlices entries are written, so pitches from the previous state do not linger past
    // the end of a short list.
    for (int n = 0; n < kMaxSlices; ++n)
        p.slicePitch[ti * kMaxSlices + static_cast<size_t> (n)].store (
            n < pitches.size() ? clampedEntry (pitches[n], 0.0f, -kSlicePitchRange, kSlicePitchRange) : 0.0f);
    // The lists the track held leave in the locals, freed after the lock.
    std::swap (ts.sliceFree, freeMarkers);
    ts.sliceCount = readClampedInt (el, "sliceCount", kSliceCountDefault, 1, kMaxSlices);
    // Cleared before the rebuild, so old hand edits are gone even if the stored ones are turned
    // down below.
    ts.sliceEdits.clear();
    p.rebuildSlices (t, false);

    // Edits are taken when there is one for each slice the rebuild produced. Sixteen edits against
    // twelve slices are ignored and the computed starts stay.
    if (ts.sliceMap && ! edits.empty() && edits.size() == ts.sliceStarts.size())
    {
        // Copied before the swap below, which leaves the local list empty.
        ts.sliceStarts.assign (edits.begin(), edits.end());
        std::swap (ts.sliceEdits, edits);
        // Notes the window, count and mode the edits belong to. The start is limited first because
        // it is the lower bound for the end.
        ts.sliceEditStart = juce::jlimit (0.0f, 1.0f, ts.quavStart);
        ts.sliceEditEnd = juce::jlimit (ts.sliceEditStart, 1.0f, ts.quavEnd);
        ts.sliceEditCount = ts.sliceCount;
        ts.sliceEditMode = ts.sliceMode;
    }
}

void readWarp (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    const auto ti = static_cast<size_t> (t);
    const auto stored = el.getStringAttribute ("sample");
    // Warp lock before sample lock, as everywhere. The beats belong to the sample the track
    // now holds (a re-rooted factory path included), else to the stored path.
    const juce::ScopedLock warpGuard (p.warpLock);
    p.warp[ti].store (readClampedInt (el, "warp", 0, 0, kWarpModeMax));
    p.warpBeats[ti].store (readClampedReal (el, "warpBeats", 0.0f, 0.0f, kWarpBeatsMax));
    const juce::ScopedLock sampleGuard (p.sampleLock);
    // Empty when the sample was not found; the stored name then takes its place, the same text
    // readSample keeps in missingSamplePath.
    const auto& loaded = p.trackSamples[ti].path;
    p.warpBeatsSample[ti] = loaded.isNotEmpty() ? loaded : stored;
}
} // namespace

// Both carried and decodes may be null: sounds then come from files alone, each loaded separately
// for its track.
void readTrackElement (QUAVAudioProcessor& p, const juce::XmlElement& el, PendingLiveModes& pendingLive,
                       CarriedSamples* carried, LoadDecodes* decodes)
{
    // An element without an index, or with one that names no track, is skipped and changes
    // nothing.
    if (! el.hasAttribute ("index"))
        return;
    const int t = readInt (el.getStringAttribute ("index"));
    if (! validTrack (t))
        return;

    readSwitches (p, t, el, pendingLive);
    // Pan is read before `params` and is not among the keys applied after it, so an entry in
    // `params` wins over this one.
    readRowKey (p, t, el, "pan", tpPan, trackParamRanges[tpPan].defaultValue);
    readLfos (p, t, el);
    readParamsBlock (p, t, el);
    readRowKeys (p, t, el);
    // Must run before the next two calls: readWarp takes the path it leaves on the track, and
    // readSliceBlock rebuilds the slices within the window it sets.
    readSample (p, t, el, carried, decodes);
    readWarp (p, t, el);
    readSliceBlock (p, t, el);
    readTrackSteps (p, t, el);
}

// Applies the `params` block alone. The separate keys, sample, slices and steps of the element are
// not looked at.
void readTrackParams (QUAVAudioProcessor& p, const juce::XmlElement& el)
{
    if (! el.hasAttribute ("index"))
        return;
    if (const int t = readInt (el.getStringAttribute ("index")); validTrack (t))
        readParamsBlock (p, t, el);
}

// Asks whether the stored file can be found and decoded, without putting anything on a track.
// Carried sounds and audio already loaded are not considered.
bool trackSampleWouldLoad (QUAVAudioProcessor& p, const juce::XmlElement& el, LoadDecodes& decodes)
{
    const auto stored = el.getStringAttribute ("sample");
    if (stored.isEmpty())
        return false;
    const auto file = decodes.resolve (stored);
    return file != juce::File() && decodes.decodes (p, file.getFullPathName());
}

void markSliceLayoutOfLoad (QUAVAudioProcessor& p, int t)
{
    if (! validTrack (t))
        return;
    // What putTrackAudio does to the layout settings that outlive an unload.
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (t)];
    // Free mode becomes grid while the other modes stay. The slices themselves are not rebuilt
    // here.
    if (ts.sliceMode == sliceFree)
        ts.sliceMode = sliceGrid;
    p.clearSlicePitches (t);
}
} // namespace quav::state
