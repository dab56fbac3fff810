#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "random/MasterRoll.h"

#include <cmath>

// A roll of the RANDOM dock: the chosen tracks and the master re-drawn from one generator,
// kept as the RANDOM side of RANDOM MIX, recorded as one undo step and then shown.

void QUAVAudioProcessorEditor::rollRandom (bool allTracks, const quav::RandomParts& parts, bool master, float amount)
{
    auto before = std::make_unique<RandomMixSnapshot>();
    std::vector<int> rolled;
    {
        // The ORIGINAL, the roll of every chosen track and the RANDOM side are one scene's:
        // a scene the render recalls meanwhile comes before all of them or after them all.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        ensureOriginal();
        takeRandomSnapshot (*before);

        juce::Random random = makeRollRandom ? makeRollRandom() : juce::Random();
        for (int t = 0; t < quav::kNumTracks; ++t)
        {
            const bool chosen = allTracks ? quav::randommix::trackInUse (audioProcessor, t) : t == selectedTrack;
            if (! chosen)
                continue;
            audioProcessor.randomiseTrack (t, parts, amount, random);
            rolled.push_back (t);
        }
        if (master)
        {
            auto fx = audioProcessor.getFxSettings();
            quav::randommix::rollMaster (fx, amount, random);
            audioProcessor.setFxSettings (fx);
        }
        storeRandomResult();
    }
    refreshAll();
    pushHistory();

    const int n = (int)rolled.size();
    const int p = (int)std::lround (amount * 100.0f);
    showStatusLine ("RANDOM  |  " + juce::String (n) + (n == 1 ? " TRACK" : " TRACKS") + (master ? " + MASTER" : "") +
                    "  |  " + juce::String (p) + "%  |  ROLL AGAIN, UNDO OR ORIGINAL");
    describeRoll (*before, *randomMixSnapshots[quav::randommix::randomSide], rolled, master);
    before.reset();
    saveRandomDockSettings();
}
