#include "browser/SampleTypesFile.h"
#include "browser/SampleTypesReader.h"
#include "state/OnePassXml.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// Prints what the readers of QUAV's own XML files cost per byte of text, for each shape of
// text a hostile or damaged file can take, at 1, 4 and 16 MB (or the sizes given in MB on
// the command line): the settings gate's reading of a whole document, and the sample type
// database's reading, element by element, of a file made of elements of that shape near
// their bound. A reading linear in its bytes keeps its figure level from size to size.
// A size that would take over two minutes if the reading grew with the square of its bytes,
// judged by the size before it, is not run.
// QUAV_BENCH_SHAPE=text runs only the shapes whose name holds that text (for a profile).
// Figures only; nothing here passes or fails.
namespace
{
constexpr double kGiveUpSeconds = 120.0;
constexpr size_t kDatabaseElementBytes = 200u << 10; // below the reader's bound per element

// A name no earlier one shares, in an order that scatters the names through a sorted list.
std::string scatteredName (std::uint32_t i)
{
    const auto mixed = (i * 2654435761u) ^ (i >> 7);
    char text[16];
    std::snprintf (text, sizeof (text), "n%08x", (unsigned)mixed);
    return text + std::to_string (i % 10);
}

// The body of one element of each shape, about `bytes` long, written after its tag name.
struct Shape
{
    const char* name;
    std::function<std::string (size_t bytes)> body;
};

std::string repeated (const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve (bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

// `head`, then distinct names each between `before` and `after`, then `tail`.
std::string distinctNames (size_t bytes, const char* head, const char* before, const char* after, const char* tail)
{
    std::string text = head;
    for (std::uint32_t i = 0; text.size() < bytes; ++i)
        text += before + scatteredName (i) + after;
    return text + tail;
}

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> all = {
        { "distinct attribute names",
          [] (size_t bytes) { return distinctNames (bytes, " name=\"k\"", " ", "=\"\"", "/>"); } },
        { "entities in a value",
          [] (size_t bytes) { return " name=\"k\" val=\"" + repeated ("&lt;", bytes) + "\"/>"; } },
        { "one long value", [] (size_t bytes) { return " name=\"k\" val=\"" + repeated ("abcd", bytes) + "\"/>"; } },
        { "entities in text", [] (size_t bytes) { return " name=\"k\">" + repeated ("&amp;", bytes) + "</V>"; } },
        { "deep nesting",
          [] (size_t bytes)
          {
              const auto deep = repeated ("<a>", 29 * 3) + repeated ("</a>", 29 * 4);
              return " name=\"k\">" + repeated (deep, bytes) + "</V>";
          } },
        { "elements of many attributes",
          [] (size_t bytes)
          {
              // As a saved state's tracks, steps and scenes are written.
              std::string element = "<TRACK";
              for (int i = 0; i < 30; ++i)
                  element += " param" + std::to_string (i) + "=\"" + std::to_string (0.125 * i) + "\"";
              return " name=\"k\">" + repeated (element + "/>", bytes) + "</V>";
          } },
        { "many elements",
          [] (size_t bytes) { return " name=\"k\">" + repeated ("<V name=\"k\" val=\"v\"/>", bytes) + "</V>"; } },
        { "distinct tag names",
          [] (size_t bytes) { return distinctNames (bytes, " name=\"k\">", "<", "/>", "</V>"); } },
    };
    return all;
}

double secondsOf (const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

juce::String settingsText (const Shape& shape, size_t bytes)
{
    return juce::String::fromUTF8 (("<PROPERTIES><V" + shape.body (bytes) + "</PROPERTIES>").c_str());
}

// The settings gate's reading: one PROPERTIES document holding one VALUE of the shape.
double settingsSeconds (const Shape& shape, size_t bytes, size_t& textBytes)
{
    const auto text = settingsText (shape, bytes);
    textBytes = text.getNumBytesAsUTF8();
    bool read = false;
    const double seconds = secondsOf ([&] { read = quav::state::parseSafeXmlOnePass (text) != nullptr; });
    if (! read)
        std::printf ("    (the settings text was refused)\n");
    return seconds;
}

// The framework's own parser on the same document, for comparison: it has no bound on
// nesting or on its work, so its figure is a floor for well-formed text, not a reader of
// outside text.
double frameworkSeconds (const Shape& shape, size_t bytes, size_t& textBytes)
{
    const auto text = settingsText (shape, bytes);
    textBytes = text.getNumBytesAsUTF8();
    bool read = false;
    const double seconds = secondsOf ([&] { read = juce::parseXML (text) != nullptr; });
    if (! read)
        std::printf ("    (the framework refused the text)\n");
    return seconds;
}

// The database reader: a file of S elements of the shape, each near its bound.
double databaseSeconds (const Shape& shape, size_t bytes, size_t& fileBytes)
{
    const auto file = juce::File::createTempFile ("quav-xml-bench.xml");
    {
        juce::FileOutputStream out (file);
        out << "<QUAVSAMPLETYPES>";
        const auto element = "<S path=\"/a.wav\"><V" + shape.body (kDatabaseElementBytes) + "</S>";
        for (size_t written = 0; written < bytes; written += element.size())
            out.write (element.data(), element.size());
        out << "</QUAVSAMPLETYPES>";
    }
    fileBytes = (size_t)file.getSize();
    quav::SampleTypeEntries entries;
    bool read = false;
    const double seconds = secondsOf ([&] { read = quav::readSampleTypesFile (file, entries).ok(); });
    if (! read)
        std::printf ("    (the database was refused)\n");
    file.deleteFile();
    return seconds;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back (juce::String (argv[i]).getDoubleValue());
    if (sizes.empty())
        sizes = { 1, 4, 16 };

    using Reader = double (*) (const Shape&, size_t, size_t&);
    const std::pair<const char*, Reader> readers[] = { { "settings gate", settingsSeconds },
                                                       { "framework's parser, same text", frameworkSeconds },
                                                       { "database reader", databaseSeconds } };
    const char* only = std::getenv ("QUAV_BENCH_SHAPE");
    for (const auto& [readerName, reader] : readers)
    {
        std::printf ("%s, ns per byte:\n", readerName);
        for (const auto& shape : shapes())
        {
            if (only != nullptr && std::strstr (shape.name, only) == nullptr)
                continue;
            std::printf ("  %-26s", shape.name);
            double previous = 0.0, previousMegabytes = 0.0;
            for (const double megabytes : sizes)
            {
                const double growth = previousMegabytes > 0.0 ? megabytes / previousMegabytes : 0.0;
                if (previous * growth * growth > kGiveUpSeconds)
                {
                    std::printf ("  %5.3g MB:  not run", megabytes);
                    continue;
                }
                size_t bytes = 0;
                previous = reader (shape, (size_t)(megabytes * (1 << 20)), bytes);
                previousMegabytes = megabytes;
                std::printf ("  %5.3g MB: %8.1f", megabytes, previous * 1e9 / (double)bytes);
                std::fflush (stdout);
            }
            std::printf ("\n");
        }
    }

    // The database as a library writes it: one short element per typed sample, each read
    // on its own, against the framework's parser reading the whole file at once.
    for (const double megabytes : sizes)
    {
        const auto file = juce::File::createTempFile ("quav-xml-bench.xml");
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QUAVSAMPLETYPES>\n";
        for (std::uint32_t i = 0; text.size() < (size_t)(megabytes * (1 << 20)); ++i)
            text +=
                "  <S path=\"/home/musician/Samples/Drums/" + scatteredName (i) + ".wav\" type=\"KICK\" user=\"1\"/>\n";
        text += "</QUAVSAMPLETYPES>\n";
        file.replaceWithData (text.data(), text.size());
        quav::SampleTypeEntries entries;
        const double ours = secondsOf ([&] { quav::readSampleTypesFile (file, entries); });
        const auto whole = juce::String::fromUTF8 (text.data(), (int)text.size());
        quav::SampleTypeEntries sameEntries;
        const double framework = secondsOf (
            [&]
            {
                if (const auto root = juce::parseXML (whole))
                    quav::readSampleTypesXml (*root, sameEntries);
            });
        std::printf ("a database of typical entries, %5.3g MB: database reader %6.1f ns per byte, framework's parser "
                     "on the whole text and the entries read from its tree %6.1f\n",
                     megabytes, ours * 1e9 / (double)text.size(), framework * 1e9 / (double)text.size());
        file.deleteFile();
    }
    return 0;
}
