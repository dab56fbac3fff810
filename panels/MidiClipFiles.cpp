/*
 * Chooses the folder and the name for exported clips and writes their bytes to disk. clipFolder
 * hands out its folder only when privateFolder accepts it, and an empty juce::File otherwise.
 * writeClipFile takes that empty file as the refusal and reports failure with the path the clip
 * would have had.
 */
#include "panels/MidiClip.h"

#include "processor/PluginProcessor.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quav::midiclip
{
namespace
{
constexpr const char* kFolderName = "QUAV MIDI";

// A folder that exists as a real folder (not a link) of this user, with no access for
// anyone else; made so when missing.
bool privateFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();
    struct stat info
    {
    };
    // lstat looks at a link itself instead of its target, so the S_ISDIR test below turns a link
    // down.
    if (::lstat (path, &info) != 0)
    {
        // mkdir makes only the last level, so the parent has to exist first. It also fails when
        // something has appeared at the path since the lstat.
        if (! folder.getParentDirectory().createDirectory() || ::mkdir (path, 0700) != 0)
            return false;
        if (::lstat (path, &info) != 0)
            return false;
    }
    if (! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod (path, 0700) == 0;
}

juce::File baseFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
}
} // namespace

juce::File clipFolder()
{
    const auto folder = baseFolder().getChildFile (kFolderName);
    return privateFolder (folder) ? folder : juce::File();
}

juce::String clipName (const QUAVAudioProcessor& p, int source)
{
    if (source == kAllTracks)
        return "QUAV all tracks";
    auto sample = juce::File::createLegalFileName (p.getTrackSampleName (source));
    // Only the last ending goes: "kick.v2.wav" becomes "kick.v2".
    if (sample.containsChar ('.'))
        sample = sample.upToLastOccurrenceOf (".", false, false);
    return ("QUAV T" + juce::String (source + 1) + " " + sample).trim();
}

WriteResult writeClipFile (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    WriteResult result;
    result.file = folder.getChildFile (name + ".mid");
    if (folder == juce::File() || ! folder.isDirectory())
    {
        if (folder == juce::File())
            result.file = baseFolder().getChildFile (kFolderName).getChildFile (name + ".mid");
        return result;
    }
    // A JUCE file stream opens an existing file at its end, so without this the new clip would be
    // appended to the old one.
    result.file.deleteFile();
    {
        juce::FileOutputStream out (result.file, 16384);
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return result;
        out.flush();
        if (out.getStatus().failed())
            return result;
    }
    // Checked after the block above has closed the stream, so the size is that of the finished
    // file.
    result.ok = result.file.existsAsFile() && result.file.getSize() == (juce::int64)bytes.getSize();
    return result;
}
} // namespace quav::midiclip
