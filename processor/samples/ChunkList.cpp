/*
 * Judges a WAV or AIFF file by hopping from chunk header to chunk header, without reading sound
 * data. checkChunkList reads the first twelve bytes and hands the file to walkWave or walkAiff;
 * walkWave passes each LIST chunk on to walkList. They share one Walk, so sub-chunks and top-level
 * chunks add up to a single total against the limit. Each walker has to step and stop exactly
 * where the framework's reader would, so running out of headers is no fault and ends as plausible.
 */
#include "processor/samples/ChunkList.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quav
{
namespace
{
constexpr int kBufferBytes = 16 * 1024;
// With a limit of 4096 chunks the stop check is asked at most 16 times, and a file with fewer than
// 256 chunks never asks it.
constexpr int kChunksBetweenStopChecks = 256;

// The INFO entries whose text the WAV reader reads; it steps over the header alone of any
// other entry, so those cost it a visit per eight bytes.
constexpr std::array<const char*, 79> kReadInfoEntries {
    "IARL", "IART", "IBSU", "ICNM", "CMNT", "COMM", "ICMT", "ICMS", "ICOP", "ICDS", "ICNT", "ICRP", "ICRD", "IDIT",
    "ICAS", "IDIM", "DIRC", "IDST", "IDPI", "IEDT", "IAS8", "CODE", "TCDO", "IENG", "IAS5", "IAS1", "IAS4", "GENR",
    "IKEY", "LANG", "TLEN", "ILGT", "LOCA", "ILIU", "ILGU", "IMED", "IMBI", "IMBU", "IMIT", "IMIU", "IMUS", "IAS9",
    "PRT2", "TORG", "PRT1", "IPRO", "IPRD", "IPDS", "ISDT", "RATE", "AGES", "IRTD", "IRIP", "ISGN", "IAS2", "IAS7",
    "ISHP", "IAS6", "ISFT", "DISP", "ISRC", "ISRF", "TCOD", "STAT", "ISBJ", "TAPE", "ITCH", "IAS3", "ISMP", "INAM",
    "IPRT", "TRCK", "TURL", "VMAJ", "VMIN", "TVER", "IWMU", "IWRI", "YEAR",
};

using Id = std::array<char, 4>;

// Compares exactly four bytes, case included, so shorter names carry their padding space, as in
// "fmt ".
bool is (const Id& id, const char* name) noexcept
{
    return std::memcmp (id.data(), name, 4) == 0;
}

// The id is folded to upper case first, so "inam" matches "INAM"; entries in the table must
// therefore be upper case.
bool isReadInfoEntry (const Id& id) noexcept
{
    const auto upper = [] (char c) { return static_cast<char> (juce::CharacterFunctions::toUpperCase (c)); };
    const Id up { upper (id[0]), upper (id[1]), upper (id[2]), upper (id[3]) };
    return std::any_of (kReadInfoEntries.begin(), kReadInfoEntries.end(), [&up] (const char* n) { return is (up, n); });
}

// State of one walk over one file. It keeps references to the stream and the stop check, so both
// must outlive it. Once count or fail has returned false, `verdict` holds the reason and the walk
// must not go on.
class Walk
{
public:
    Walk (juce::InputStream& in, juce::int64 fileBytes, const std::function<bool()>& stop)
        : stream (in)
        , bytes (fileBytes)
        , shouldStop (stop)
    {
    }

    // Counts one chunk header; false once the walk must end with `verdict`.
    bool count()
    {
        ++chunks;
        // Chunk 4096 still passes; the 4097th ends the walk.
        if (chunks > kMaxAudioFileChunks)
            return fail (ChunkListVerdict::tooManyChunks);
        if (chunks % kChunksBetweenStopChecks == 0 && shouldStop && shouldStop())
            return fail (ChunkListVerdict::stopped);
        return true;
    }

    bool fail (ChunkListVerdict v)
    {
        verdict = v;
        return false;
    }

    // A header at `at` (id and a 32-bit size); false past the end of the file.
    bool header (juce::int64 at, Id& id, juce::uint32& size, bool bigEndian)
    {
        // The whole header must fit: in a file of 107 bytes, one at 100 is refused. On success the
        // stream stands just behind the header, which walkWave relies on to read the ds64 body.
        if (at < 0 || at + 8 > bytes || ! stream.setPosition (at))
            return false;
        std::array<char, 8> raw {};
        if (stream.read (raw.data(), 8) != 8)
            return false;
        std::copy (raw.begin(), raw.begin() + 4, id.begin());
        const auto* s = reinterpret_cast<const juce::uint8*> (raw.data() + 4);
        size = bigEndian ? juce::ByteOrder::bigEndianInt (s) : juce::ByteOrder::littleEndianInt (s);
        return true;
    }

    juce::InputStream& stream;
    juce::int64 bytes;
    const std::function<bool()>& shouldStop;
    int chunks = 0;
    ChunkListVerdict verdict = ChunkListVerdict::plausible;
};

// The sub-chunks of a LIST chunk whose body runs from `from` to `end`.
bool walkList (Walk& w, juce::int64 from, juce::int64 end)
{
    Id type {};
    juce::uint32 unused = 0;
    // Only the four-byte list type is wanted here; the "size" is already the id of the first
    // sub-chunk, hence the step of 4 below.
    if (! w.header (from, type, unused, false))
        return true;
    // A list may claim to run past the end of the file.
    end = std::min (end, w.bytes);
    juce::int64 at = from + 4;
    if (is (type, "adtl"))
    {
        while (at < end)
        {
            Id id {};
            juce::uint32 size = 0;
            if (! w.header (at, id, size, false))
                return true;
            if (! w.count())
                return false;
            // Shorter labels would make the reader take the rest of the file as their text.
            if (((is (id, "labl") || is (id, "note")) && size < 4) || (is (id, "ltxt") && size < 20))
                return w.fail (ChunkListVerdict::damaged);
            // Bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14. The sum
            // is 64-bit, so a size near 4 GB cannot wrap and send the walk backwards.
            at += 8 + static_cast<juce::int64> (size) + (size & 1);
        }
    }
    else if (is (type, "INFO") || is (type, "info"))
    {
        while (at + 4 < end)
        {
            Id id {};
            juce::uint32 size = 0;
            if (! w.header (at, id, size, false))
                return true;
            if (! w.count())
                return false;
            // The size is taken as signed, so 0x80000000 and above turn negative and end the list,
            // as zero does. Otherwise it is cut to what the list has left: at 100 with the end at
            // 120, a size of 50 becomes 16.
            const auto length = std::min<juce::int64> (end - (at + 4), static_cast<juce::int32> (size));
            if (length <= 0)
                return true;
            // No pad byte is added here, unlike in "adtl": a read entry of length 5 moves on by
            // 13.
            at += 8 + (isReadInfoEntry (id) ? length : 0);
        }
    }
    return true;
}

ChunkListVerdict walkWave (Walk& w, bool sixtyFour, juce::uint32 riffSize)
{
    // The RIFF size leaves out the eight bytes of id and size before it.
    juce::int64 end = 8 + static_cast<juce::int64> (riffSize);
    juce::int64 at = 12;
    juce::int64 dataLength = 0;
    if (sixtyFour)
    {
        Id id {};
        juce::uint32 size = 0;
        if (! w.header (at, id, size, false) || ! is (id, "ds64") || size < 28)
            return ChunkListVerdict::plausible; // the reader walks nothing
        juce::int64 sizes[2] {};
        // The first 16 bytes of the ds64 body are the 64-bit RIFF size and data size, which
        // replace the 32-bit ones.
        if (w.stream.read (sizes, 16) != 16)
            return ChunkListVerdict::plausible;
        end = 8 + static_cast<juce::int64> (juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint64> (sizes[0])));
        dataLength = static_cast<juce::int64> (juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint64> (sizes[1])));
        at += 8 + static_cast<juce::int64> (size) + (size & 1);
    }

    while (at < end && at < w.bytes)
    {
        Id id {};
        juce::uint32 size = 0;
        if (! w.header (at, id, size, false))
            break;
        if (! w.count())
            return w.verdict;
        juce::int64 next = at + 8 + static_cast<juce::int64> (size) + (size & 1);
        // In an RF64 file the 32-bit size of the data chunk is no guide to its length; stepping by
        // it could miss the chunks that follow the sound.
        if (is (id, "data") && sixtyFour && dataLength > 0)
            next = at + 8 + dataLength + (dataLength & 1);
        else if (is (id, "LIST") && ! walkList (w, at + 8, next))
            return w.verdict;
        else if (size == 0 && ! (is (id, "fmt ") || is (id, "data") || is (id, "bext") || is (id, "smpl") ||
                                 is (id, "inst") || is (id, "INST") || is (id, "cue ") || is (id, "axml") ||
                                 is (id, "iXML") || is (id, "LIST") || is (id, "acid") || is (id, "Trkn")))
            break; // the reader ends its walk at an empty chunk it does not know
        at = next;
    }
    return ChunkListVerdict::plausible;
}

