#pragma once

// The set-ups most panel tests start from, each taken apart by name in the test:
// `OpenPanel panel; auto& [p, h, mouse, e] = panel;`. Members are made in the order a test
// would declare them as locals, and so go in the reverse order.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

namespace quav::test
{
// A processor with its editor open in a real window and a pointer on the panel.
struct OpenPanel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    PanelPointer mouse { h };
    QUAVAudioProcessorEditor& e { h.editor() };
};

// The editor of a processor the test keeps (to look at once the editor has closed), opened
// once the processor is prepared to play at 48 kHz, with its history armed and a pointer on
// the panel: `ArmedPanel armed (p); auto& [h, mouse, e] = armed;`.
struct ArmedPanel
{
    explicit ArmedPanel (QUAVAudioProcessor& p)
        : h (preparedToPlay (p))
    {
        e.armHistory();
    }

    EditorHarness h;
    PanelPointer mouse { h };
    QUAVAudioProcessorEditor& e { h.editor() };

private:
    static QUAVAudioProcessor& preparedToPlay (QUAVAudioProcessor& p)
    {
        p.prepareToPlay (48000.0, 512);
        return p;
    }
};
} // namespace quav::test
