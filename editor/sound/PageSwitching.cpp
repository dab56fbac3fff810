#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

// Which controls the lower half of the panel shows. Every control of every page is a child
// of the editor for its whole life; switching pages only changes which are visible, so a
// page keeps what it showed while hidden. showPage holds no state of its own.

namespace
{
constexpr juce::uint32 kLitTab = 0xffc8db45, kDarkTab = 0xff2d2c28, kLitTabText = 0xff242320, kDarkTabText = 0xffe6e4dd;
constexpr float kEqKnobsOff = 0.45f;
constexpr int kAnalyserNone = -2, kAnalyserMaster = -1;
constexpr int kMasterEqModule = 2;
const juce::Rectangle<int> kTrackStripArea { 22, 420, 0, 22 }; // width: the editor's less 44

void showAll (std::initializer_list<juce::Component*> controls, bool visible)
{
    for (auto* c : controls)
        c->setVisible (visible);
}

template <typename Array> void showEach (Array& controls, bool visible)
{
    for (auto& c : controls)
        c.setVisible (visible);
}

// The track EQ knobs (TrackParam order from EQ LOW FREQ) that each band shows.
bool eqKnobInBand (int knob, int band)
{
    switch (band)
    {
        case 0: return knob == 14;
        case 1: return knob == 0 || knob == 1 || knob == 8;
        case 2: return knob == 2 || knob == 3 || knob == 9;
        case 3: return knob == 4 || knob == 5 || knob == 10;
        case 4: return knob == 6 || knob == 7 || knob == 11;
        case 5: return knob == 16;
        default: return false;
    }
}
} // namespace

void QUAVAudioProcessorEditor::showPage()
{
    using namespace quav;
    const int page = currentPage;
    const bool sample = page == pageSample, master = page == pageMaster;

    showAll ({ &euclidPulsesKnob, &euclidRotateKnob, &generateButton, &euclidAccentsKnob, &accentRotateKnob,
               &mutateAmountKnob, &mutateButton, &mutateAmountLabel },
             page == pageGen);
    showEach (genLabels, page == pageGen);
    showEach (mutateTicks, page == pageGen);

    showAll ({ &revButton,
               &loopButton,
               &stopButton,
               &shiftButton,
               &scatterButton,
               &onceButton,
               &smoothButton,
               &chokeKey,
               &sampleInButton,
               &liveInButton,
               &poolKnob,
               &poolPickKey,
               &warpKey,
               &warpHalfKey,
               &warpDoubleKey,
               &warpBeatsKey,
               &warpInfoLabel,
               &snapButton,
               &previousTransientButton,
               &nextTransientButton },
             sample);
    bleedKey.setVisible (sample || page == pageSlicer);

    showAll ({ &swingSlider, &accentSlider, &gainBarSlider, &pitchBarSlider, &lengthSlider, &lengthDownButton,
               &lengthUpButton, &quantKey, &randomButton, &resetButton, &nudgeLeftButton, &nudgeRightButton },
             ! master);
    lengthLabel.setVisible (true);
    repaintPanelArea (kTrackStripArea.withWidth (getWidth() - 44));

    // The step-write row is on every page; the modes that borrow the SAMPLE page's keys end.
    showAll ({ &probabilitySlider, &probButton, &microSlider, &microButton, &ratchetSlider, &ratchButton }, true);
    showAll ({ &lockButton, &windowButton, &clearButton, &sliceButton, &textureCaptions[4] }, false);
    sliceLockMode = false;

    showAll ({ &fineKnob, &fineLabel, &ampAttackSlider, &ampDecaySlider, &ampSustainSlider, &ampReleaseSlider,
               &soundCaptions[4], &soundCaptions[5], &soundCaptions[6], &soundCaptions[7], &soundCaptions[8],
               &sampleGainSlider, &sampleGainLabel, &startSlider, &startLabel },
             sample);
    const bool filter = page == pageFilter;
    showAll ({ &filterButton, &cutoffSlider, &resoSlider, &driveSlider, &soundCaptions[0], &soundCaptions[1],
               &soundCaptions[2], &soundCaptions[3], &filterEnvAmountSlider, &filterAttackSlider, &filterDecaySlider,
               &filterSustainSlider, &filterReleaseSlider },
             filter);
    showEach (filterKindKeys, filter);
    showEach (filterEnvCaptions, filter);

    // The placements that depend on the page (BLEED under the slicer's PLAY key) and the
    // signal summary, hidden on MASTER together with the INFO box.
    eqShowsMaster = master;
    resized();

    showEqControls();

    showAll ({ &sliceModeButton, &sliceCountButton, &fillStepsButton, &slicePlayButton, &placeButton, &sliceRandomKnob,
               &sliceReverseKnob, &sliceGapKnob, &slicerLabel },
             page == pageSlicer);
    showEach (sliceCaptions, page == pageSlicer);

    const bool texture = page == pageTexture;
    showAll ({ &grainButton, &grainSizeSlider, &grainPositionSlider, &grainSpraySlider, &grainMixSlider,
               &grainDensitySlider, &grainPitchSlider, &grainStereoSlider, &textureCaptions[0], &textureCaptions[1],
               &textureCaptions[2], &textureCaptions[3] },
             texture);
    showEach (grainCaptions, texture);

    const bool xy = page == pageXy;
    showEach (xyPageKeys, xy);
    showAll ({ &driveKey, &driveShapeKey, &driveRateKey, &xySizeSlider, &masterPadKey }, xy);
    showEach (cornerPolarityKeys, xy && xyEditPad.mode);

    const auto lit = lookAndFeel.skinColour (juce::Colour (kLitTab), false);
    for (int p = 0; p < kNumEditorPages; ++p)
    {
        auto& tab = pageTab (p);
        setSkinnedColour (tab, juce::TextButton::buttonColourId, p == page ? kLitTab : kDarkTab);
        // Read back: where a skin makes lit and dark alike, every tab reads as lit.
        const bool readsLit = tab.findColour (juce::TextButton::buttonColourId) == lit;
        setSkinnedColour (tab, juce::TextButton::textColourOffId, readsLit ? kLitTabText : kDarkTabText);
    }

    refreshChokeButton();
    refreshPoolPickButton();
    refreshWarpButton();
    refreshLiveInButton();
    refreshQuantButton();
    refreshStepTooltips();
    refreshLfoPanel();
    refreshFxInserts();
}

