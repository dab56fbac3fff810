#pragma once

#include "browser/SampleTypesFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace quav
{
// The instrument's memory of what kind of sound every audio file is, and of the user's
// favourite marks. A file's type comes from the user, from a keyword in its name or in the
// names of its two enclosing folders, or from listening to it on a low-priority thread
// ("QUAV sample types") that takes queued files one at a time. Types found by listening,
// types chosen by the user and favourite marks are kept in "Sample Types.xml" in the user
// folder, saved at most every 2000 ms; types from names are recomputed on every start.
//
// One library per process, shared through std::shared_ptr: get it with getInstance() and
// keep the pointer for as long as types are wanted; the last holder's release stops the
// thread and saves. A change message (asynchronous, on the message thread) follows every
// file the thread has typed, every setUserType and every setFavourite.
//
// Threading: getType, storeSoundType, setUserType, setFavourite, save and getWaitingCount
// may be called from any thread. The library's lock guards its entries, the queue and the
// unsaved flag; it is held only for map and queue work, name matching and file attribute
// reads, never while audio is decoded and never while a change message is sent.
class SampleLibrary final : public juce::ChangeBroadcaster, private juce::Thread, private juce::Timer
{
public:
    // The file name of the database in the user folder.
    static constexpr const char* kFileName = "Sample Types.xml";
    static constexpr int kSavePeriodMs = 2000;
    static constexpr int kStopTimeoutMs = 3000;

    // The live library, or a new one reading "Sample Types.xml" from the user folder and
    // listening. Simultaneous first calls create one library. Any thread.
    static std::shared_ptr<SampleLibrary> getInstance();

    // A library of its own on `databaseFile` (tools and tests; the program uses
    // getInstance). Reads the file and starts the save timer; starts the listening thread
    // when `listen` is set, otherwise startListening() does later.
    explicit SampleLibrary (const juce::File& databaseFile, bool listen = true);

    // Stops the timer, stops the listening thread (it ends between two reads of the current
    // file, which stays unstored; at most 3000 ms), drops what is still queued and saves
    // when something is unsaved. Runs where the last holder lets go: hold the library on
    // the message thread too, so that this is where it ends (a timer must not be deleted
    // on another thread while its callback runs).
    ~SampleLibrary() override;

    SampleLibrary (const SampleLibrary&) = delete;
    SampleLibrary& operator= (const SampleLibrary&) = delete;

    // What the library knows about the file at `fullPath`, refreshing its entry first (a
    // changed size or modification time drops any type the user did not choose). An
    // untyped file is typed by name, else reported as a cloud placeholder, else queued for
    // listening. Cheap enough for every painted row and every sort comparison: no audio
    // work, no change message. Any thread.
    SampleTypeInfo getType (const juce::String& fullPath);

    // The user's choice from the type menu; none clears it, so the next getType types the
    // file by name or by listening again. Any thread.
    void setUserType (const juce::String& fullPath, SampleType type);

    // Sets or clears the favourite mark (star). Any thread.
    void setFavourite (const juce::String& fullPath, bool favourite);

    // Records a type found by listening (none included, for an unreadable or silent file)
    // unless the file already has a type; returns the entry's type after the call. Used by
    // the listening thread and by the sort job. Any thread.
    SampleType storeSoundType (const juce::String& fullPath, SampleType type);

    // Writes the database now. Returns false when the write failed; what it held then
    // stays unsaved and is written by the next save. Always false, writing nothing, when the
    // database could not be read at start for a reason of the moment. Any thread.
    bool save() { return save ({}); }

    // Files queued for listening that the thread has not finished with; for the browser's
    // "LISTENING TO n MORE..." line. Lock-free; any thread.
    int getWaitingCount() const noexcept { return waiting.load(); }

    // True when the entries hold something the database does not. Any thread.
    bool hasUnsavedChanges() const;

    // The stored entry for a path (a default entry when there is none), without refreshing
    // it. Any thread.
    SampleTypeEntry getEntry (const juce::String& fullPath) const;

    // Starts the listening thread at low priority when it is not running. Any thread.
    void startListening();

    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }

private:
    class SaveThread;

    void run() override;
    void timerCallback() override;
    // A save that gives up between runs of entries once `shouldStop` says so (the save
    // thread's, when it is asked to end); what is left unsaved stays so.
    bool save (const std::function<bool()>& shouldStop);

    // Finds or adds the entry and brings its stamp up to date. Under `lock`.
    SampleTypeEntry& refreshEntry (const juce::String& fullPath);
    // Types an entry from the file's name or its two enclosing folders. Under `lock`.
    static bool typeByName (const juce::String& fullPath, SampleTypeEntry& entry);
    // Appends a path to the listening queue unless it is already there. Under `lock`.
    void enqueue (const juce::File& file);
    // The next queued file, or an empty File. Takes `lock`.
    juce::File takeNextQueued();

    const juce::File databaseFile;
    // The database could not be read at start for a reason of the moment: it stays as it
    // is, and nothing of this library is written there. Set in the constructor only.
    bool databaseUnread = false;
    juce::CriticalSection lock;
    // Held across a whole save (copy and write); never taken while `lock` is held.
    juce::CriticalSection saveLock;
    SampleTypeEntries entries;
    std::deque<juce::File> listenQueue;
    bool changed = false;
    std::atomic<int> waiting { 0 };
    // Used only by the listening thread.
    juce::AudioFormatManager formats;
    // Writes the database when the timer finds it unsaved, off the message thread.
    std::unique_ptr<SaveThread> saveThread;
};
} // namespace quav
