#include "SampleLibrary.h"

#include "browser/SampleTypeNames.h"
#include "browser/SampleTypesReader.h"
#include "browser/SampleTypesText.h"
#include "browser/SoundFeatures.h"
#include "platform/CloudFiles.h"
#include "platform/PlatformFiles.h"
#include "platform/RefusedFiles.h"
#include "platform/ThreadStops.h"
#include "project/SafeFileWriter.h"
#include "state/Folders.h"
#include "state/OwnXmlFiles.h"

#include <algorithm>
#include <functional>

namespace quav
{
namespace
{
struct InstanceSlot
{
    juce::SpinLock lock;
    std::weak_ptr<SampleLibrary> library;
};

// How the status line names the database when it is not read.
constexpr const char* kRefusalWhat = "SAMPLE TYPES";

InstanceSlot& instanceSlot()
{
    static InstanceSlot slot;
    return slot;
}
} // namespace

// Writes a library's database when its timer finds it unsaved, so that a library of a
// million entries never holds up the message thread. Its save stops between runs of
// entries when asked, so stopping it takes moments whatever the library's size.
class SampleLibrary::SaveThread final : public juce::Thread
{
public:
    explicit SaveThread (SampleLibrary& owner)
        : juce::Thread ("QUAV sample types save")
        , library (owner)
    {
    }

private:
    void run() override
    {
        const std::function<bool()> stop = [this] { return threadShouldExit(); };
        while (! threadShouldExit())
        {
            wait (-1);
            if (! threadShouldExit() && library.hasUnsavedChanges())
                library.save (stop);
        }
    }

    SampleLibrary& library;
};

std::shared_ptr<SampleLibrary> SampleLibrary::getInstance()
{
    auto& slot = instanceSlot();
    const juce::SpinLock::ScopedLockType guard (slot.lock);
    if (auto live = slot.library.lock())
        return live;
    auto created = std::make_shared<SampleLibrary> (getUserFolder().getChildFile (kFileName), true);
    slot.library = created;
    return created;
}

SampleLibrary::SampleLibrary (const juce::File& file, bool listen)
    : juce::Thread ("QUAV sample types")
    , databaseFile (file)
{
    formats.registerBasicFormats();
    {
        // A missing database starts an empty library; one refused for what it holds (not a
        // plain file, damaged or unsafe) does too, and is moved aside first, so the first
        // save does not write the empty library over every type and star it holds. One that
        // could not be read now (no file descriptor left, an I/O error) may be sound: it is
        // left as it is and this library never writes it.
        SampleTypeEntries read;
        const auto outcome = readSampleTypesFile (databaseFile, read);
        state::OwnXmlRead settled;
        if (outcome.damaged)
            state::setOwnFileAside (settled, databaseFile, kRefusalWhat, state::kNotReadableXmlWords);
        else
            state::settleOwnFileRefusal (settled, databaseFile, kRefusalWhat, outcome.refusal,
                                         platform::kLibraryFileCap);
        databaseUnread = settled.notReadNow;
        const juce::ScopedLock guard (lock);
        entries.swap (read);
    }
    saveThread = std::make_unique<SaveThread> (*this);
    saveThread->startThread (juce::Thread::Priority::low);
    if (listen)
        startListening();
    startTimer (kSavePeriodMs);
}

SampleLibrary::~SampleLibrary()
{
    stopTimer();
    // The thread checks for exit between files and between reads of a few thousand frames,
    // and opens only regular files of a plausible size, so it ends within moments. No
    // time-out: a thread JUCE kills on Linux takes the whole program with it.
    platform::stopWithoutKill (*this);
    // A save under way there stops between two runs of entries; this one writes them all.
    platform::stopWithoutKill (*saveThread);
    if (hasUnsavedChanges())
        save();
}

void SampleLibrary::startListening()
{
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);
}

SampleTypeEntry& SampleLibrary::refreshEntry (const juce::String& fullPath)
{
    auto& entry = entries[fullPath];
    const auto stamp = platform::fileStamp (fullPath);
    if (stamp.size == entry.size && stamp.modified == entry.modified)
        return entry;

    // A changed (or new) file keeps only what the user chose: the favourite mark and a user
    // type. A type found by listening or from a name belonged to the old content.
    if (entry.source != TypeSource::user)
    {
        entry.type = SampleType::none;
        entry.source = TypeSource::none;
    }
    entry.size = stamp.size;
    entry.modified = stamp.modified;
    return entry;
}

bool SampleLibrary::typeByName (const juce::String& fullPath, SampleTypeEntry& entry)
{
    const auto store = [&entry] (SampleType type)
    {
        if (type == SampleType::none)
            return false;
        entry.type = type;
        entry.source = TypeSource::name;
        return true;
    };

    if (! juce::File::isAbsolutePath (fullPath))
        return store (classifyByName (
            fullPath.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false)));

    const juce::File file (fullPath);
    if (store (classifyByName (file.getFileNameWithoutExtension())))
        return true;

    // The two enclosing folders, stopping at the root of the file system.
    auto folder = file.getParentDirectory();
    for (int level = 0; level < 2; ++level)
    {
        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return false;
        if (store (classifyByName (folder.getFileName())))
            return true;
        folder = parent;
    }
    return false;
}

