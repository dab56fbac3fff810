/*
 * Switches on what a pad's targets need and later puts those switches back. prepareXyTargets is
 * the full cycle: restoreXyFx undoes the changes listed in xyEditList, then makeTargetsHeard runs
 * a HearingPass over the targets in use and fills that list again. The list is written only while
 * recordingXyFxChanges is set; otherwise the switches are made but not remembered. Each record
 * holds the value before and after, and a put-back happens only where the current value still
 * equals the one after. unheardTargetNote changes nothing and just names a target that is still
 * silent.
 */
#include "editor/PluginEditor.h"

#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "processor/TrackModes.h"
#include "processor/dsp/InsertFx.h"
#include "processor/dsp/InsertSlots.h"

// What an XY pad's targets need in order to be heard. New targets switch on what they need
// (the filter, grain, an insert effect, a send return) and each switch is remembered with
// the pad, so the next change of targets can put it back, as long as the user has not
// changed that setting since.

namespace
{
using quav::XyFxChange;

constexpr float kSilentLevel = 0.001f;
constexpr float kHeardLevel = 0.8f;
constexpr float kLevelTolerance = 0.0001f;
// Indexed by slot, 0 or 1, like the master table below. The slot functions return no other slot,
// and -1 has to be ruled out before indexing.
constexpr int kTrackSlotDefault[] { quav::itFilter, quav::itChorus };
constexpr int kMasterSlotDefault[] { quav::itDjFilter, quav::itPhaser };

bool inRange (int id, int lo, int hi) noexcept
{
    return id >= lo && id <= hi;
}

int masterSlotOf (int id) noexcept
{
    // Master ids count down from -1, so -1 gives row 0 and -15 gives row 14.
    const int g = -1 - id;
    if (inRange (g, quav::gpMasterFx1A, quav::gpMasterFx1Mix))
        return 0;
    if (inRange (g, quav::gpMasterFx2A, quav::gpMasterFx2Mix))
        return 1;
    return -1;
}

int trackSlotOf (int id) noexcept
{
    if (inRange (id, quav::tpFx1A, quav::tpFx1Mix))
        return 0;
    if (inRange (id, quav::tpFx2A, quav::tpFx2Mix))
        return 1;
    return -1;
}

bool needsFilter (int id) noexcept
{
    // tpDrive is tested by itself because it is not covered by the cutoff-to-release range, yet it
    // needs the same switch.
    return inRange (id, quav::tpCutoff, quav::tpFilterRelease) || id == quav::tpDrive;
}

bool needsGrain (int id) noexcept
{
    return inRange (id, quav::tpGrainSize, quav::tpGrainMix) || inRange (id, quav::tpGrainDensity, quav::tpGrainStereo);
}

juce::String typeName (int type)
{
    return quav::getInsertTypeInfo (type).name;
}

// One pass over a list of targets: each switch it makes is noted for the status line and,
// when `record` is given, remembered for the put-back.
struct HearingPass
{
    QUAVAudioProcessor& p;
    // Not owned. Null means the pass makes its switches without remembering them.
    std::vector<XyFxChange>* record;
    juce::StringArray notes;

    void remember (XyFxChange change)
    {
        if (record != nullptr)
            record->push_back (change);
    }

    void raiseLevel (bool echo)
    {
        // Works on a copy of the settings, so the raised level takes effect only through
        // setFxSettings.
        auto fx = p.getFxSettings();
        float& level = echo ? fx.echoLevel : fx.spaceLevel;
        if (level > kSilentLevel)
            return;
        // Must come before the level is overwritten, since `level` is still the old value here: a
        // level of 0 is remembered as 0 before and 0.8 after.
        remember ({ echo ? XyFxChange::echoLevel : XyFxChange::spaceLevel, -1, 0, level, kHeardLevel });
        level = kHeardLevel;
        p.setFxSettings (fx);
        notes.add (echo ? "ECHO LEVEL UP" : "SPACE LEVEL UP");
    }

    void masterTarget (int id)
    {
        if (const int slot = masterSlotOf (id); slot >= 0)
        {
            const auto s = (size_t)slot;
            const juce::String n (slot + 1);
            // An empty slot gets its default effect. A slot that already holds one keeps it and at
            // most has its switch turned on below.
            if (p.masterFxType[s].load() == quav::itOff)
            {
                const int type = kMasterSlotDefault[s];
                remember ({ XyFxChange::masterInsertType, -1, slot, 0.0f, (float)type });
                // The engine is asked for before the type is stored, so whoever reads the new type
                // finds the engine for it prepared.
                p.ensureMasterFxEngine (slot, type);
                p.masterFxType[s].store (type);
                notes.add ("MASTER FX " + n + " " + typeName (type));
            }
            if (! p.masterFxOn[s].load())
            {
                remember ({ XyFxChange::masterInsertOn, -1, slot, 0.0f, 1.0f });
                p.masterFxOn[s].store (true);
                notes.add ("MASTER FX " + n + " ON");
            }
        }
        const int g = -1 - id;
        if (inRange (g, quav::gpEchoTime, quav::gpEchoTone))
            raiseLevel (true);
        else if (inRange (g, quav::gpSpaceSize, quav::gpSpacePre))
            raiseLevel (false);
    }

