#include "editor/shell/FacePicture.h"

#include <cstring>

namespace quav::painting
{
void FacePicture::clear()
{
    picture = {};
    shown = {};
    madeFrom = {};
    pictureArea = {};
}

bool FacePicture::usable (juce::Graphics& g, const juce::Image& face, juce::Rectangle<int> panelSize,
                          juce::Rectangle<int> area)
{
    return face.isValid() && face.getFormat() == juce::Image::RGB && face.getBounds() == panelSize &&
           ! area.isEmpty() && face.getBounds().contains (area) &&
           g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
}

bool FacePicture::holds (const juce::Image& face, juce::Rectangle<int> area, const Key& key) const
{
    return picture.isValid() && madeFrom.getPixelData() == face.getPixelData() && pictureArea == area && madeKey == key;
}

std::unique_ptr<juce::Graphics> FacePicture::remake (const juce::Image& face, juce::Rectangle<int> area, const Key& key)
{
    madeFrom = face;
    pictureArea = area;
    madeKey = key;
    // Where the area lies in the picture.
    const auto inPicture = inPanelCoordinates ? area : area.withZeroOrigin();
    const int width = inPicture.getRight(), height = inPicture.getBottom();
    if (! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height)
        picture = juce::Image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData from (face, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image::BitmapData to (picture, inPicture.getX(), inPicture.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::writeOnly);
        const auto rowBytes = (size_t)area.getWidth() * (size_t)from.pixelStride;
        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), rowBytes);
    }
    // Made once here, not on every paint: a clipped image is a new object.
    shown = inPanelCoordinates ? picture.getClippedImage (inPicture) : picture;
    auto g = std::make_unique<juce::Graphics> (picture);
    if (inPanelCoordinates)
        g->reduceClipRegion (inPicture);
    else
        // Whole-pixel moves keep every shape's sub-pixel position, so its edges are filled
        // as they are on the panel (curves aside, see the constructor).
        g->setOrigin (-area.getX(), -area.getY());
    return g;
}

void FacePicture::blit (juce::Graphics& g) const
{
    // An image takes the opacity of the colour last set; this one is drawn whole.
    g.setOpacity (1.0f);
    g.drawImageAt (shown, pictureArea.getX(), pictureArea.getY());
}
} // namespace quav::painting
