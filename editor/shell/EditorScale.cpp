#include "editor/PluginEditor.h"

#include <cmath>

// The panel keeps its 1400 x 900 logical size at every scale: the host's scale and the
// user's zoom are applied as one transform of the whole editor.

void QUAVAudioProcessorEditor::setScaleFactor (float newScale)
{
    // A host can report NaN, infinity, 0 or a negative scale while a window moves between
    // screens; the panel then stays at the user's zoom instead of vanishing.
    hostScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
    juce::AudioProcessorEditor::setScaleFactor (appliedScale());
}

void QUAVAudioProcessorEditor::setUiScale (float zoom)
{
    uiScale = std::isfinite (zoom) ? juce::jlimit (kMinUiScale, kMaxUiScale, zoom) : 1.0f;
    juce::AudioProcessorEditor::setScaleFactor (appliedScale());
}
