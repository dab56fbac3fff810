#pragma once

// What every check of the VST3 host test shares: the pass and fail counts with their
// printed lines, and the plug-in's own state inside the host wrapper's saved state.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <memory>

namespace hostcheck
{
inline int passed = 0;
inline int failed = 0;

inline bool check (bool ok, const juce::String& what)
{
    std::cout << (ok ? "  ok    " : "  FAIL  ") << what << std::endl;
    (ok ? passed : failed) += 1;
    return ok;
}

inline void section (const juce::String& title)
{
    std::cout << title << std::endl;
}

// JUCE's VST3 host wraps the plug-in's own state, base64-encoded, in an "IComponent"
// element of its own XML; this holds the wrapper and that element.
struct WrappedState
{
    std::unique_ptr<juce::XmlElement> wrapper;
    juce::XmlElement* component = nullptr;
    juce::MemoryBlock own;
};

inline WrappedState unwrapState (const juce::MemoryBlock& wrapped)
{
    WrappedState s;
    s.wrapper = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    s.component = s.wrapper != nullptr ? s.wrapper->getChildByName ("IComponent") : nullptr;
    if (s.component == nullptr || ! s.own.fromBase64Encoding (s.component->getAllSubText()))
        s.component = nullptr;
    return s;
}
} // namespace hostcheck
