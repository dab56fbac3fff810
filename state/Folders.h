#pragma once

#include <juce_core/juce_core.h>

// Where factory content and the user's own material live, and how stored sample paths map
// onto this machine. Free functions with no cache: every call looks the folders up again.
// Any thread (the message thread in practice).
namespace quav
{
inline constexpr const char* kFactoryDirVariable = "QUAV_FACTORY_DIR";
inline constexpr const char* kFactoryPathMarker = "TRELK/QUAV/Factory/";

// No file system opens a path of more bytes than this (PATH_MAX), and a path within it has no
// more segments than bytes. A stored path past it names no file, whatever its "." and ".."
// segments would come to, and never becomes a juce::File: the framework's clean-up of those
// segments costs the square of their number (a path of a megabyte held a load for a minute).
inline constexpr int kMaxPathBytes = 4096;

// True when a stored path (absolute, or relative to a file's folder) is longer than
// kMaxPathBytes.
bool pathPastLimit (const juce::String& storedPath);

// A stored path as a file of this machine when it is absolute here and within the limit, else
// an empty File (paths from other systems, "C:\...", are never turned into files directly).
juce::File storedAbsoluteFile (const juce::String& storedPath);

// A stored path taken against `folder` (a "Samples/..." beside a sound or kit; an absolute one
// stands for itself, as getChildFile takes it); an empty File when it is empty or past the
// limit.
juce::File storedFileIn (const juce::File& folder, const juce::String& storedPath);

// "QUAV_FACTORY_DIR" when set and not empty, else the machine-wide application data folder
// followed by TRELK/QUAV/Factory. Nothing is created or tested.
juce::File getFactoryFolder();

// A stored sample path as a file of this machine: an existing absolute file as it is; else
// the part after the factory marker inside the local factory folder when that file exists
// (a part with a ".." segment is never resolved there);
// else the stored path when it is absolute here (a missing file keeps its path); else an
// empty File, as for a path past kMaxPathBytes. Only ordinary files count as existing, so a
// FIFO or device is never taken for a sample. Paths from other systems ("C:\...") are never
// turned into files directly.
juce::File resolveStoredSamplePath (const juce::String& storedPath);

// The sample file rule of the state reader: the resolved file when it names an ordinary
// file, else an empty File (a folder, a device or nothing is never opened).
juce::File resolveSampleFile (const juce::String& storedPath);

// The user folder (music folder / Trelk / QUAV), after copying the older "QUAV 2" folder
// over once.
juce::File getUserFolder();

// The user folder after creating its "Sounds" and "Kits" subfolders.
juce::File getUserLibraryFolder();

// Copies the old location (file or folder) to the new one, only when nothing exists at the
// new one yet; an existing new location is never touched or merged. The old one stays.
void migrateOldLocation (const juce::File& oldLocation, const juce::File& newLocation);
} // namespace quav
