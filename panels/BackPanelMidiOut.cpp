/*
 * Lets the user pick the MIDI OUT device and each track's channel and note, and keeps the key
 * captions and colours in line with those picks. A menu is built from the processor's current
 * values, shown asynchronously, and its result id goes to the matching apply method, which stores
 * the value, refreshes the keys and reports the change. The processor's atomics are the only
 * record of a choice, so the store has to come before the refresh that reads it back. A new skin
 * colour ends in the same refresh.
 */
#include "panels/QuavBackPanel.h"

#include "panels/BackPanelInk.h"
#include "panels/ChordTypes.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The MIDI OUT device, channel and note menus, the captions and colours of their keys, and
// the panel's colours from the skin.

namespace
{
// Menu ids that turn into stored values by one subtraction. Channels: 99 - 100 = -1 (off), 100 -
// 100 = 0 (auto), 101..116 give 1..16. Notes: 1000 - 1001 = -1 (auto), 1001 + n gives n. All are
// above 0, because a menu closed without a choice returns 0.
constexpr int kChannelOff = 99, kChannelAuto = 100, kNoteAuto = 1000, kNoteBase = 1001;

// Octaves are counted so that note 60 is C3 (60 / 12 - 2 = 3) and note 12 is C-1.
juce::String noteWithOctave (int note)
{
    return quav::chords::noteName (note) + juce::String (note / 12 - 2);
}

// Colour::brighter and darker as the panel's colours are specified: channel arithmetic
// truncated, alpha kept.
juce::Colour lighten (juce::Colour c, float k)
{
    // Divides the distance to white by 1 + k and truncates it: x = 100 with k = 0.15 gives 155 /
    // 1.15 = 134, so 255 - 134 = 121.
    const auto up = [k] (juce::uint8 x) { return (juce::uint8) (255 - (int)((255 - x) / (1.0f + k))); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour deepen (juce::Colour c, float k)
{
    const auto down = [k] (juce::uint8 x) { return (juce::uint8) (int)(x / (1.0f + k)); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

// The menu answers after this call has returned, when the panel may already be deleted; the weak
// reference then reads null and the choice is dropped. Result 0 is a menu closed without a choice.
template <typename Apply> void showOn (juce::PopupMenu menu, juce::Component& key, QuavBackPanel* panel, Apply apply)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&key),
                        [safe = juce::WeakReference<QuavBackPanel> (panel), apply] (int result)
                        {
                            if (safe != nullptr && result != 0)
                                apply (*safe, result);
                        });
}
} // namespace

juce::PopupMenu QuavBackPanel::deviceMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("MIDI OUT  |  which device QUAV plays");
    const int current = processor.midiOutDevice.load();
    for (int i = 0; i < quav::kNumMidiOutProfiles; ++i)
        menu.addItem (i + 1, quav::getMidiOutProfileName (i), true, current == i);
    return menu;
}

// Undoes the i + 1 of deviceMenu(), where the ids start at 1 to keep 0 free for a closed menu. A
// result past the last profile selects the last one.
void QuavBackPanel::applyDeviceChoice (int result)
{
    if (result <= 0)
        return;
    const int device = std::min (result - 1, quav::kNumMidiOutProfiles - 1);
    processor.midiOutDevice.store (device);
    refreshMidiOutKeys();
    changedNow();
    status ("BACK PANEL  |  MIDI OUT  " + quav::getMidiOutProfileName (device));
}

juce::PopupMenu QuavBackPanel::channelMenu (int track) const
{
    const int ch = processor.midiCh[(size_t)track].load();
    juce::PopupMenu menu;
    menu.addSectionHeader ("T" + juce::String (track + 1) + "  |  MIDI CHANNEL");
    menu.addItem (kChannelAuto, "AUTO", true, ch == 0);
    for (int c = 1; c <= 16; ++c)
        menu.addItem (kChannelAuto + c, "CH " + juce::String (c), true, ch == c);
    menu.addItem (kChannelOff, "OFF  (this track sends no MIDI)", true, ch < 0);
    return menu;
}

// The id is limited to 99..116 before the subtraction, so the stored channel stays in -1..16.
void QuavBackPanel::applyChannelChoice (int track, int result)
{
    if (result <= 0 || ! quav::validTrack (track))
        return;
    processor.midiCh[(size_t)track].store (juce::jlimit (kChannelOff, kChannelAuto + 16, result) - kChannelAuto);
    refreshMidiOutKeys();
    changedNow();
}