void QUAVAudioProcessorEditor::showEqControls()
{
    using namespace quav;
    const int page = currentPage;
    const bool master = page == pageMaster, eqOrMaster = page == pageEq || master;
    const int band = juce::jlimit (0, 5, eqSelectedBand);
    for (int k = 0; k < kEqValues; ++k)
    {
        const bool inBand = eqOrMaster && eqKnobInBand (k, band);
        eqKnobs[(size_t)k].setVisible (inBand && ! eqShowsMaster);
        masterEqKnobs[(size_t)k].setVisible (inBand && eqShowsMaster);
    }
    showEach (eqBandKeys, eqOrMaster);
    showAll ({ &eqFlatKey, &eqOnKey, &eqLabels[0], &eqLabels[1] }, eqOrMaster);
    showAll ({ &eqLabels[2], &eqLabels[3] }, eqOrMaster && eqSelectedBand >= 1 && eqSelectedBand <= 4);
    const bool shapeShown = eqOrMaster && eqSelectedBand != 2 && eqSelectedBand != 3;
    showAll ({ &eqLabels[4], &eqShapeKey }, shapeShown);

    const bool eqOn = eqShowsMaster
                          ? audioProcessor.getFxSettings().moduleOn[kMasterEqModule]
                          : trackSelected() && audioProcessor.moduleOn[(size_t)(selectedTrack * kTrackModules)].load();
    eqOnKey.setToggleState (eqOn, juce::dontSendNotification);
    styleOnOffKey (eqOnKey, eqOn);
    for (auto& knob : eqShowsMaster ? masterEqKnobs : eqKnobs)
        knob.setAlpha (eqOn ? 1.0f : kEqKnobsOff);

    // The analyser feeds only the EQ pages; with no track selected no track is fed.
    int analysed = kAnalyserNone;
    if (master)
        analysed = kAnalyserMaster;
    else if (page == pageEq && trackSelected())
        analysed = selectedTrack;
    audioProcessor.analyserTrack.store (analysed);
}
