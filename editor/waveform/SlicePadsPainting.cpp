/*
 * Draws the pads from the current state at each paint and changes none of it. The slice count
 * decides the grid, then each pad is painted from back to front: face, waveform, number, pitch,
 * steps and edge. Slice starts are fractions of the sample's length, which is how they are matched
 * to the overview's peaks, and the flash level of a slice tints several of these layers.
 */
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "processor/PluginProcessor.h"

// The SLICER page's pads: one per slice of the selected track (up to 32, sixteen to a row),
// each with a miniature of its part of the waveform, its number, its pitch offset, the
// steps that play it and a flash while it sounds.

namespace
{
constexpr int kAreaX = 28, kAreaY = 552, kAreaW = 1080, kAreaH = 80;
constexpr juce::uint32 kPadLight = 0xffe6e4dd, kLabel = 0xff9e9c94, kLime = 0xffc8db45, kOrange = 0xffe55c2b,
                       kDimEdge = 0xff3e3d38;
const juce::Colour kPadFace (0xff242522);

// "1 5 9 13", or "1 5 9 +3" when more than four steps play the slice.
juce::String stepList (const juce::Array<int>& steps)
{
    juce::StringArray words;
    // Five steps read as "1 5 9 +2", so the rest is never a lone "+1", which would take the room
    // of the step itself.
    const int shown = steps.size() <= 4 ? steps.size() : 3;
    for (int i = 0; i < shown; ++i)
        words.add (juce::String (steps[i]));
    auto list = words.joinIntoString (" ");
    if (steps.size() > 4)
        list << " +" << juce::String (steps.size() - 3);
    return list;
}
} // namespace

void QUAVAudioProcessorEditor::paintSlicePads (juce::Graphics& g)
{
    const int t = selectedTrack;
    const bool hasTrack = trackSelected();
    const auto control = [this] (juce::uint32 c) { return lookAndFeel.skinColour (juce::Colour (c), false); };
    auto starts = hasTrack ? audioProcessor.getSliceStarts (t) : std::vector<float>();
    // The cap keeps the pitch index below inside this track's kMaxSlices entries.
    const int n = std::min ((int)starts.size(), quav::kMaxSlices);
    if (n == 0)
    {
        g.setColour (kPadFace);
        g.fillRect (kAreaX, kAreaY, kAreaW, kAreaH);
        g.setColour (control (kLabel));
        g.setFont (quav::panelFont (11.0f, true));
        g.drawText (
            "NO SLICES YET  |  press MODE (GRID, TRANSIENT or FREE), or double-click the waveform below to cut a slice",
            juce::Rectangle<int> (kAreaX, kAreaY, kAreaW, kAreaH), juce::Justification::centred, true);
        return;
    }

    // Rows round up: 20 slices give 16 columns and 2 rows.
    const int cols = juce::jlimit (1, 16, n), rows = (n + cols - 1) / cols;
    // 1084 and 84 are the area plus one gap of 4, since the last pad needs no gap after it. With
    // 16 columns and 2 rows a pad is 63 by 38, with 8 slices in one row 131 by 80.
    const int pw = (1084 - 4 * cols) / cols, ph = (84 - 4 * rows) / rows;
    const int length = shownSequenceLength();
    const float end = audioProcessor.getQuavEnd (t);
    const auto& peaks = waveformOverview.peaks;
    const int m = (int)peaks.size();
    const bool chosenHere = dragState.placeTrack == t;

    for (int j = 0; j < n; ++j)
    {
        const int x = (j % cols) * (pw + 4) + kAreaX, y = (j / cols) * (ph + 4) + kAreaY;
        const float f = sliceFlash[(size_t)j];
        // The last slice has no successor, so the track's end value closes it.
        const float start = starts[(size_t)j], next = j + 1 < n ? starts[(size_t)j + 1] : end;
        g.setColour (kPadFace.interpolatedWith (control (kOrange), f * 0.55f));
        g.fillRect (x, y, pw, ph);

        // Without peaks, or with an empty slice, the pad still gets its number and edge.
        if (m > 0 && next > start)
        {
            const int k0 = juce::jlimit (0, m - 1, (int)(start * (float)m));
            // k1 is exclusive: with 2048 peaks, a slice from 0.25 to 0.5 covers 512 to 1024. It is
            // at least k0 + 1, because k0 stops at m - 1, so the division for colW never meets a
            // zero.
            const int k1 = std::min (m, std::max (k0 + 1, (int)(next * (float)m) + 1));
            // Bars are scaled to the slice's own highest peak, so quiet slices stay readable. The
            // floor of 0.05 avoids dividing by zero and keeps near silence small: a peak of 0.01
            // reaches a fifth of the full bar.
            float u = 0.05f;
            for (int k = k0; k < k1; ++k)
                u = std::max (u, peaks[(size_t)k]);
            // Alpha runs from 115 at rest to 242 at a flash of 1. The cast picks the 0 to 255
            // overload of withAlpha instead of the float one.
            g.setColour (control (kPadLight).withAlpha ((juce::uint8)juce::roundToInt ((f * 0.5f + 0.45f) * 255.0f)));
            const float cy = (float)ph / 2.0f + (float)y + 2.0f;
            const float colW = (float)(pw - 6) / (float)(k1 - k0);
            for (int k = k0; k < k1; ++k)
            {
                const float hk = std::min (peaks[(size_t)k] / u, 1.0f) * (float)ph * 0.32f;
                // With more peaks than pixels the bars overlap at 1 pixel wide instead of fading
                // away.
                g.fillRect (juce::Rectangle<float> ((float)(k - k0) * colW + (float)x + 3.0f, cy - hk,
                                                    std::max (1.0f, colW), 2.0f * hk));
            }
        }

        const juce::Rectangle<int> inner (x + 4, y + 2, pw - 8, std::max (0, ph - 4));
        g.setFont (quav::panelFont (ph > 40 ? 11.0f : 9.0f, true));
        g.setColour (f > 0.3f ? juce::Colours::white : control (kLime));
        g.drawText (juce::String (j + 1), inner, juce::Justification::topLeft, true);

        const int pitch = juce::roundToInt (audioProcessor.slicePitch[(size_t)(t * quav::kMaxSlices + j)].load());
        if (pitch != 0)
        {
            g.setColour (control (kOrange));
            g.drawText (pitch > 0 ? "+" + juce::String (pitch) : juce::String (pitch), inner,
                        juce::Justification::topRight, true);
        }

        juce::Array<int> steps;
        for (int s = 0; s < length; ++s)
        {
            const auto i = (size_t)quav::stepIndex (t, s);
            // Both tests are needed, as a step that is off can still hold a slice address.
            if (audioProcessor.pattern[i].load() && audioProcessor.sliceAddresses[i].load() == j)
                steps.add (s + 1);
        }
        if (ph > 30 && ! steps.isEmpty())
        {
            g.setFont (quav::panelFont (9.0f));
            g.setColour (control (kLabel));
            g.drawText (stepList (steps), inner, juce::Justification::bottomLeft, true);
        }

        // The slice picked for PLACE keeps its thicker frame even while it flashes.
        if (j == dragState.placeSlice && chosenHere)
        {
            g.setColour (control (kOrange));
            g.drawRect (x, y, pw, ph, 2);
        }
        else
        {
            // The limit of 255 keeps a flash above 1 from wrapping round in the 8-bit cast.
            g.setColour (f > 0.05f
                             ? control (kOrange).withAlpha ((juce::uint8)std::min (255, juce::roundToInt (f * 255.0f)))
                             : control (kDimEdge));
            g.drawRect (x, y, pw, ph, 1);
        }
    }
}
