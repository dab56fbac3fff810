/*
 * Writes the input to a scratch file, has the library's reader parse it, and puts what was
 * accepted through a save and a second read. A failed first read ends the input as refused; after
 * it, an entry out of range or a failure to write, read back or match aborts through require. The
 * seeds go through the same writer as that round trip.
 */
#include "fuzz/targets/FuzzTargets.h"

#include "browser/SampleTypesFile.h"
#include "browser/SampleTypesReader.h"

namespace quav::fuzz
{
namespace
{
constexpr const char* kFileName = "Sample Types.xml";

// Compares as integers because an enum can carry a number that none of its names has. Types run
// from 0 to kNumSampleTypes - 1, sources from none to user.
bool holdable (const SampleTypeEntry& entry)
{
    const auto type = static_cast<int> (entry.type);
    const auto source = static_cast<int> (entry.source);
    return type >= 0 && type < kNumSampleTypes && source >= static_cast<int> (TypeSource::none) &&
           source <= static_cast<int> (TypeSource::user);
}

bool writeDatabase (const SampleTypeEntries& entries, const juce::File& file)
{
    const auto root = createSampleTypesXml (entries);
    return root != nullptr && root->writeTo (file, sampleTypesTextFormat());
}

// The entries the library writes back: types found by names are found again, not kept.
SampleTypeEntries storedOnly (const SampleTypeEntries& entries)
{
    SampleTypeEntries stored;
    for (const auto& [path, entry] : entries)
        if (isStoredEntry (entry))
            stored.emplace (path, entry);
    return stored;
}
} // namespace

Outcome readSampleTypes (const std::uint8_t* data, size_t size)
{
    const auto file = freshScratchFolder().getChildFile (kFileName);
    {
        // The inner scope destroys the stream, which flushes its buffer, before the reader opens
        // the file.
        juce::FileOutputStream out (file);
        if (out.openedOk())
            out.write (data, size);
    }
    SampleTypeEntries entries;
    if (! readSampleTypesFile (file, entries).ok())
    {
        require (entries.empty(), "a database refused leaves the entries as they were");
        return Outcome::refused;
    }
    for (const auto& [path, entry] : entries)
        require (holdable (entry), "every entry read has a known type and source");

    // What the library saves from them it must read back as it was: every choice the
    // musician made survives a save and the next start.
    const auto stored = storedOnly (entries);
    // With the input gone, the second read can only see what writeDatabase produced.
    file.deleteFile();
    require (writeDatabase (stored, file), "the library writes the entries it read");
    SampleTypeEntries again;
    require (readSampleTypesFile (file, again).ok(), "the library reads the database it wrote");
    // Compared with stored, since entries may hold some that were never written.
    require (again == stored, "the entries read back are the ones written");
    return Outcome::read;
}

void writeSampleTypesSeeds (const juce::File& folder)
{
    SampleTypeEntries entries;
    entries["/home/someone/Samples/kick 01.wav"] = { 40122, 1700000000000, SampleType::kick, TypeSource::sound, false };
    // The &, <, > and quotes in this path make the writer escape them.
    entries["/home/someone/Samples/Vox & <FX>/take \"3\".wav"] = { 9, 1, SampleType::vox, TypeSource::user, true };
    entries["/home/someone/Samples/pad.flac"] = { 0, 0, SampleType::none, TypeSource::name, true };
    // The escapes spell "été" in UTF-8, covering a path beyond ASCII.
    entries[juce::String::fromUTF8 ("/home/someone/Samples/\xc3\xa9t\xc3\xa9.aif")] = { 77, -5, SampleType::texture,
                                                                                        TypeSource::sound, false };
    writeDatabase (entries, folder.getChildFile ("database.xml"));
    writeDatabase ({}, folder.getChildFile ("empty-database.xml"));
}
} // namespace quav::fuzz