    // Expects a valid track, which makeTargetsHeard checks, because the track number indexes the
    // arrays directly.
    void trackSwitches (int id, int track)
    {
        const auto t = (size_t)track;
        if (needsFilter (id) && ! p.filterOn[t].load())
        {
            remember ({ XyFxChange::trackFilterOn, track, 0, 0.0f, 1.0f });
            p.filterOn[t].store (true);
            p.requestTrackFilterClear (track);
            notes.add ("FILTER ON");
        }
        if (needsGrain (id) && ! p.grainOn[t].load())
        {
            remember ({ XyFxChange::trackGrainOn, track, 0, 0.0f, 1.0f });
            p.grainOn[t].store (true);
            notes.add ("GRAIN ON");
        }
        // Type and on switch are remembered separately. An empty slot that is also off yields two
        // records, type first and then on, and restoreXyFx depends on that order.
        if (const int slot = trackSlotOf (id); slot >= 0)
        {
            const auto index = (size_t)quav::insertSlotIndex (track, slot);
            const juce::String n (slot + 1);
            if (p.insert[index].load() == quav::itOff)
            {
                const int type = kTrackSlotDefault[slot];
                remember ({ XyFxChange::trackInsertType, track, slot, 0.0f, (float)type });
                p.ensureFxEngine ((int)index, type);
                p.insert[index].store (type);
                notes.add ("FX " + n + " " + typeName (type));
            }
            if (! p.insertOn[index].load())
            {
                remember ({ XyFxChange::trackInsertOn, track, slot, 0.0f, 1.0f });
                p.insertOn[index].store (true);
                notes.add ("FX " + n + " ON");
            }
        }
    }

    // A SPACE setting of the track's own SPACE effect: SPACE goes into the first empty slot.
    void trackSpace (int track)
    {
        // If all slots are taken nothing is changed and no note is added; an effect the user
        // placed is not replaced.
        for (int slot = 0; slot < quav::kInsertSlots; ++slot)
        {
            const auto index = (size_t)quav::insertSlotIndex (track, slot);
            if (p.insert[index].load() != quav::itOff)
                continue;
            remember ({ XyFxChange::trackInsertType, track, slot, 0.0f, (float)quav::itSpace });
            // The switch is remembered only if it was off, so the put-back does not turn off one
            // that was already on.
            if (! p.insertOn[index].load())
                remember ({ XyFxChange::trackInsertOn, track, slot, 0.0f, 1.0f });
            p.ensureFxEngine ((int)index, quav::itSpace);
            p.insert[index].store (quav::itSpace);
            p.insertOn[index].store (true);
            notes.add ("FX " + juce::String (slot + 1) + " SPACE");
            return;
        }
    }

    // Slice targets need slices: a sliceless track with a sample gets sixteen grid slices.
    // Not remembered: slicing is not put back.
    void trackSlices (int track)
    {
        bool sliced = false;
        {
            // Held from the check through rebuildSlices, so the sample cannot be swapped in
            // between by code that takes the same lock. The note is added after the lock is
            // released.
            const juce::ScopedLock lock (p.sampleLock);
            auto& s = p.trackSamples[(size_t)track];
            if ((! s.sliceMap || s.sliceStarts.empty()) && s.audio.getNumSamples() > 0)
            {
                s.sliceMap = true;
                s.sliceMode = quav::sliceGrid;
                p.rebuildSlices (track, true);
                sliced = true;
            }
        }
        if (sliced)
            notes.add ("16 GRID SLICES");
    }
};
} // namespace

// Returns a status line ending such as "  |  ADDED FILTER ON, ECHO LEVEL UP", or an empty string
// when all needed switches were already on.
juce::String QUAVAudioProcessorEditor::makeTargetsHeard (const std::vector<int>& ids, int track)
{
    HearingPass pass { audioProcessor, recordingXyFxChanges ? &xyEditList : nullptr, {} };
    for (const int id : ids)
    {
        // Master targets are handled before the track check, so they work even without a valid
        // track.
        if (id < 0)
        {
            pass.masterTarget (id);
            continue;
        }
        if (! quav::validTrack (track))
            continue;
        pass.trackSwitches (id, track);
        // Asked after trackSwitches and anew for each id, so whatever has been switched on up to
        // this point already counts.
        if (inRange (id, quav::tpSpacePre, quav::tpSpaceHigh) && inactiveTargetReason (id, track).isNotEmpty())
            pass.trackSpace (track);
        if (inRange (id, quav::tpSliceRandom, quav::tpSliceGap))
            pass.trackSlices (track);
        // The sends feed the shared echo and space effects, so a send target is silent while that
        // effect's level is.
        if (id == quav::tpSendEcho)
            pass.raiseLevel (true);
        else if (id == quav::tpSendSpace)
            pass.raiseLevel (false);
    }

    if (pass.notes.isEmpty())
        return {};
    refreshAll();
    return "  |  ADDED " + pass.notes.joinIntoString (", ");
}

