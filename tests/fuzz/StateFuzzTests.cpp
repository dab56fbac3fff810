// Guards the state reader against hostile input: truncated blobs, flipped bytes and
// attribute values replaced by junk (huge, negative, non-numeric, non-finite, empty lists)
// must neither crash nor, under the ASan/UBSan build, trip a sanitizer, and must never
// leave a non-finite number in a field the sound reads.
#include "StateTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kTruncations = 500;
constexpr int kByteMutations = 1000;
constexpr int kValueMutations = 1000;

const char* const kJunk[] = { "",      "nan",       "-nan",     "inf",        "-inf",          "1e39",
                              "-1e39", "2147483648", "-99999999999", "x",     ",,,,",          ";;:;:",
                              "-1",    "65",        "0:0:0",    "1:1:1:B",    "3:5,70:2,-1:4", "1.5e-45",
                              "B",     "0,nan,inf", "\xc3\xa9", "9999:9999;-1:-1;0:62:1e30" };

void expectFinite (const QUAVAudioProcessor& p)
{
    const auto finite = [] (const auto& field)
    {
        for (const auto& v : field)
            if (! std::isfinite (v.load()))
                return false;
        return true;
    };
    EXPECT_TRUE (finite (p.volume) && finite (p.pan) && finite (p.filterCutoff) && finite (p.fx) && finite (p.eq));
    EXPECT_TRUE (finite (p.pitchLocks) && finite (p.probabilities) && finite (p.microtiming) && finite (p.holds));
    EXPECT_TRUE (finite (p.laneValues) && finite (p.globalLaneValues) && finite (p.lockValue) && finite (p.slicePitch));
    EXPECT_TRUE (finite (p.masterEq) && finite (p.masterFx) && finite (p.lfoFreeRate) && finite (p.lfoDesign));
    EXPECT_TRUE (std::isfinite (p.standaloneBpm.load()) && std::isfinite (p.quantize.load()));
    for (const auto& ts : p.trackSamples)
    {
        EXPECT_TRUE (std::isfinite (ts.quavStart) && std::isfinite (ts.quavEnd));
        for (const float s : ts.sliceStarts)
            EXPECT_TRUE (std::isfinite (s));
    }
}

// Every element of the tree, in document order.
void collect (juce::XmlElement& el, std::vector<juce::XmlElement*>& out)
{
    out.push_back (&el);
    for (auto* c : el.getChildIterator())
        collect (*c, out);
}
} // namespace

TEST (StateFuzz, TruncatedAndMutatedBlobsNeverCrash)
{
    TempFolder temp;
    QUAVAudioProcessor source;
    fillBusyState (source, temp);
    const auto blob = blobOf (source);
    const auto size = static_cast<int> (blob.getSize());
    const auto* bytes = static_cast<const char*> (blob.getData());

    QUAVAudioProcessor p;
    juce::Random random (0x5155);

    for (int i = 0; i < kTruncations; ++i)
    {
        const int cut = i < 64 ? i : random.nextInt (size);
        p.setStateInformation (bytes, cut);
    }

    for (int i = 0; i < kByteMutations; ++i)
    {
        juce::MemoryBlock copy (blob);
        auto* b = static_cast<char*> (copy.getData());
        const int flips = 1 + random.nextInt (8);
        for (int f = 0; f < flips; ++f)
        {
            // Mostly inside the XML text, sometimes in the header.
            const int at = random.nextInt (10) == 0 ? random.nextInt (8) : 8 + random.nextInt (size - 8);
            b[at] = static_cast<char> (random.nextInt (256));
        }
        p.setStateInformation (copy.getData(), static_cast<int> (copy.getSize()));
    }
    expectFinite (p);

    // Structured mutations reach the value readers, which flipped bytes mostly cannot.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), size);
    ASSERT_NE (xml, nullptr);
    for (int i = 0; i < kValueMutations; ++i)
    {
        juce::XmlElement copy (*xml);
        std::vector<juce::XmlElement*> elements;
        collect (copy, elements);
        const int edits = 1 + random.nextInt (6);
        for (int e = 0; e < edits; ++e)
        {
            auto* el = elements[static_cast<size_t> (random.nextInt (static_cast<int> (elements.size())))];
            if (el->getNumAttributes() == 0)
                continue;
            const auto name = el->getAttributeName (random.nextInt (el->getNumAttributes()));
            el->setAttribute (name, kJunk[random.nextInt (static_cast<int> (std::size (kJunk)))]);
        }
        load (p, copy);
        if (i % 100 == 0)
            expectFinite (p);
    }
    expectFinite (p);

    // The processor is still whole: the real state loads and saves back identically.
    load (p, blob);
    EXPECT_TRUE (blobOf (p) == blob);
}