ChunkListVerdict walkAiff (Walk& w, juce::int32 formSize)
{
    // A form size with its top bit set is negative here, so the loop never runs.
    const juce::int64 end = 8 + static_cast<juce::int64> (formSize);
    juce::int64 at = 12;
    bool version = false, format = false, sound = false;
    while (at < end && at < w.bytes)
    {
        Id id {};
        juce::uint32 size = 0;
        if (! w.header (at, id, size, true))
            break;
        if (! w.count())
            return w.verdict;
        const bool known = is (id, "FVER") || is (id, "COMM") || is (id, "SSND") || is (id, "MARK") ||
                           is (id, "COMT") || is (id, "INST") || is (id, "basc") || is (id, "cate");
        version = version || is (id, "FVER");
        format = format || is (id, "COMM");
        sound = sound || is (id, "SSND");
        // All three must have been seen, so a file without FVER is walked to its end, unknown
        // chunks included.
        if (! known && version && format && sound)
            break; // the reader stops at the first chunk it does not know once it has all it needs
        const juce::int64 chunkEnd = at + 8 + static_cast<juce::int64> (size);
        // Padding goes by position: a chunk at 12 with size 5 ends at 25, and the next starts at
        // 26.
        at = chunkEnd + (chunkEnd & 1);
    }
    return ChunkListVerdict::plausible;
}
} // namespace

