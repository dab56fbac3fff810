#include "editor/PluginEditor.h"

#include "editor/sound/DoubleClickDefaults.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/ParamTables.h"

// The last steps of building the panel, which work on all controls at once: what a
// double-click returns to, the right-click learn listener on knobs and faders, and the
// roles the look-and-feel draws tab keys and on/off keys by.

namespace
{
// Every slider of the tree that has no double-click value yet returns to the value it was
// built with; the value boxes of bars only show (the tempo bar's can be typed into). A
// slider whose text is its value and a suffix reads typed text in that suffix's unit, as
// the knobs with texts of their own were told where their texts are set; and every box
// shows its value in its own text form.
void giveBuiltValues (juce::Component& parent, const juce::Slider* typedBar)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            if (!slider->isDoubleClickReturnEnabled())
                slider->setDoubleClickReturnValue (true, slider->getValue(), juce::ModifierKeys::altModifier);
            const auto style = slider->getSliderStyle();
            const bool bar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
            if (bar && slider != typedBar)
                slider->setTextBoxIsEditable (false);
            if (slider->valueFromTextFunction == nullptr && slider->textFromValueFunction == nullptr)
                quav::typedvalue::readTypedValues (*slider,
                                                   quav::typedvalue::unitOfSuffix (slider->getTextValueSuffix()));
            // A box keeps the text it was given until the value moves: one whose text form
            // was set after its value (ECHO TIME read "350.00", an LFO's RATE "1.0000000")
            // would show that until the first turn, hidden knobs included.
            slider->updateText();
        }
        giveBuiltValues (*child, typedBar);
    }
}

void setRole (juce::Component& c, const char* role)
{
    c.getProperties().set ("quavRole", role);
}
} // namespace

void QUAVAudioProcessorEditor::applyDoubleClickDefaults()
{
    for (const auto& target : lockTargets)
    {
        if (target.slider == nullptr)
            continue;
        auto& knob = *target.slider;
        const auto& row = quav::trackRangeClamped (target.param);
        const double value = quav::knobDefaultValue ({ row.minimum, row.maximum }, row.defaultValue,
                                                     { knob.getMinimum(), knob.getMaximum() }, knob.getValue());
        knob.setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
    }
    giveBuiltValues (*this, &bpmSlider);
}

void QUAVAudioProcessorEditor::wireMidiLearn()
{
    learnWatcher.onLearn = [this] (juce::Slider& slider) { showMidiLearnMenu (slider); };
    for (const auto& target : lockTargets)
        if (target.slider != nullptr)
            target.slider->addMouseListener (&learnWatcher, true);
    for (const auto& target : globalKnobTargets)
        if (target.slider != nullptr)
            target.slider->addMouseListener (&learnWatcher, true);
    for (size_t t = 0; t < volumeSliders.size(); ++t)
    {
        volumeSliders[t].addMouseListener (&learnWatcher, true);
        panSliders[t].addMouseListener (&learnWatcher, true);
    }
}

void QUAVAudioProcessorEditor::setComponentRoles()
{
    for (auto* tab : { &mainButton, &mixerButton, &browseButton, &keysButton })
        setRole (*tab, "tab");
    for (int page = 0; page < quav::kNumEditorPages; ++page)
        setRole (pageTab (page), "tab");

    for (auto* key : { &filterButton, &grainButton, &probButton, &revButton, &loopButton, &onceButton, &bleedKey,
                       &smoothButton, &snapButton, &slicePlayButton, &placeButton, &xyPageKeys[quav::xykeys::hold],
                       &xyPageKeys[quav::xykeys::on] })
        setRole (*key, "toggle");
    for (auto& strip : lfoStrips)
    {
        setRole (strip.syncButton, "toggle");
        setRole (strip.lfoOnButton, "toggle");
    }
}
