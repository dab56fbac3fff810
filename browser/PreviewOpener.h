#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class QUAVAudioProcessor;

namespace quav
{
struct PreviewRecord;

// Opens the files the browser and the sonic map let the user hear on a thread of its own,
// so that a slow or hostile file never holds the window: the decoded preview is armed, and
// its result handed back, on the message thread. One request at a time; a newer one, or
// cancel() (which every stop of the preview by the owner goes with), drops the one in
// flight, which then asks its stop check and ends within a block of reading. The owner's
// destruction waits for that and no longer.
class PreviewOpener : private juce::Thread, private juce::AsyncUpdater
{
public:
    // What was opened: the file, whether it decoded, and (when asked for) a copy of the
    // decoded audio with its rate, for the waveform and the info lines.
    struct Opened
    {
        juce::File file;
        bool decoded = false;
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };
    using Delivery = std::function<void (Opened&)>;

    explicit PreviewOpener (QUAVAudioProcessor& processor);
    ~PreviewOpener() override;

    // Message thread. Starts opening `file` in place of any request not yet delivered. When
    // it decodes, the processor's preview is replaced and armed; then `onDone` (when given)
    // is called with the result, decoded or not, unless it was cancelled or another request
    // came meanwhile. `wantCopy` asks for the copy of the audio.
    void open (const juce::File& file, bool wantCopy, Delivery onDone);
    // Message thread: drops the request in flight; nothing is armed or delivered for it.
    void cancel();
    // Message thread: a request is in flight (not yet delivered or dropped).
    bool isOpening() const { return inFlight; }

private:
    struct Request
    {
        juce::File file;
        bool wantCopy = false;
        int generation = 0;
    };

    void run() override;
    void handleAsyncUpdate() override;
    bool isCurrent (int generation) const;

    QUAVAudioProcessor& processor;
    juce::CriticalSection lock;
    // Under `lock`: the latest request, whether the thread has taken it, and the finished
    // result waiting for the message thread.
    Request request;
    bool taken = true;
    Request finishedRequest;
    std::unique_ptr<PreviewRecord> finishedRecord;
    std::unique_ptr<Opened> finished;
    // Message thread only.
    Delivery delivery;
    bool inFlight = false;

    JUCE_DECLARE_NON_COPYABLE (PreviewOpener)
};
} // namespace quav
