#include "editor/PluginEditor.h"

// Showing the thanks page over the whole panel. The page joins the editor the first time it
// is shown and is only hidden when it closes; it changes nothing in the instrument.

void QUAVAudioProcessorEditor::showThanksPage()
{
    if (thanksPage.getParentComponent() != this)
    {
        addChildComponent (thanksPage);
        juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
        thanksPage.onClose = [safe]
        {
            if (safe == nullptr)
                return;
            safe->thanksPage.stopTimer();
            safe->thanksPage.setVisible (false);
        };
    }
    thanksPage.setBounds (getLocalBounds());
    thanksPage.setVisible (true);
    thanksPage.restart();
    thanksPage.toFront (true);
    thanksPage.grabKeyboardFocus();
}