void SampleLibrary::enqueue (const juce::File& file)
{
    // juce::File equality: on this system "Kick.wav" and "kick.wav" are two files.
    if (std::find (listenQueue.begin(), listenQueue.end(), file) != listenQueue.end())
        return;
    listenQueue.push_back (file);
    ++waiting;
    notify();
}

SampleTypeInfo SampleLibrary::getType (const juce::String& fullPath)
{
    SampleTypeInfo info;
    const juce::ScopedLock guard (lock);
    auto& entry = refreshEntry (fullPath);

    if (entry.source == TypeSource::none && ! typeByName (fullPath, entry))
    {
        if (platform::isCloudPlaceholder (fullPath))
        {
            info.cloud = true;
        }
        else if (juce::File::isAbsolutePath (fullPath))
        {
            enqueue (juce::File (fullPath));
            info.listening = true;
        }
    }

    info.type = entry.type;
    info.source = entry.source;
    info.favourite = entry.favourite;
    return info;
}

void SampleLibrary::setUserType (const juce::String& fullPath, SampleType type)
{
    {
        const juce::ScopedLock guard (lock);
        auto& entry = refreshEntry (fullPath);
        entry.type = type;
        entry.source = type == SampleType::none ? TypeSource::none : TypeSource::user;
        changed = true;
    }
    sendChangeMessage();
}

void SampleLibrary::setFavourite (const juce::String& fullPath, bool favourite)
{
    {
        const juce::ScopedLock guard (lock);
        refreshEntry (fullPath).favourite = favourite;
        changed = true;
    }
    sendChangeMessage();
}

SampleType SampleLibrary::storeSoundType (const juce::String& fullPath, SampleType type)
{
    const juce::ScopedLock guard (lock);
    auto& entry = refreshEntry (fullPath);
    if (entry.source == TypeSource::none)
    {
        entry.type = type;
        entry.source = TypeSource::sound;
        changed = true;
    }
    return entry.type;
}

bool SampleLibrary::save (const std::function<bool()>& shouldStop)
{
    // A database refused at start that could not be moved aside is never written over, nor
    // one this library could not read: the file may hold far more than these entries.
    if (databaseUnread || platform::isRefusedInPlace (databaseFile))
        return false;
    // One save at a time, so an older copy of the entries never overwrites a newer one.
    const juce::ScopedLock saving (saveLock);
    StoredSampleTypes stored;
    {
        const juce::ScopedLock guard (lock);
        stored = storedSampleTypes (entries);
        changed = false;
    }

    std::string text;
    const bool written = writeSampleTypesText (stored, text, shouldStop) &&
                         databaseFile.getParentDirectory().createDirectory().wasOk() &&
                         files::replaceFileContents (databaseFile, text.data(), text.size());
    if (! written)
    {
        // What the file lacks is still only in memory: the next timer tick tries again.
        const juce::ScopedLock guard (lock);
        changed = true;
    }
    return written;
}

bool SampleLibrary::hasUnsavedChanges() const
{
    const juce::ScopedLock guard (lock);
    return changed;
}

SampleTypeEntry SampleLibrary::getEntry (const juce::String& fullPath) const
{
    const juce::ScopedLock guard (lock);
    const auto found = entries.find (fullPath);
    return found != entries.end() ? found->second : SampleTypeEntry {};
}

juce::File SampleLibrary::takeNextQueued()
{
    const juce::ScopedLock guard (lock);
    if (listenQueue.empty())
        return {};
    auto next = listenQueue.front();
    listenQueue.pop_front();
    return next;
}

void SampleLibrary::run()
{
    const auto shouldStop = [this] { return threadShouldExit(); };
    while (! threadShouldExit())
    {
        const auto file = takeNextQueued();
        if (file == juce::File())
        {
            wait (-1);
            continue;
        }

        const auto path = file.getFullPathName();
        // A placeholder stays untyped; getType queues it again once it is on the disk.
        if (platform::isCloudPlaceholder (path))
        {
            --waiting;
            continue;
        }

        SoundFeatures features;
        bool heard = false;
        // An exception must not leave a thread body (it would end the process): a file
        // that cannot be heard stays typed by its name.
        try
        {
            heard = analyseFile (formats, file, features, shouldStop);
        }
        catch (const std::exception&)
        {
            heard = false;
        }
        if (threadShouldExit())
            break;
        storeSoundType (path, heard ? classifyByFeatures (features) : SampleType::none);
        --waiting;
        sendChangeMessage();
    }
}

void SampleLibrary::timerCallback()
{
    if (hasUnsavedChanges())
        saveThread->notify();
}
} // namespace quav
