#pragma once

#include "processor/QuavConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace quav
{
// The LFO designer: sixteen points of -1..1 drawn with the mouse, each a bar from the centre
// line. A press or drag sets the point under the mouse from its height (a drag past either
// side keeps drawing the end point); a double-click clears all sixteen. Every change goes
// out through onChange at once; onStrokeEnd follows each release, so a caller can record the
// stroke as one step. Colours are taken when it is made.
class LfoDesignerComponent : public juce::Component
{
public:
    using Points = std::array<float, kLfoDesignPoints>;

    struct Colours
    {
        juce::Colour background, line, beat, step, text;
    };

    static constexpr int kWidth = 304;
    static constexpr int kHeight = 140;

    LfoDesignerComponent (const Colours& colours, const Points& points);
    ~LfoDesignerComponent() override;

    const Points& points() const noexcept { return design; }

    std::function<void (const Points&)> onChange;
    std::function<void()> onStrokeEnd;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void drawAt (juce::Point<float> position);

    Points design;
    Colours colours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDesignerComponent)
};
} // namespace quav
