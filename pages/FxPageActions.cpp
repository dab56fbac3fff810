#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// What the FX page's keys do to the selected track: the insert type menu, the insert and
// send switches and the random roll of both inserts. Each action writes the processor,
// refreshes the page and, where the instrument changed, records one undo step.

namespace
{
constexpr int kLastType = quav::fxnames::kNumEffectTypes - 1;
constexpr int kEchoSendModule = 1, kSpaceSendModule = 2;

bool onMessageThread()
{
    return juce::MessageManager::getInstance()->isThisTheMessageThread();
}
} // namespace

void QUAVAudioProcessorEditor::showInsertTypeMenu (int slot)
{
    if (! trackSelected() || slot < 1 || slot > quav::kInsertSlots)
        return;
    const int current = audioProcessor.insert[(size_t)(selectedTrack * quav::kInsertSlots + slot - 1)].load();
    juce::PopupMenu menu;
    for (int i = 0; i <= kLastType; ++i)
        menu.addItem (i + 1, quav::fxnames::effectTypeName (i), true, i == current);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&insertTypeButtons[(size_t)slot - 1]),
                        [self, slot] (int result)
                        {
                            if (self != nullptr && result > 0)
                                self->applyInsertTypeChoice (slot, result);
                        });
}

void QUAVAudioProcessorEditor::applyInsertTypeChoice (int slot, int menuId)
{
    // The track selected when the answer comes, which may not be the one the menu opened on.
    if (menuId <= 0 || ! trackSelected() || slot < 1 || slot > quav::kInsertSlots)
        return;
    const int index = selectedTrack * quav::kInsertSlots + slot - 1;
    const int type = std::min (menuId - 1, kLastType);
    if (onMessageThread())
        audioProcessor.ensureFxEngine (index, type);
    audioProcessor.insert[(size_t)index].store (type);
    refreshFxInserts();
    // The menu is a window of its own, so no panel gesture schedules this step.
    pushHistory();
}

void QUAVAudioProcessorEditor::toggleInsert (int slot)
{
    if (! trackSelected() || slot < 1 || slot > quav::kInsertSlots)
        return;
    const auto index = (size_t)(selectedTrack * quav::kInsertSlots + slot - 1);
    auto& flag = audioProcessor.insertOn[index];
    const bool on = ! flag.load();
    flag.store (on);
    refreshFxInserts();
    pushHistory();
    showStatusLine ("FX  |  INSERT " + juce::String (slot) + "  " +
                    quav::fxnames::effectTypeName (audioProcessor.insert[index].load()) + (on ? "  ON" : "  OFF"));
}

void QUAVAudioProcessorEditor::toggleSend (int send)
{
    if (! trackSelected() || send < 0 || send > 1)
        return;
    const int module = send == 0 ? kEchoSendModule : kSpaceSendModule;
    auto& flag = audioProcessor.moduleOn[(size_t)(selectedTrack * quav::kTrackModules + module)];
    const bool on = ! flag.load();
    flag.store (on);
    refreshFxInserts();
    pushHistory();
    showStatusLine (juce::String ("FX  |  SEND ") + (send == 0 ? "ECHO" : "SPACE") +
                    (on ? "  ON" : "  OFF  (THE AMOUNT STAYS)"));
}

void QUAVAudioProcessorEditor::randomiseFxInserts (juce::Random& random)
{
    if (! trackSelected())
        return;
    quav::RandomParts parts;
    parts.rollFx = true;
    audioProcessor.randomiseTrack (selectedTrack, parts, 1.0f, random);
    refreshFxInserts();
    pushHistory();
    const auto base = (size_t)(selectedTrack * quav::kInsertSlots);
    using quav::fxnames::effectTypeName;
    showStatusLine ("FX  |  T" + juce::String (selectedTrack + 1) + "  |  RANDOM  |  " +
                    effectTypeName (audioProcessor.insert[base].load()) + " + " +
                    effectTypeName (audioProcessor.insert[base + 1].load()) +
                    "  |  LIKE IT? TEMPLATES > SAVE  |  UNDO TAKES IT BACK");
}
