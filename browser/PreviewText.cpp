/*
 * Turns decoded audio, a file's size and type, and the XML of sound and kit files into the
 * preview's waveform and text, and picks the sample such an XML file lets the user hear. The
 * functions keep no state between calls. The XML may be a single TRACK or a root with TRACK
 * children: line building numbers the children through kitElementTrack, and the search for a
 * sample tries trackElementSample on one TRACK after another. For an unheard file, reasonNotOpened
 * judges before opening, reasonNotDecoded after a failed decode, and unplayableLines words either
 * answer.
 */
#include "browser/PreviewText.h"

#include "platform/PlatformFiles.h"
#include "processor/samples/AudioDecoding.h"
#include "processor/samples/ChunkList.h"
#include "processor/samples/DecodeFailure.h"
#include "processor/samples/SampleNames.h"
#include "state/Folders.h"
#include "state/StateEncoding.h"

#include <algorithm>

namespace quav::browser
{
namespace
{
bool isTrack (const juce::XmlElement& e)
{
    return e.hasTagName ("TRACK");
}

// The root itself for a sound file, otherwise its TRACK children in order.
std::vector<const juce::XmlElement*> trackElements (const juce::XmlElement& root)
{
    // These pointers lead into root's own tree, so the list must not be used after root is
    // destroyed or its children change.
    std::vector<const juce::XmlElement*> tracks;
    if (isTrack (root))
    {
        tracks.push_back (&root);
        return tracks;
    }
    for (const auto* child : root.getChildIterator())
        if (isTrack (*child))
            tracks.push_back (child);
    return tracks;
}
} // namespace

void computeWaveformColumns (const juce::AudioBuffer<float>& audio, std::vector<float>& minima,
                             std::vector<float>& maxima)
{
    // Cleared before the size check, so an early return leaves no columns of an earlier file
    // behind.
    minima.clear();
    maxima.clear();
    const juce::int64 frames = audio.getNumSamples();
    const int channels = audio.getNumChannels();
    if (frames < 1 || channels < 1)
        return;
    minima.assign (kWaveformColumns, 0.0f);
    maxima.assign (kWaveformColumns, 0.0f);
    for (int i = 0; i < kWaveformColumns; ++i)
    {
        // The product needs 64 bits: column 419 of a 10,000,000-frame buffer gives 4,190,000,000,
        // beyond a 32-bit int.
        const auto start = (juce::int64)i * frames / kWaveformColumns;
        // 441,000 frames give column 1 the frames 1050 to 2099. With 100 frames, column 0 would be
        // empty (0 to 0), so start + 1 widens it to one frame, and neighbouring columns may share
        // a frame. The outer min keeps the end inside the buffer.
        const auto end = std::min (frames, std::max ((juce::int64) (i + 1) * frames / kWaveformColumns, start + 1));
        // Starting from 0 makes each column touch the centre line: values between 0.2 and 0.5 give
        // 0 to 0.5. A NaN sample changes neither value, because its comparison is false and min
        // and max then return their first argument.
        float lo = 0.0f, hi = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float* data = audio.getReadPointer (c);
            for (auto f = start; f < end; ++f)
            {
                lo = std::min (lo, data[f]);
                hi = std::max (hi, data[f]);
            }
        }
        minima[(size_t)i] = lo;
        maxima[(size_t)i] = hi;
    }
}

juce::String previewDurationText (int frames, double sampleRate)
{
    // A negative frame count reads as 0, and a rate below 1 as 1, so there is no division by zero.
    // 242,550 frames at 44,100 give 5.5, shown as "5.50 s".
    const double seconds = (double)std::max (frames, 0) / std::max (sampleRate, 1.0);
    auto text = juce::String (seconds, seconds < 10.0 ? 2 : 1) + " s";
    if (seconds >= kCutPreviewSeconds)
        text << "  (first 30 s heard)";
    return text;
}

juce::String previewDetailsLine (int frames, int channels, double sampleRate, juce::int64 bytes)
{
    juce::String size;
    bytes = std::max<juce::int64> (bytes, 0);
    // The limit itself still counts as KB, so 1,048,576 bytes read "1024 KB" and 1,572,864 read
    // "1.5 MB". KB are rounded down but never below 1, so an empty file reads "1 KB".
    if (bytes <= 1048576)
        size = juce::String (std::max<juce::int64> (bytes / 1024, 1)) + " KB";
    else
        size = juce::String ((double)bytes / 1048576.0, 1) + " MB";
    return previewDurationText (frames, sampleRate) + "  |  " + (channels == 1 ? "MONO" : "STEREO") + "  |  " +
           juce::String (sampleRate / 1000.0, 1) + " kHz  |  " + size;
}

juce::String previewTypeLine (const SampleTypeInfo& info)
{
    if (info.type != SampleType::none)
    {
        // The clamp keeps a source value outside the table from indexing past its ends.
        const auto source = std::clamp (static_cast<int> (info.source), 0, (int)typeSourceNames.size() - 1);
        return juce::String ("TYPE  ") + sampleTypeName (info.type) + "  (" + typeSourceNames[(size_t)source] + ")";
    }
    // Reached only without a type, so a known type is shown even while listening is set.
    if (info.listening)
        return "TYPE  LISTENING...";
    return "TYPE  ?  (right-click to set it)";
}

