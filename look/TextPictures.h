#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace quav::look
{
// Text drawn as juce::Graphics draws it, from a cached picture of its laid-out glyphs.
// Each glyph the renderer fills costs a copy of its outline table, a clip intersection and
// often a fresh outline when its cache is full; a panel repaint draws a few thousand glyphs
// in a few hundred strings that rarely change, so each string is rendered once into a
// transparent picture at its place and later paints copy the picture. The picture is keyed
// on everything its pixels depend on (text, font, colour, area, layout settings), so a
// cached string is the string it stands for. Where the context draws at other than one
// device pixel per panel pixel the text is drawn directly. After each call the context's
// colour and font are the given ones, as if the caller had set them and drawn the text.
// Message thread only.

// As Graphics::drawFittedText with `font` and `colour`. `shiftY` moves the text down by a
// fraction of a pixel as a translation of the context would (a key's caption rides its face).
void drawFittedText (juce::Graphics&, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<int> area, juce::Justification justification, int maximumLines,
                     float minimumHorizontalScale = 0.0f, float shiftY = 0.0f);

// As Graphics::drawText with `font` and `colour`.
void drawText (juce::Graphics&, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> area, juce::Justification justification, bool useEllipsesIfTooBig);

// The number of text pictures kept now, and a way to drop them all (a test starts clean).
size_t cachedTextPictures();
void clearTextPictures();

// With pictures off, every call draws its text directly (to compare the two ways).
void setTextPicturesEnabled (bool enabled);
} // namespace quav::look
