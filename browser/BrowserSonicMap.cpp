#include "browser/QuavBrowser.h"

#include "browser/SonicMap.h"

// The browser's sonic map: made hidden at construction with its callbacks forwarding to the
// browser's own, and shown in front of the list exactly in MAP mode.

using namespace quav::browser;

void QuavBrowser::setupSonicMap()
{
    sonicMap = std::make_unique<QuavSonicMap> (processor);
    auto& map = *sonicMap;
    map.getTargetTrack = [this] { return getTargetTrack ? getTargetTrack() : 0; };
    map.onLoadSample = [this] (const juce::File& file)
    {
        if (onLoadSample)
            onLoadSample (file);
    };
    map.onTrackSoundChanged = [this]
    {
        if (onTrackSoundChanged)
            onTrackSoundChanged();
    };
    map.onStepsChanged = [this]
    {
        if (onStepsChanged)
            onStepsChanged();
    };
    map.getSkinColour = [this] (juce::uint32 design) { return skinned (design); };
    map.addFileToPool = [this] (const juce::File& file)
    {
        juce::Array<juce::File> one;
        one.add (file);
        return addFilesToPool (one, 0) >= 1;
    };
    addChildComponent (map);
}

void QuavBrowser::syncSonicMap()
{
    if (sonicMap == nullptr)
        return;
    sonicMap->setVisible (mode == modeMap);
    if (mode == modeMap)
        sonicMap->toFront (false);
}