ChunkListVerdict checkChunkList (const juce::File& file, const std::function<bool()>& shouldStop)
{
    auto source = std::make_unique<juce::FileInputStream> (file);
    if (source->failedToOpen())
        return ChunkListVerdict::notChunked;
    // The length is taken before the buffered stream below becomes the owner of the source.
    const juce::int64 fileBytes = source->getTotalLength();
    juce::BufferedInputStream stream (source.release(), kBufferBytes, true);

    std::array<juce::uint8, 12> head {};
    if (stream.read (head.data(), 12) != 12)
        return ChunkListVerdict::notChunked;
    const auto at = [&head] (size_t offset, const char* text) { return std::memcmp (head.data() + offset, text, 4) == 0; };

    Walk walk (stream, fileBytes, shouldStop);
    // RIFF sizes are little-endian and FORM sizes big-endian, so each walker gets its size already
    // converted.
    if ((at (0, "RIFF") || at (0, "RF64")) && at (8, "WAVE"))
        return walkWave (walk, at (0, "RF64"), juce::ByteOrder::littleEndianInt (head.data() + 4));
    if (at (0, "FORM") && (at (8, "AIFF") || at (8, "AIFC")))
        return walkAiff (walk, static_cast<juce::int32> (juce::ByteOrder::bigEndianInt (head.data() + 4)));
    return ChunkListVerdict::notChunked;
}
} // namespace quav
