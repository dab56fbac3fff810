#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/PreviewOpener.h"
#include "browser/PreviewText.h"
#include "browser/SonicMap.h"
#include "editor/shell/EditorClock.h"
#include "platform/CloudFiles.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"
#include "state/SafeXml.h"

#include <algorithm>
#include <functional>
#include <memory>

// Hearing a file: what audition decides to play for a sample, a sound file, a kit file or a
// cloud placeholder, the waveform and info lines of the preview area, and the wait for a
// placeholder to arrive. The decoding itself is the processor's.

using namespace quav::browser;

namespace
{
constexpr int kCloudPollMs = 300;
constexpr double kCloudGiveUpMs = 120000.0;
constexpr const char* kKitExtensionWithDot = ".quavkit";
// How often the PLAY key looks whether the preview it started has ended by itself.
constexpr int kPreviewEndPollMs = 100;

void followPreviewToItsEnd (QuavBrowser& browser)
{
    // The render plays a preview once and disarms it at its end; nothing tells the browser,
    // so the key asks on the message thread until the preview has ended. A newer audition
    // restarts the same watch; the render's flag is the only state read.
    browser.previewEndWatch.onTick = [&browser]
    {
        if (browser.processor.previewArmed.load())
            return;
        browser.previewEndWatch.stopTimer();
        if (browser.playKey.getButtonText() == "STOP")
            browser.playKey.setButtonText ("PLAY");
    };
    browser.previewEndWatch.startTimer (kPreviewEndPollMs);
}

// The opener's result for `file` (`audio`: the audited file is a sample, not a sound
// file): the waveform and info lines, or why it does not play. Ignored when another file
// has been audited since.
void showOpenedPreview (QuavBrowser& b, const juce::File& file, bool audio, quav::PreviewOpener::Opened& opened)
{
    if (b.previewFile != file)
        return;
    if (opened.decoded)
    {
        std::swap (b.previewAudio, opened.audio);
        b.previewSampleRate = opened.sampleRate;
        b.playKey.setButtonText ("STOP");
        followPreviewToItsEnd (b);
        computeWaveformColumns (b.previewAudio, b.previewMin, b.previewMax);
        if (audio)
        {
            b.previewInfo.add (previewDetailsLine (b.previewAudio.getNumSamples(), b.previewAudio.getNumChannels(),
                                                   b.previewSampleRate, std::max<juce::int64> (file.getSize(), 0)));
            b.previewInfo.add (previewTypeLine (b.library->getType (file.getFullPathName())));
        }
    }
    else if (audio)
    {
        showUnplayable (b, file, reasonNotDecoded (file));
    }
    else
    {
        b.previewInfo.add (kNothingToPlayLine);
    }
    b.repaintPreviewArea();
}
} // namespace

namespace quav::browser
{
PreviewOpener& previewOpenerOf (QuavBrowser& browser)
{
    // The map is made with the browser and lives as long as it.
    jassert (browser.sonicMap != nullptr);
    return browser.sonicMap->previewOpener;
}

void stopHearing (QuavBrowser& browser)
{
    previewOpenerOf (browser).cancel();
    browser.processor.stopPreview();
}

void showUnplayable (QuavBrowser& browser, const juce::File& file, UnplayableReason reason)
{
    browser.previewFile = file;
    browser.previewInfo = unplayableLines (reason);
    browser.previewMin.clear();
    browser.previewMax.clear();
    browser.previewAudio.setSize (0, 0);
    browser.repaintPreviewArea();
}
} // namespace quav::browser

juce::Rectangle<int> QuavBrowser::previewAreaBounds() const
{
    const int left = std::max (0, getWidth() - columnWidths[2]);
    const int right = getWidth() - 12;
    const int bottom = std::min (getHeight(), 190);
    return { left, 40, std::max (0, right - left), std::max (0, bottom - 40) };
}

void QuavBrowser::repaintPreviewArea()
{
    if (const auto area = previewAreaBounds(); ! area.isEmpty())
        repaint (area);
}

