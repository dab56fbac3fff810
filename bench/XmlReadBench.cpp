#include "browser/SampleTypesFile.h"
#include "browser/SampleTypesReader.h"
#include "processor/PluginProcessor.h"
#include "state/OnePassXml.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

//==============================================================================
// Whole-state loads: setStateInformation (and loadProject) on blobs of the shapes a host
// chunk or a project file from outside can take, beside the framework's parser on the same
// text. Each runs in a child process of its own, so its peak memory is its own: the rise of
// the child's peak resident memory over what it held with the blob made.
namespace state_shapes
{
long residentKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const auto length = std::strlen (field);
    while (std::getline (status, line))
        if (line.compare (0, length, field) == 0)
            return std::atol (line.c_str() + length + 1);
    return 0;
}

// Resets the peak so that it counts from here (Linux 4.0 on).
void resetPeak()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

juce::MemoryBlock blobOfText (const std::string& text)
{
    juce::MemoryBlock blob;
    const auto n = static_cast<juce::uint32> (text.size());
    const juce::uint32 magic = 0x21324356;
    blob.append (&magic, 4);
    blob.append (&n, 4);
    blob.append (text.data(), text.size());
    blob.append ("", 1);
    return blob;
}

std::string stateText (QUAVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// A state as QUAV writes it, with `filler` repeated inside the root up to `bytes`.
std::string paddedState (QUAVAudioProcessor& p, const std::string& filler, size_t bytes)
{
    auto text = stateText (p);
    const auto close = text.rfind ("</");
    std::string inner;
    inner.reserve (bytes);
    while (inner.size() + text.size() < bytes)
        inner += filler;
    return text.substr (0, close) + inner + text.substr (close);
}

juce::String oneSecondWav()
{
    const auto file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quav-bench-one-second.wav");
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr)
        return {};
    out.release();
    juce::AudioBuffer<float> tone (2, 44100);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin (0.0627f * (float)i)), tone.setSample (1, i, tone.getSample (0, i));
    writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    return file.getFullPathName();
}

// A state with `copies` (or up to `bytes` of) TRACK elements for track 0 naming the WAV.
std::string repeatedTracks (QUAVAudioProcessor& p, const juce::String& wav, int copies, size_t bytes)
{
    auto text = stateText (p);
    const auto start = text.find ("<TRACK");
    const auto track = "<TRACK index=\"0\" sample=\"" + wav.toStdString() + "\"/>";
    std::string inner;
    for (int i = 0; (copies > 0 && i < copies) || (copies == 0 && inner.size() + text.size() < bytes); ++i)
        inner += track;
    return text.substr (0, start) + inner + text.substr (start);
}

struct Figures
{
    double seconds = 0.0;
    long peakRiseKb = 0;
};

// Runs `make` (the input) and `run` in a child; prints "label: seconds, peak rise".
void measure (const char* label, const std::function<void (Figures&)>& body)
{
    std::fflush (stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        Figures f;
        body (f);
        std::printf ("  %-58s %8.2f s  %8.1f MB\n", label, f.seconds, (double)f.peakRiseKb / 1024.0);
        std::fflush (stdout);
        _exit (0);
    }
    int status = 0;
    waitpid (child, &status, 0);
    if (! WIFEXITED (status))
        std::printf ("  %-58s (the child did not finish)\n", label);
}

template <typename Run> void timed (Figures& f, Run&& run)
{
    const long before = residentKb ("VmRSS:");
    resetPeak();
    f.seconds = secondsOf (run);
    f.peakRiseKb = residentKb ("VmHWM:") - before;
}

void loadBlob (Figures& f, const std::function<std::string (QUAVAudioProcessor&)>& makeText)
{
    QUAVAudioProcessor p;
    const auto blob = blobOfText (makeText (p));
    timed (f, [&] { p.setStateInformation (blob.getData(), (int)blob.getSize()); });
}

void frameworkOn (Figures& f, const std::function<std::string (QUAVAudioProcessor&)>& makeText)
{
    QUAVAudioProcessor p;
    auto text = juce::String::fromUTF8 (makeText (p).c_str());
    timed (f, [&] { juce::parseXML (text); });
}