int kitElementTrack (const juce::XmlElement& track, int position)
{
    // An "index" that is present decides alone: a bad one gives -1 and does not fall back to the
    // position.
    const int index = track.hasAttribute ("index") ? state::readInt (track.getStringAttribute ("index")) : position;
    return validTrack (index) ? index : -1;
}

juce::StringArray soundInfoLines (const juce::XmlElement& root)
{
    juce::StringArray lines;
    if (isTrack (root))
    {
        lines.add (getTrackElementSampleName (root));
    }
    else
    {
        // A child that names none of the sixteen tracks has no line.
        int position = 0;
        for (const auto* child : root.getChildIterator())
        {
            if (! isTrack (*child))
                continue;
            // The position advances for every TRACK, even one that gets no line. With three TRACKs
            // of which only the second has an index, 99, the lines are T1 and T3.
            const int track = kitElementTrack (*child, position++);
            if (track >= 0)
                lines.add ("T" + juce::String (track + 1) + "  " + getTrackElementSampleName (*child));
        }
    }
    // The pool lines follow for either kind of root; a POOL element without children adds none.
    if (const auto* pool = root.getChildByName ("POOL"); pool != nullptr && pool->getNumChildElements() > 0)
    {
        const int count = pool->getNumChildElements();
        lines.add ("POOL  " + juce::String (count) + (count == 1 ? " SAMPLE" : " SAMPLES"));
    }
    if (const auto* poolSample = root.getChildByName ("POOLSAMPLE"); poolSample != nullptr)
        lines.add ("POOL SAMPLE  " + fileStemOfPath (poolSample->getStringAttribute ("file")));
    return lines;
}

juce::File trackElementSample (const juce::XmlElement& track, const juce::File& folder)
{
    const auto relative = track.getStringAttribute ("sampleRel");
    juce::File candidate;
    if (relative.isNotEmpty())
    {
        candidate = storedFileIn (folder, relative);
        if (platform::isRegularFile (candidate))
            return candidate;
    }
    const auto absolute = track.getStringAttribute ("sample");
    // Returned without checking that it exists, so a caller that wants to open the file must test
    // it first.
    if (absolute.isNotEmpty())
        return storedAbsoluteFile (absolute);
    // Either a relative path that is not a regular file, or an empty File when both attributes are
    // unset.
    return candidate;
}

juce::File soundSampleToHear (const juce::XmlElement& root, const juce::File& folder)
{
    for (const auto* track : trackElements (root))
    {
        const auto candidate = trackElementSample (*track, folder);
        // The check is needed because trackElementSample may return a missing file; a TRACK that
        // fails it is passed over for the next one.
        if (candidate != juce::File() && platform::isRegularFile (candidate))
            return candidate;
    }
    return {};
}
} // namespace quav::browser

namespace quav::browser
{
juce::StringArray unplayableLines (UnplayableReason reason)
{
    switch (reason)
    {
        case UnplayableReason::pipe:
            return { "A PIPE (FIFO), NOT A SAMPLE FILE", "NOT PLAYED: OPENING IT WOULD WAIT ON ANOTHER PROGRAM" };
        case UnplayableReason::device: return { "A DEVICE, NOT A SAMPLE FILE", "NOT PLAYED: A DEVICE NEVER ENDS" };
        case UnplayableReason::linkToDevice:
            return { "A LINK TO A DEVICE, NOT A SAMPLE FILE", "NOT PLAYED: A DEVICE NEVER ENDS" };
        case UnplayableReason::notPlain:
            return { "NOT AN ORDINARY FILE", "NOT PLAYED: ONLY ORDINARY FILES ARE READ" };
        case UnplayableReason::tooLarge:
            return { "LARGER THAN 4 GB", "NOT PLAYED: NO SAMPLE FILE IS THAT LARGE" };
        case UnplayableReason::tooManyChunks:
            return { tooManyChunksWords(),
                     "NOT PLAYED: QUAV READS AT MOST " + juce::String (kMaxAudioFileChunks) + " CHUNKS OF A FILE" };
        case UnplayableReason::undecodable:
        default: break;
    }
    // Shared by undecodable and any value without a case of its own.
    return { "NOT AUDIO THAT QUAV CAN READ", "NOT PLAYED: DAMAGED, OR NOT AUDIO UNDER AN AUDIO NAME" };
}

UnplayableReason reasonNotOpened (const juce::File& file)
{
    switch (platform::fileKind (file))
    {
        case platform::FileKind::pipe: return UnplayableReason::pipe;
        case platform::FileKind::device:
            // A link to a device reports the device kind as well, so only the link test tells the
            // two apart.
            return file.isSymbolicLink() ? UnplayableReason::linkToDevice : UnplayableReason::device;
        case platform::FileKind::folder:
        // A file that has vanished by the time it is judged is therefore reported as not an
        // ordinary file.
        case platform::FileKind::missing:
        case platform::FileKind::other: return UnplayableReason::notPlain;
        case platform::FileKind::regular:
        default: break;
    }
    return isPlausibleAudioFile (file) ? UnplayableReason::undecodable : UnplayableReason::tooLarge;
}

UnplayableReason reasonNotDecoded (const juce::File& file)
{
    // Unlike reasonNotOpened, this reads the file's contents, so pipes and devices must be ruled
    // out before the call.
    return exceedsChunkLimit (file) ? UnplayableReason::tooManyChunks : UnplayableReason::undecodable;
}
} // namespace quav::browser