void QuavBrowser::audition (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;
    if (file.hasFileExtension (kKitExtensionWithDot))
    {
        readKitCard (file);
        return;
    }

    const bool audio = hasAudioExtension (file);
    if (audio && ! quav::isPlausibleAudioFile (file))
    {
        // A FIFO would block the window, a link to a device would never end: never opened,
        // and what plays goes on playing. The preview area says what was clicked and why it
        // is not heard.
        statusText = file.getFileName().toUpperCase() + "  |  NOT A PLAIN SAMPLE FILE  |  SKIPPED";
        previewOpenerOf (*this).cancel();
        showUnplayable (*this, file, reasonNotOpened (file));
        repaint();
        return;
    }
    const bool cloud = audio && quav::platform::isCloudPlaceholder (file.getFullPathName());
    if (mode == modeKits && kitCardFile != juce::File() && kitCardFile.existsAsFile() && audio)
    {
        // The card stays open: the sample is only heard, to be dragged onto a pad.
        if (cloud)
            quav::platform::pinCloudFile (file);
        else
            previewOpenerOf (*this).open (file, false, {});
        statusText = "HEARING " + file.getFileNameWithoutExtension().toUpperCase() + "  |  DRAG IT ONTO A KIT PAD";
        repaint();
        return;
    }
    kitCardFile = juce::File();
    kitCard.clear();

    if (cloud)
    {
        quav::platform::pinCloudFile (file);
        stopHearing (*this);
        playKey.setButtonText ("PLAY");
        previewFile = file;
        previewInfo = juce::StringArray (kCloudWaitLine);
        previewMin.clear();
        previewMax.clear();
        cloudWaitFile = file;
        cloudWaitStart = quav::editorNowMs();
        juce::Component::SafePointer<QuavBrowser> safe (this);
        cloudWait.onTick = [safe]
        {
            if (safe != nullptr)
                safe->cloudWaitTick();
        };
        cloudWait.startTimer (kCloudPollMs);
        repaintPreviewArea();
        return;
    }

    previewFile = file;
    previewInfo.clear();
    auto toHear = file;
    if (! audio)
    {
        if (const auto root = quav::state::parseSafeXmlFile (file))
        {
            previewInfo = soundInfoLines (*root);
            toHear = soundSampleToHear (*root, file.getParentDirectory());
        }
        else
        {
            toHear = juce::File();
        }
    }

    previewMin.clear();
    previewMax.clear();
    previewAudio.setSize (0, 0);
    if (toHear != juce::File() && hasAudioExtension (toHear))
    {
        // Opened on the opener's thread; the window goes on meanwhile, and what plays goes on
        // playing until the new preview arrives.
        juce::Component::SafePointer<QuavBrowser> safe (this);
        previewOpenerOf (*this).open (toHear, true,
                                      [safe, file, audio] (quav::PreviewOpener::Opened& opened)
                                      {
                                          if (safe != nullptr)
                                              showOpenedPreview (*safe, file, audio, opened);
                                      });
    }
    else if (! audio)
    {
        previewOpenerOf (*this).cancel();
        previewInfo.add (kNothingToPlayLine);
    }
    repaintPreviewArea();
}

void QuavBrowser::cloudWaitTick()
{
    if (quav::platform::isCloudPlaceholder (cloudWaitFile.getFullPathName()))
    {
        if (quav::editorNowMs() - cloudWaitStart > kCloudGiveUpMs)
        {
            cloudWait.stopTimer();
            previewInfo = juce::StringArray (kCloudGaveUpLine);
            repaintPreviewArea();
        }
        return;
    }
    cloudWait.stopTimer();
    const auto arrived = cloudWaitFile;
    cloudWaitFile = juce::File();
    fileList.repaint();
    if (const auto* row = firstSelectedRow();
        row != nullptr && row->file.getFullPathName().equalsIgnoreCase (arrived.getFullPathName()))
        audition (arrived);
}