void run()
{
    constexpr size_t kSixteen = size_t { 16 } << 20;
    constexpr size_t kProjectCap = size_t { 64 } << 20;
    const auto wav = oneSecondWav();
    const char* trackMegabytes = std::getenv ("QUAV_BENCH_TRACK_MB");
    using Maker = std::function<std::string (QUAVAudioProcessor&)>;
    const std::pair<const char*, Maker> shapes[] = {
        { "x<b/> inside a state root, 16 MB",
          [] (QUAVAudioProcessor& p) { return paddedState (p, "x<b/>", kSixteen); } },
        { "<b/> inside a state root, 16 MB", [] (QUAVAudioProcessor& p) { return paddedState (p, "<b/>", kSixteen); } },
        { "<a/> inside a state root, 16 MB", [] (QUAVAudioProcessor& p) { return paddedState (p, "<a/>", kSixteen); } },
        { "a foreign root, 16 MB",
          [] (QUAVAudioProcessor& p)
          {
              auto text = paddedState (p, "<b/>", kSixteen);
              text.replace (text.find ("QUAV_SAMPLER_STATE"), 18, "OTHER_KIND_OF_DOCS");
              text.replace (text.rfind ("QUAV_SAMPLER_STATE"), 18, "OTHER_KIND_OF_DOCS");
              return text;
          } },
        { "2,000 copies of one TRACK naming a 1 s WAV",
          [wav] (QUAVAudioProcessor& p) { return repeatedTracks (p, wav, 2000, 0); } },
        { "one SCENE slot repeated, 16 MB",
          [] (QUAVAudioProcessor& p) { return paddedState (p, "<SCENE index=\"3\"/>", kSixteen); } },
        { "TRACK without an index, 16 MB",
          [] (QUAVAudioProcessor& p) { return paddedState (p, "<TRACK/>", kSixteen); } },
    };
    std::printf ("whole-state loads (setStateInformation) and the framework's parser on the same text:\n");
    const char* only = std::getenv ("QUAV_BENCH_SHAPE");
    for (const auto& [label, make] : shapes)
    {
        if (only != nullptr && std::strstr (label, only) == nullptr)
            continue;
        measure ((std::string ("state reader:       ") + label).c_str(), [&] (Figures& f) { loadBlob (f, make); });
        measure ((std::string ("framework's parser: ") + label).c_str(), [&] (Figures& f) { frameworkOn (f, make); });
    }
    if (trackMegabytes != nullptr)
    {
        const auto bytes = (size_t)(std::atof (trackMegabytes) * (1 << 20));
        measure ("state reader:       copies of one TRACK naming a 1 s WAV, QUAV_BENCH_TRACK_MB", [&] (Figures& f)
                 { loadBlob (f, [&] (QUAVAudioProcessor& p) { return repeatedTracks (p, wav, 0, bytes); }); });
    }

    if (only != nullptr)
        return;
    // A project file at the cap: a real state with <b/> filling the root to 64 MB, opened as
    // the project command opens it (its checks, then the load).
    measure ("loadProject:        a 64 MB project of <b/> in its root",
             [&] (Figures& f)
             {
                 QUAVAudioProcessor p;
                 const auto file = juce::File::createTempFile (".quavproj");
                 {
                     const auto blob = blobOfText (paddedState (p, "<b/>", kProjectCap - 64));
                     file.replaceWithData (blob.getData(), blob.getSize());
                 }
                 timed (f, [&] { p.loadProject (file); });
                 file.deleteFile();
             });
    measure ("framework's parser: the same 64 MB text", [&] (Figures& f)
             { frameworkOn (f, [&] (QUAVAudioProcessor& p) { return paddedState (p, "<b/>", kProjectCap - 64); }); });
    juce::File (wav).deleteFile();
}
} // namespace state_shapes

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (argc > 1 && std::strcmp (argv[1], "state") == 0)
    {
        state_shapes::run();
        return 0;
    }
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