juce::PopupMenu QuavBackPanel::noteMenu (int track) const
{
    const int current = processor.midiNote[(size_t)track].load();
    juce::PopupMenu menu;
    menu.addSectionHeader ("T" + juce::String (track + 1) + "  |  MIDI NOTE");
    menu.addItem (kNoteAuto, "AUTO", true, current < 0);
    for (int k = 0; k < 9; ++k)
    {
        // Nine octaves from note 12 to note 119, C-1 to B7. A stored note outside them is kept but
        // gets no tick in the menu.
        const int low = 12 * k + 12;
        juce::PopupMenu octave;
        for (int n = low; n <= low + 11; ++n)
            octave.addItem (kNoteBase + n, noteWithOctave (n) + "  (" + juce::String (n) + ")", true, current == n);
        const juce::String o (k - 1);
        menu.addSubMenu ("C" + o + " - B" + o, octave, true, nullptr, current >= low && current <= low + 11);
    }
    return menu;
}

void QuavBackPanel::applyNoteChoice (int track, int result)
{
    if (result <= 0 || ! quav::validTrack (track))
        return;
    // The limits allow -1 (auto) to 127, more than the menu offers.
    processor.midiNote[(size_t)track].store (juce::jlimit (kNoteAuto, kNoteBase + 127, result) - kNoteBase);
    refreshMidiOutKeys();
    changedNow();
}

void QuavBackPanel::showDeviceMenu()
{
    showOn (deviceMenu(), deviceButton, this, [] (QuavBackPanel& p, int r) { p.applyDeviceChoice (r); });
}

void QuavBackPanel::showChannelMenu (int track)
{
    showOn (channelMenu (track), channelButtons[(size_t)track], this,
            [track] (QuavBackPanel& p, int r) { p.applyChannelChoice (track, r); });
}

void QuavBackPanel::showNoteMenu (int track)
{
    showOn (noteMenu (track), noteButtons[(size_t)track], this,
            [track] (QuavBackPanel& p, int r) { p.applyNoteChoice (track, r); });
}

// Rebuilds the captions and colours of the device key and the 32 track keys from the processor.
// Call it after a change to the device, a channel, a note or the panel's colours.
void QuavBackPanel::refreshMidiOutKeys()
{
    const int device = processor.midiOutDevice.load();
    const bool deviceOn = device != 0;
    const int deviceTracks = quav::getMidiOutProfileTrackCount (device);
    const auto keyColour = lighten (rowColour, 0.15f);
    deviceButton.setButtonText ("MIDI OUT:  " + quav::getMidiOutProfileName (device));
    for (int t = 0; t < 16; ++t)
    {
        const int ch = processor.midiCh[(size_t)t].load();
        const int note = processor.midiNote[(size_t)t].load();
        juce::String caption = "OFF";
        bool bright = false;
        if (ch > 0)
        {
            caption = "CH " + juce::String (ch);
            bright = deviceOn;
        }
        else if (ch == 0)
        {
            // Automatic channels reach only as far as the device has tracks: with an 8-track
            // device T8 reads "AUTO 8", while T9 reads a dim "AUTO".
            bright = deviceOn && t < deviceTracks;
            caption = bright ? "AUTO " + juce::String (t + 1) : juce::String ("AUTO");
        }
        auto& channel = channelButtons[(size_t)t];
        auto& noteKey = noteButtons[(size_t)t];
        channel.setButtonText (caption);
        noteKey.setButtonText (note < 0 ? juce::String ("AUTO") : noteWithOctave (note));
        // The note key takes its brightness from the channel, so both go dim together when the
        // track has no active output.
        for (auto* key : { &channel, &noteKey })
        {
            key->setColour (juce::TextButton::buttonColourId, keyColour);
            key->setColour (juce::TextButton::textColourOffId, bright ? inkColour : dimColour);
        }
    }
    deviceButton.setColour (juce::TextButton::buttonColourId, deviceOn ? accent2Colour : keyColour);
    deviceButton.setColour (juce::TextButton::textColourOffId, deviceOn ? juce::Colour (0xff000000) : inkColour);
    // The sockets and the notice that MIDI OUT is off are painted by the panel itself, not by the
    // keys, so they need a repaint too.
    repaint();
}

void QuavBackPanel::applySkinColours (juce::Colour c)
{
    // The brightness weights add up to 1, so a grey is judged by its plain level: 115 / 255 =
    // 0.451 is light, 114 / 255 = 0.447 is dark.
    const bool light = quav::backpanel::isLightPanel (quav::backpanel::perceivedBrightness (c));
    panelColour = c;
    rowColour = light ? deepen (c, 0.06f) : lighten (c, 0.08f);
    cellColour = light ? deepen (c, 0.16f) : lighten (c, 0.2f);
    inkColour = juce::Colour (light ? 0xff1a1917 : 0xffefeee9);
    dimColour = juce::Colour (light ? 0xff4f4d47 : 0xffaeaca4);
    accentColour = juce::Colour (0xffe55c2b);
    accent2Colour = juce::Colour (light ? 0xff8da21d : 0xffc8db45);
    lockColour = juce::Colour (light ? 0xff2f7ea0 : 0xff6fc3df);
    // Comes last because the keys take their colours from the row, ink, dim and accent colours set
    // above.
    refreshMidiOutKeys();
}
