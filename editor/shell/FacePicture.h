#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace quav::painting
{
// A part of the panel's cached face with what lies still on it (frames, grids, captions, an
// envelope that only changes with its sample), kept as one opaque picture. Drawing the
// translucent layers over the face costs a blend per pixel on every paint; copying the
// finished pixels costs a row copy. The picture is made by copying the face's pixels of the
// area and drawing the layers over them exactly as the panel would, so it is the panel's
// own pixels while the face image, the area and the key stay the same. The key holds every
// value the layers' pixels depend on. Message thread only.
class FacePicture
{
public:
    using Key = std::array<std::int64_t, 12>;

    // With `panelCoordinates` the picture reaches from the panel's corner to the area's far
    // corner and its layers are drawn at their panel coordinates, not moved to the area's
    // corner: curves are flattened a hair differently at other coordinates, which shows in
    // a pixel or two of a rounded frame. The rest of the picture is never filled or shown.
    explicit FacePicture (bool panelCoordinates = false)
        : inPanelCoordinates (panelCoordinates)
    {
    }

    // Draws `area` (panel coordinates) from the picture, made again first with `paint`
    // (drawing in panel coordinates) when the face, the area or the key changed. Returns
    // false, drawing nothing, where the picture would not be pixel for pixel the panel: the
    // context draws at other than one device pixel per panel pixel, or the face is not the
    // panel's size (`panelSize`). The caller then paints the layers itself.
    template <typename Paint>
    bool draw (juce::Graphics& g, const juce::Image& face, juce::Rectangle<int> panelSize, juce::Rectangle<int> area,
               const Key& key, Paint&& paint)
    {
        if (! usable (g, face, panelSize, area))
            return false;
        if (! holds (face, area, key))
        {
            auto pictureGraphics = remake (face, area, key);
            paint (*pictureGraphics);
        }
        blit (g);
        return true;
    }

    // Forgets the picture (and the face it was made from).
    void clear();

    // Whether a picture is kept now (a test sees it made and dropped).
    bool isMade() const noexcept { return picture.isValid(); }

private:
    static bool usable (juce::Graphics&, const juce::Image& face, juce::Rectangle<int> panelSize,
                        juce::Rectangle<int> area);
    bool holds (const juce::Image& face, juce::Rectangle<int> area, const Key& key) const;
    std::unique_ptr<juce::Graphics> remake (const juce::Image& face, juce::Rectangle<int> area, const Key& key);
    void blit (juce::Graphics&) const;

    // The face is held, not only compared: while held its pixels cannot be freed and a new
    // face made at the same address, so "same pixel data" means "same face".
    juce::Image picture, shown, madeFrom;
    juce::Rectangle<int> pictureArea;
    Key madeKey {};
    bool inPanelCoordinates = false;
};
} // namespace quav::painting
