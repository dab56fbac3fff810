#include "browser/SampleLibrary.h"

#include <chrono>
#include <cstdio>

// Prints how long the sample library takes to write its database of a large collection
// (900 000 entries by default, about the size at which the file nears its 128 MB cap), and
// how long the same entries take at a tenth and a third of that, so that growth beyond the
// linear shows. The entries name files that do not exist; the file goes into a temporary
// folder. Figures only; nothing here passes or fails.
namespace
{
double saveSeconds (int entries, juce::int64& bytes)
{
    const auto folder = juce::File::createTempFile ("quav-library-bench");
    folder.createDirectory();
    const auto database = folder.getChildFile (quav::SampleLibrary::kFileName);
    double seconds = 0.0;
    {
        quav::SampleLibrary library (database, false);
        for (int i = 0; i < entries; ++i)
            library.storeSoundType ("/home/someone/Samples/pack " + juce::String (i / 500) + "/part " +
                                        juce::String (i % 7) + "/hit " + juce::String (i) + ".wav",
                                    quav::SampleType::perc);
        const auto start = std::chrono::steady_clock::now();
        library.save();
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    bytes = database.getSize();
    folder.deleteRecursively();
    return seconds;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int largest = argc > 1 ? juce::jmax (1, juce::String (argv[1]).getIntValue()) : 900000;
    for (const int entries : { largest / 10, largest / 3, largest })
    {
        juce::int64 bytes = 0;
        const double seconds = saveSeconds (entries, bytes);
        std::printf ("%8d entries  %7.1f MB  %7.2f s  %6.2f us per entry\n", entries, (double)bytes / (1 << 20),
                     seconds, seconds * 1e6 / entries);
    }
    return 0;
}
