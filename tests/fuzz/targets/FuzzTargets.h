#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// The bodies of the fuzz targets: each hands any bytes to one reader of outside text
// through the entry the instrument itself uses, and checks what the reader gives. They are
// run by libFuzzer's driver (driver/LibFuzzerEntry.cpp, built by scripts/fuzz.sh) and by
// the fuzz tests over the cases kept in tests/fuzz/cases/<name>/, so an input the fuzzer
// found is read the same way in both. A target returns for every input, or aborts when a
// property fails, so that the fuzzer reports the input; a crash inside a reader is
// reported by the sanitizers (or ends the test's child process). Message thread.
namespace quav::fuzz
{
// What one input came to.
enum class Outcome
{
    refused, // the reader took nothing from it
    read     // the reader took a document from it
};

// The state blob reader: the bytes a host hands to setStateInformation (a chunk, a preset,
// a project file's content). The input is first read as the plug-in's wrapper reads a
// host's chunk: the framework's tail at its end, when there is one, is checked and cut off
// by the same code (shells/PluginChunkTail.h), and what is in front of it goes on to the
// processor. Input that does not start with the blob's magic is taken as
// the XML text and wrapped in a blob of the right length, so that inserted or removed bytes
// do not turn every mutation into a blob cut short; input that does is passed on as it
// stands. The tree the blob gives must nest no deeper than the readers' limit; one input in
// four (the same ones every time) is then loaded into one processor, made at the first load
// and kept, and for one load in eight the state that processor writes back must be one its
// own reader takes.
Outcome readStateBlob (const std::uint8_t* data, size_t size);

// The settings read at start: the bytes as the whole content of a settings file, judged by
// the gate every settings file passes (its tree nests no deeper than the limit), opened as
// the standalone window opens QUAV.settings (the audio setup it parses nests no deeper than
// the limit either) and saved back as the program saves it.
Outcome readSettingsFile (const std::uint8_t* data, size_t size);

// The sample library's database: the bytes as the content of "Sample Types.xml", read as
// the library reads it at start. What it takes must be entries a library can hold: a
// known type and source for each.
Outcome readSampleTypes (const std::uint8_t* data, size_t size);

// Sound and kit files: the bytes as a ".quavsound" or ".quavkit" file, read as the browser
// and the panel read it, then put into one processor's state as the panel loads a sound (a
// TRACK root) or a kit (a QUAV_KIT root, in one of its three loads, and then rewritten as a
// kit card rewrites it when a sample is dropped on a pad). Every tree read must nest no
// deeper than the readers' limit, the rewritten kit must read again, and the state the
// processor writes after the load must be one its own reader takes: a crash in a writer
// after the reader shows as well as one in the reader.
Outcome readSoundOrKit (const std::uint8_t* data, size_t size);

// Each target's seeds: a few real inputs written into a folder, as the instrument writes
// them itself (a default and a busier state, settings as the panel and the window save
// them, a small database). The fuzzer starts from them; the tests check each is read.
void writeStateBlobSeeds (const juce::File& folder);
void writeSettingsSeeds (const juce::File& folder);
void writeSampleTypesSeeds (const juce::File& folder);
void writeSoundKitSeeds (const juce::File& folder);

struct Target
{
    const char* name; // as scripts/fuzz.sh and tests/fuzz/cases/ name it
    Outcome (*run) (const std::uint8_t*, size_t);
    void (*writeSeeds) (const juce::File&);
};

// Every target, in the order scripts/fuzz.sh lists them.
inline constexpr Target kTargets[] = { { "state-blob", readStateBlob, writeStateBlobSeeds },
                                       { "settings", readSettingsFile, writeSettingsSeeds },
                                       { "sample-types", readSampleTypes, writeSampleTypesSeeds },
                                       { "sound-kit", readSoundOrKit, writeSoundKitSeeds } };

// The target of that name, or nullptr.
const Target* findTarget (const juce::String& name);

// The deepest element nesting of a tree, the document element counting as 1 and text
// as no level. Walks without recursion: a tree built past the limit may be deep enough to
// end a recursive walk.
int deepestNesting (const juce::XmlElement& root);

// Aborts, naming `what`, when the tree nests deeper than the readers' limit.
void requireBoundedNesting (const juce::XmlElement* root, const char* what);

// Aborts, naming `what`, when `holds` is false: a property every input must keep.
void require (bool holds, const char* what);

// The folder the file targets write their files in: by default one of this process's own
// in memory-backed temporary space; a caller that must clean up after a process that may
// crash names one itself. Emptied before each input.
void useScratchFolder (const juce::File& folder);
juce::File freshScratchFolder();
} // namespace quav::fuzz
