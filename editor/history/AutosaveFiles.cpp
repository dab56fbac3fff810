#include "editor/history/AutosaveFiles.h"

#include "platform/WholeFileReads.h"
#include "project/SafeFileWriter.h"
#include "project/SettingsFiles.h"
#include "state/ProjectFiles.h"

#include <algorithm>
#include <vector>

namespace quav::autosave
{
namespace
{
std::function<void()>& standaloneSaver()
{
    static std::function<void()> saver;
    return saver;
}
} // namespace

juce::File folder()
{
    return settingsFileWithMigration ("Autosave");
}

juce::String fileNameFor (const juce::Time& time)
{
    return "QUAV Autosave " + time.formatted ("%Y-%m-%d %H-%M-%S") + ".quavproj";
}

juce::File freshFileFor (const juce::File& dir, const juce::Time& time)
{
    const auto base = fileNameFor (time).upToLastOccurrenceOf (".quavproj", false, false);
    auto file = dir.getChildFile (base + ".quavproj");
    for (int n = 2; file.exists(); ++n)
        file = dir.getChildFile (base + " " + juce::String (n) + ".quavproj");
    return file;
}

void sortAutosavesNewestFirst (juce::Array<juce::File>& files)
{
    // The times are taken once: reading them inside the comparison would cost a file system
    // call per comparison and could see a time change halfway through the sort.
    std::vector<std::pair<juce::int64, juce::File>> timed;
    timed.reserve ((size_t)files.size());
    for (const auto& f : files)
        timed.emplace_back (f.existsAsFile() ? f.getLastModificationTime().toMilliseconds() : 0, f);
    std::stable_sort (timed.begin(), timed.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    files.clearQuick();
    for (auto& [time, f] : timed)
        files.add (f);
}

bool writeAndPrune (const juce::File& dir, const juce::MemoryBlock& state, const juce::Time& time)
{
    if (! dir.createDirectory())
        return false;
    const auto file = freshFileFor (dir, time);
    if (! files::replaceFileContents (file, state))
        return false;
    // Older autosaves go only once the new one reads back as a whole state: a file that
    // landed damaged must not cost the good ones.
    juce::MemoryBlock readBack;
    if (platform::readWholeFile (file, platform::kProjectFileCap, readBack) != platform::ReadRefusal::none ||
        readBack != state || ! state::isStateBlob (readBack))
    {
        file.deleteFile();
        return false;
    }

    // The file just written is kept whatever its time says: older files can carry later
    // times (restored from a backup, copied from another machine, the clock set back), and
    // pruning it would leave the session with no autosave at all.
    auto files = dir.findChildFiles (juce::File::findFiles, false, kFilePattern);
    files.removeAllInstancesOf (file);
    sortAutosavesNewestFirst (files);
    for (int i = kKeptFiles - 1; i < files.size(); ++i)
        files.getReference (i).deleteFile();
    return true;
}

void setStandaloneStateSaver (std::function<void()> saver)
{
    standaloneSaver() = std::move (saver);
}

void saveStandaloneState()
{
    if (standaloneSaver())
        standaloneSaver()();
}
} // namespace quav::autosave
