#include "project/NameBoxFocus.h"

namespace quav::project
{
void typingGoesToField (juce::AlertWindow& alert, const juce::String& fieldName)
{
    auto* field = alert.getTextEditor (fieldName);
    if (field == nullptr)
        return;
    // The window gives the keyboard to the first child in focus order, both when it enters
    // its modal state and when the window system hands it the focus later.
    for (auto* child : alert.getChildren())
        if (child != field && child->getExplicitFocusOrder() > 0)
            child->setExplicitFocusOrder (child->getExplicitFocusOrder() + 1);
    field->setExplicitFocusOrder (1);
    field->setSelectAllWhenFocused (true);
}
} // namespace quav::project
