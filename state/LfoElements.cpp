/*
 * Writes a track's LFOs as LFO elements with SLOT children, and reads them back from those or from
 * the older MOD elements. Reading starts from defaults, takes the LFO children first, and turns to
 * MOD only when no LFO child was accepted, so the two forms are never mixed. Children are placed
 * by their index attribute and not by their order. The tables translate the older numbering of
 * shapes and destinations into today's waves, parameters and depths.
 */
#include "StateElements.h"

#include "StateEncoding.h"

#include "processor/ParamTables.h"

namespace quav::state
{
namespace
{
// The older MOD element's shapes, in its numbering: the wave each becomes.
constexpr int kOlderShapeCount = 8;
// Indexed by older shape: shape 0 becomes wave 1, shape 4 becomes wave 6, and the envelope shape 6
// becomes wave 5.
constexpr int kOlderShapeWave[kOlderShapeCount] = { 1, 0, 3, 2, 6, 7, 5, 8 };
// Older shape 6 was a one-shot envelope: it becomes a wave with its own trigger mode.
constexpr int kOlderEnvelopeShape = 6;
constexpr int kOlderEnvelopeTrigger = 3;

struct OlderDestination
{
    int param;
    float depthScale;
};

// Older destinations 1..10 (index 0 unused) and how their depth maps to the new slot.
constexpr int kOlderDestinationMax = 10;
// The row number is the older destination, so the order of rows is part of the stored format.
// Destination 1 with depth 0.5 becomes tpCutoff with depth 0.5 * 0.4 = 0.2.
constexpr OlderDestination kOlderDestinations[kOlderDestinationMax + 1] = {
    { -1, 0.0f },           { tpCutoff, 0.4f },     { tpReso, 0.4f },       { tpVolume, 0.67f },
    { tpPan, 0.5f },        { tpPitch, 0.25f },     { tpGrainPos, 0.5f },   { tpGrainSize, 0.3f },
    { tpGrainSpray, 1.0f }, { tpGrainMix, 1.0f },   { tpQuavScan, 0.5f },
};

// Serves LFO, SLOT and MOD children alike. True means the index lies in 0 to count - 1 and may be
// used as a subscript; on false the callers skip the child.
bool readLfoIndex (const juce::XmlElement& element, int count, int& index)
{
    if (! element.hasAttribute ("index"))
        return false;
    index = readIntAttribute (element, "index", -1);
    return index >= 0 && index < count;
}

void readLfoChild (const juce::XmlElement& child, LfoSettings& lfo)
{
    // A later child with the same index replaces the whole record.
    const LfoSettings defaults;
    lfo = defaults;
    lfo.wave = readIntAttribute (child, "wave", defaults.wave);
    lfo.trig = readIntAttribute (child, "trig", defaults.trig);
    lfo.sync = readFlagAttribute (child, "sync", defaults.sync);
    lfo.division = readIntAttribute (child, "division", defaults.division);
    lfo.rate = readFloatAttribute (child, "rate", defaults.rate);
    lfo.start = readFloatAttribute (child, "start", defaults.start);
    lfo.fade = readFloatAttribute (child, "fade", defaults.fade);
    lfo.follower = readIntAttribute (child, "follower", defaults.follower);
    lfo.on = readFlagAttribute (child, "on", defaults.on);

    // A list shorter than kLfoDesignPoints leaves the remaining points at their defaults, and
    // surplus values are ignored.
    const auto points = splitList (child.getStringAttribute ("design"), ',');
    const int n = juce::jmin (points.size(), kLfoDesignPoints);
    for (int i = 0; i < n; ++i)
        lfo.design[static_cast<size_t> (i)] = readFloat (points[i]);

    // Destinations without an accepted SLOT keep their defaults; of two SLOTs with the same index,
    // the later one wins.
    for (const auto* slot : child.getChildIterator())
    {
        int d = -1;
        if (! tagNameIs (*slot, "SLOT") || ! readLfoIndex (*slot, kLfoDestinations, d))
            continue;
        lfo.param[static_cast<size_t> (d)] = readIntAttribute (*slot, "param", -1);
        lfo.depth[static_cast<size_t> (d)] = readFloatAttribute (*slot, "depth", 0.0f);
    }
}

// Sets only what a MOD element carries. Start, fade, on, the design and the slots after the first
// stay as parseLfoElements reset them.
void readOlderModChild (const juce::XmlElement& child, LfoSettings& lfo)
{
    const LfoSettings defaults;
    const int shape = readIntAttribute (child, "shape", 0);
    // The clamp keeps the subscript inside the table: shape 12 is read as 7 and gives wave 8, a
    // negative one is read as 0 and gives wave 1.
    lfo.wave = kOlderShapeWave[clampInt (shape, 0, kOlderShapeCount - 1)];
    if (shape == kOlderEnvelopeShape)
        lfo.trig = kOlderEnvelopeTrigger;
    else
        lfo.trig = readFlagAttribute (child, "retrigger", false) ? 1 : 0;

    lfo.sync = readFlagAttribute (child, "sync", defaults.sync);
    lfo.division = readIntAttribute (child, "division", defaults.division);
    lfo.rate = readFloatAttribute (child, "rate", defaults.rate);
    lfo.follower = readIntAttribute (child, "follower", defaults.follower);

    const int destination = readIntAttribute (child, "destination", 0);
    // Destination 0 or below leaves the first slot at its default. One above 10 is taken as 10:
    // destination 15 with depth 0.8 becomes tpQuavScan with depth 0.4.
    if (destination >= 1)
    {
        const auto& row = kOlderDestinations[juce::jmin (destination, kOlderDestinationMax)];
        lfo.param[0] = row.param;
        lfo.depth[0] = readFloatAttribute (child, "depth", 0.0f) * row.depthScale;
    }
}
} // namespace

// Each LFO and slot is written even when it holds defaults, so a state written here is read back
// through the LFO pass and never through MOD.
void appendLfoElements (juce::XmlElement& parent, const LfoTriple& lfos)
{
    for (int l = 0; l < kLfosPerTrack; ++l)
    {
        const auto& lfo = lfos[static_cast<size_t> (l)];
        auto* el = parent.createNewChildElement ("LFO");
        writeInt (*el, "index", l);
        writeInt (*el, "wave", lfo.wave);
        writeInt (*el, "trig", lfo.trig);
        writeFlag (*el, "sync", lfo.sync);
        writeInt (*el, "division", lfo.division);
        writeReal (*el, "rate", lfo.rate);
        writeReal (*el, "start", lfo.start);
        writeReal (*el, "fade", lfo.fade);
        writeInt (*el, "follower", lfo.follower);
        writeFlag (*el, "on", lfo.on);
        el->setAttribute ("design", formatFixedList (lfo.design, 4));

        for (int d = 0; d < kLfoDestinations; ++d)
        {
            auto* slot = el->createNewChildElement ("SLOT");
            writeInt (*slot, "index", d);
            writeInt (*slot, "param", lfo.param[static_cast<size_t> (d)]);
            writeReal (*slot, "depth", lfo.depth[static_cast<size_t> (d)]);
        }
    }
}

void parseLfoElements (const juce::XmlElement& element, LfoTriple& lfos)
{
    // Clears what the caller's array held before, so an LFO the element does not mention ends at
    // its defaults.
    lfos.fill (LfoSettings {});

    bool acceptedLfo = false;
    for (const auto* child : element.getChildIterator())
    {
        int index = -1;
        if (! tagNameIs (*child, "LFO") || ! readLfoIndex (*child, kLfosPerTrack, index))
            continue;
        readLfoChild (*child, lfos[static_cast<size_t> (index)]);
        // Set only after the index was accepted: an LFO child with a missing or out-of-range index
        // does not keep the MOD children from being read.
        acceptedLfo = true;
    }
    if (acceptedLfo)
        return;

    for (const auto* child : element.getChildIterator())
    {
        int index = -1;
        if (! tagNameIs (*child, "MOD") || ! readLfoIndex (*child, kLfosPerTrack, index))
            continue;
        readOlderModChild (*child, lfos[static_cast<size_t> (index)]);
    }
}
} // namespace quav::state
