#include "browser/BrowserListing.h"
#include "browser/SampleLibrary.h"

#include <chrono>
#include <cstdio>

// Prints how long the browser takes to rebuild its typed view over a tree of 5000 audio
// files: the recursive walk, one library lookup per file (typing by name, or queueing) and
// the sort. The first pass meets a library that has never seen the files; the later ones
// find every entry in place. Figures only; nothing here passes or fails.
namespace
{
constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;
constexpr int kPasses = 5;

const char* const kWords[] = { "kick", "snare", "hat", "pad", "vox", "take", "loop", "bass", "thing", "sound" };

void makeTree (const juce::File& root)
{
    for (int f = 0; f < kFolders; ++f)
    {
        const auto folder =
            root.getChildFile ("pack " + juce::String (f)).getChildFile ("part " + juce::String (f % 7));
        folder.createDirectory();
        for (int i = 0; i < kFilesPerFolder; ++i)
            folder.getChildFile (juce::String (kWords[(f + i) % 10]) + " " + juce::String (i) + ".wav")
                .replaceWithText ("not audio");
    }
}

double rebuildMs (quav::SampleLibrary& library, const juce::File& root, size_t& listed)
{
    const auto start = std::chrono::steady_clock::now();
    const auto rows = quav::browser::listTypedRows (root, {}, quav::browser::kTypedViewCap,
                                                    [&library] (const juce::File& file)
                                                    {
                                                        const auto info = library.getType (file.getFullPathName());
                                                        return info.type == quav::SampleType::kick;
                                                    });
    listed = rows.size();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::createTempFile ("quav-browser-bench");
    makeTree (root.getChildFile ("tree"));
    {
        quav::SampleLibrary library (root.getChildFile ("Sample Types.xml"), false);
        std::printf ("typed view over %d files (KICK filter)\n", kFolders * kFilesPerFolder);
        for (int pass = 0; pass < kPasses; ++pass)
        {
            size_t listed = 0;
            const double ms = rebuildMs (library, root.getChildFile ("tree"), listed);
            std::printf ("  pass %d: %8.1f ms, %zu rows%s\n", pass + 1, ms, listed, pass == 0 ? " (new library)" : "");
        }
    }
    root.deleteRecursively();
    return 0;
}
