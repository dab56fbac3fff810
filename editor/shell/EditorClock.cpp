/*
 * Keeps one shared clock function that scoped objects swap in and out, so nested scopes must end
 * in the reverse order of their start.
 */
#include "editor/shell/EditorClock.h"

#include <juce_core/juce_core.h>

namespace quav
{
namespace
{
EditorClock& installedClock()
{
    static EditorClock clock;
    return clock;
}
} // namespace

double editorNowMs()
{
    const auto& clock = installedClock();
    // An empty function counts as no clock installed.
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

ScopedEditorClock::ScopedEditorClock (EditorClock clock)
    : previous (std::move (installedClock()))
{
    installedClock() = std::move (clock);
}

ScopedEditorClock::~ScopedEditorClock()
{
    installedClock() = std::move (previous);
}
} // namespace quav
