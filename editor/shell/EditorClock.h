#pragma once

#include <functional>

// The time in milliseconds the editor reads for its delays and animations (undo snapshot
// delays, hover times, flashes). It is the high-resolution millisecond counter unless a test
// puts its own clock in place. Message thread only.
namespace quav
{
using EditorClock = std::function<double()>;

double editorNowMs();

// Replaces the clock for as long as the object lives; the previous clock comes back after.
class ScopedEditorClock
{
public:
    explicit ScopedEditorClock (EditorClock clock);
    ~ScopedEditorClock();

    ScopedEditorClock (const ScopedEditorClock&) = delete;
    ScopedEditorClock& operator= (const ScopedEditorClock&) = delete;

private:
    EditorClock previous;
};
} // namespace quav
