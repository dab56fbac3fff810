#include "editor/PluginEditor.h"

#include "editor/refresh/SpectrumBands.h"
#include "processor/PluginProcessor.h"

// The refresh step that feeds the EQ graph's live spectrum while the EQ or MASTER page
// shows: the newest 2048 samples of the processor's analyser ring, one FFT, 200 smoothed
// bands. The ring is read without a lock; a sample overwritten during the copy disturbs one
// frame of a display. Every buffer is a member: a tick allocates nothing.

namespace
{
const juce::Rectangle<int> kEqPageGraph { 28, 540, 1080, 92 };
const juce::Rectangle<int> kMasterPageGraph { 600, 558, 508, 76 };

static_assert (quav::spectrum::kRingSize == quav::kAnalyserRingSize);
} // namespace

void QUAVAudioProcessorEditor::feedSpectrum()
{
    namespace sp = quav::spectrum;
    const bool master = currentPage == quav::pageMaster;
    if (currentPage != quav::pageEq && ! master)
        return;

    const auto position = (std::uint32_t)audioProcessor.analyserWrite.load (std::memory_order_acquire);
    sp::takeWindowedSamples (audioProcessor.analyserRing.data(), position, spectrumFftData);
    spectrumFft.performFrequencyOnlyForwardTransform (spectrumFftData.data());
    const double rate = audioProcessor.sampleRate.load();
    for (int band = 0; band < sp::kBands; ++band)
    {
        auto& level = spectrumLevels[(size_t)band];
        level = sp::smoothBand (level, sp::bandTargetDb (spectrumFftData, band, rate));
    }
    repaintPanelArea (master ? kMasterPageGraph : kEqPageGraph);
}