// Puts back the remembered switches and returns how many were really changed. In the loop,
// `continue` skips a record uncounted, while `break` leaves the switch and reaches the counter.
int QUAVAudioProcessorEditor::restoreXyFx()
{
    auto& p = audioProcessor;
    const auto& list = xyEditList;
    int count = 0;

    // A track of -1 marks a master record.
    const auto typeNow = [&] (const XyFxChange& r)
    {
        return r.track < 0 ? p.masterFxType[(size_t)r.slot].load()
                           : p.insert[(size_t)quav::insertSlotIndex (r.track, r.slot)].load();
    };
    // An on switch stays when the user chose another effect in its slot since.
    const auto typeChangedSince = [&] (const XyFxChange& on, int typeKind)
    {
        // Looks for the type record of the same track and slot. If there is none, the effect was
        // already there and the flag comparison alone decides.
        for (const auto& r : list)
            if (r.kind == typeKind && r.track == on.track && r.slot == on.slot && (float)typeNow (r) != r.after)
                return true;
        return false;
    };

    // Goes backwards so an on switch is handled before the type of its slot. Forwards, the type
    // would already be back at its old value, typeChangedSince would take that for the user's
    // choice, and the switch would stay on.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        const auto& r = *it;
        // Records keep all values as floats, so switches are read back against 0.5 and types are
        // cast and clamped.
        const bool afterOn = r.after > 0.5f, beforeOn = r.before > 0.5f;
        const int beforeType = juce::jlimit (0, quav::itCount - 1, (int)r.before);
        switch (r.kind)
        {
            case XyFxChange::masterInsertType:
            case XyFxChange::trackInsertType:
                // The user has picked another effect since, so that choice stays.
                if ((float)typeNow (r) != r.after)
                    continue;
                if (r.track < 0)
                {
                    p.ensureMasterFxEngine (r.slot, beforeType);
                    p.masterFxType[(size_t)r.slot].store (beforeType);
                }
                else
                {
                    const int index = quav::insertSlotIndex (r.track, r.slot);
                    p.ensureFxEngine (index, beforeType);
                    p.insert[(size_t)index].store (beforeType);
                }
                break;
            case XyFxChange::masterInsertOn:
            case XyFxChange::trackInsertOn:
            {
                const bool master = r.kind == XyFxChange::masterInsertOn;
                if (typeChangedSince (r, master ? XyFxChange::masterInsertType : XyFxChange::trackInsertType))
                    continue;
                auto& flag =
                    master ? p.masterFxOn[(size_t)r.slot] : p.insertOn[(size_t)quav::insertSlotIndex (r.track, r.slot)];
                if (flag.load() != afterOn)
                    continue;
                flag.store (beforeOn);
                break;
            }
            case XyFxChange::trackFilterOn:
            case XyFxChange::trackGrainOn:
            {
                if (! quav::validTrack (r.track))
                    continue;
                const bool filter = r.kind == XyFxChange::trackFilterOn;
                auto& flag = filter ? p.filterOn[(size_t)r.track] : p.grainOn[(size_t)r.track];
                if (flag.load() != afterOn)
                    continue;
                flag.store (beforeOn);
                if (filter)
                    p.requestTrackFilterClear (r.track);
                break;
            }
            case XyFxChange::echoLevel:
            case XyFxChange::spaceLevel:
            {
                auto fx = p.getFxSettings();
                float& level = r.kind == XyFxChange::echoLevel ? fx.echoLevel : fx.spaceLevel;
                // A level raised from 0 to 0.8 goes back to 0 if it still reads 0.8 within the
                // tolerance; one moved to 0.5 stays.
                if (std::abs (level - r.after) >= kLevelTolerance)
                    continue;
                level = r.before;
                p.setFxSettings (fx);
                break;
            }
            default: continue;
        }
        ++count;
    }

    // Cleared as a whole, skipped records included, so a setting the user took over is not touched
    // by a later put-back.
    xyEditList.clear();
    if (count > 0)
    {
        refreshAll();
        refreshFxInserts();
    }
    return count;
}

// The put-back comes first: it empties the list, and the new pass then remembers the user's own
// settings as the values before, not those left by the previous targets.
juce::String QUAVAudioProcessorEditor::prepareXyTargets()
{
    restoreXyFx();
    recordingXyFxChanges = true;
    const auto note = makeTargetsHeard (quav::xy::xyTargetsInUse (xyEditPad), xyPadTrack());
    recordingXyFxChanges = false;
    // A history step is added only if the pass switched something on.
    if (note.isNotEmpty())
    {
        refreshFxInserts();
        pushHistory();
    }
    return note;
}

// Reports only the first silent target, in the order of the ids, so the status line stays short.
juce::String QUAVAudioProcessorEditor::unheardTargetNote (const std::vector<int>& ids, int track)
{
    for (const int id : ids)
        if (const auto reason = inactiveTargetReason (id, track); reason.isNotEmpty())
            return "  |  " + reason + ": " + quav::xy::xyTargetName (id) + " is not heard yet";
    return {};
}
