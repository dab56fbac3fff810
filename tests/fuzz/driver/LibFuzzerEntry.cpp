// libFuzzer's entry points for one target, chosen when the executable is built
// (QUAV_FUZZ_TARGET, tests/fuzz/CMakeLists.txt). Run by scripts/fuzz.sh; with
// QUAV_FUZZ_SEEDS set to a folder, the executable writes the target's seeds there and ends.
#include "fuzz/targets/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
const quav::fuzz::Target* target = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The readers run on the message thread, as in the program: the framework is set up
    // once for the whole run and never shut down (its own objects end with the process).
    static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (framework);
    target = quav::fuzz::findTarget (QUAV_FUZZ_TARGET);
    if (target == nullptr)
    {
        std::fprintf (stderr, "fuzz: no target named %s\n", QUAV_FUZZ_TARGET);
        std::exit (2);
    }
    if (const char* seeds = std::getenv ("QUAV_FUZZ_SEEDS"); seeds != nullptr && *seeds != 0)
    {
        const juce::File folder (seeds);
        folder.createDirectory();
        target->writeSeeds (folder);
        std::_Exit (0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    target->run (data, size);
    return 0;
}
