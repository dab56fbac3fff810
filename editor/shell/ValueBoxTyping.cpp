#include "editor/shell/ValueBoxTyping.h"

namespace quav::valueboxes
{
namespace
{
const juce::Identifier kWatcherKey ("quavValueBoxTyping");
// Set on a label once its hooks are in; a label the slider makes anew has none.
const juce::Identifier kHookedKey ("quavTypingHooked");

// The label a slider shows its value in.
juce::Label* valueBoxOf (juce::Component* component)
{
    auto* label = dynamic_cast<juce::Label*> (component);
    if (label == nullptr || dynamic_cast<juce::Slider*> (label->getParentComponent()) == nullptr)
        return nullptr;
    return label;
}

// Held in the panel's properties, so it outlives every label that may still call it: the
// properties go with the panel's base, after its controls.
class Watcher final : public juce::MouseListener, public juce::ReferenceCountedObject
{
public:
    Watcher (juce::Component& p, TypedValueTaker typed)
        : panel (&p)
        , onValueTyped (std::move (typed))
    {
    }

    void stop()
    {
        panel = nullptr;
        onValueTyped = nullptr;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* label = valueBoxOf (e.eventComponent);
        if (label == nullptr || label->getProperties()[kHookedKey])
            return;
        label->getProperties().set (kHookedKey, true);
        // The focused box goes when it closes: without this the space bar, Ctrl+Z and the
        // other shortcuts would reach nothing until the next click on the panel.
        label->onEditorHide = [this,
                               slider = juce::Component::SafePointer<juce::Component> (label->getParentComponent()),
                               before = label->onEditorHide]
        {
            if (before)
                before();
            giveKeysBackToPanel (slider.getComponent());
        };
        // The slider reads the typed text in the label's own text callback, which runs its
        // value callback: after it, the value is a step at once, not at the next gesture on
        // the panel, which may come after the song has moved on and rewritten it.
        label->onTextChange = [this, slider = juce::Component::SafePointer<juce::Slider> (
                                         dynamic_cast<juce::Slider*> (label->getParentComponent())),
                               before = label->onTextChange]
        {
            const std::function<void()> take = [&before]
            {
                if (before)
                    before();
            };
            if (onValueTyped && slider != nullptr)
                onValueTyped (*slider, take);
            else
                take();
        };
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        // The first click of a double-click opens the box with its whole text selected; the
        // second lands in the box and would leave only the word under the pointer selected,
        // so the typed value would be added to the text instead of replacing it.
        auto* box = dynamic_cast<juce::TextEditor*> (e.eventComponent);
        if (box != nullptr && valueBoxOf (box->getParentComponent()) != nullptr)
            box->selectAll();
    }

private:
    void giveKeysBackToPanel (juce::Component* slider) const
    {
        if (panel == nullptr || slider == nullptr || ! panel->isShowing())
            return;
        // A component that took the focus by itself (another box opened by the click) keeps it.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused == nullptr || slider->isParentOf (focused))
            panel->grabKeyboardFocus();
    }

    juce::Component* panel = nullptr;
    TypedValueTaker onValueTyped;
};

Watcher* watcherOf (juce::Component& panel)
{
    return dynamic_cast<Watcher*> (panel.getProperties()[kWatcherKey].getObject());
}
} // namespace

void watch (juce::Component& panel, TypedValueTaker valueTyped)
{
    stopWatching (panel);
    auto* watcher = new Watcher (panel, std::move (valueTyped));
    panel.getProperties().set (kWatcherKey, juce::var (watcher));
    panel.addMouseListener (watcher, true);
}

void stopWatching (juce::Component& panel)
{
    if (auto* watcher = watcherOf (panel))
    {
        panel.removeMouseListener (watcher);
        watcher->stop();
    }
}
} // namespace quav::valueboxes
