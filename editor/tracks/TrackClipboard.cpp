/*
 * Recombines and renumbers TRACK elements in a state tree. For a paste, findTrack locates an
 * element by its index, pastedTrack builds a detached replacement from it and the clipboard, and
 * replaceTrack puts that in its place; a swap only exchanges index values.
 */
#include "editor/tracks/TrackClipboard.h"

#include "state/SoundKitElements.h"

namespace quav::trackclip
{
namespace
{
void takeSequenceKeys (juce::XmlElement& into, const juce::XmlElement& from)
{
    // Counts down because removing an attribute shifts the later ones. Old keys go first, so one
    // that `from` lacks does not survive.
    for (int i = into.getNumAttributes(); --i >= 0;)
        if (const juce::Identifier name (into.getAttributeName (i)); state::isSequenceKey (name))
            into.removeAttribute (name);
    for (int i = 0; i < from.getNumAttributes(); ++i)
        if (const juce::Identifier name (from.getAttributeName (i)); state::isSequenceKey (name))
            into.setAttribute (name, from.getAttributeValue (i));
}
} // namespace

juce::XmlElement* findTrack (juce::XmlElement& state, int track)
{
    for (auto* el : state.getChildWithTagNameIterator ("TRACK"))
        if (el->hasAttribute ("index") && el->getIntAttribute ("index", -1) == track)
            return el;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> pastedTrack (Paste kind, const juce::XmlElement& clipboard,
                                               const juce::XmlElement& target, int track)
{
    const auto& sound = kind == Paste::patternOnly ? target : clipboard;
    const auto& pattern = kind == Paste::soundOnly ? target : clipboard;
    auto made = std::make_unique<juce::XmlElement> (sound);
    takeSequenceKeys (*made, pattern);
    // Set last, to override any index copied from the source track.
    made->setAttribute ("index", track);
    return made;
}

bool replaceTrack (juce::XmlElement& state, juce::XmlElement& target, std::unique_ptr<juce::XmlElement> replacement)
{
    int at = 0;
    for (auto* child = state.getFirstChildElement(); child != &target; child = child->getNextElement(), ++at)
        if (child == nullptr)
            return false;
    if (replacement == nullptr)
        return false;
    // Deletes the target, so the caller's reference is dead afterwards.
    state.removeChildElement (&target, true);
    // The state now owns the element, at the position the old one held.
    state.insertChildElement (replacement.release(), at);
    return true;
}

void swapTracks (juce::XmlElement& state, int a, int b)
{
    for (auto* el : state.getChildWithTagNameIterator ("TRACK"))
    {
        if (! el->hasAttribute ("index"))
            continue;
        const int index = el->getIntAttribute ("index", -1);
        // The else matters: with a = 2 and b = 5, an element just changed to 5 must not turn back
        // to 2.
        if (index == a)
            el->setAttribute ("index", b);
        else if (index == b)
            el->setAttribute ("index", a);
    }
}
} // namespace quav::trackclip
