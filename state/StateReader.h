#pragma once

#include "StateEncoding.h"

#include "processor/QuavConstants.h"
#include "processor/SettingsRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

class QUAVAudioProcessor;

// The state reader: makes the processor's state that of a state blob. Every key is
// optional with a default, every value is clamped, non-finite numbers never reach the
// sound, and a blob that is refused changes nothing at all. Runs on any thread but the
// audio thread; the render keeps running and sees the new values field by field. A load
// holds the instance's whole-state lock throughout (a save waits for it to finish), and at
// most one of the processor's other locks at a time.
namespace quav::state
{
// The whole load: false when the bytes are no complete state blob (parseStateBlobXml), or
// its root is not one isStateRoot takes; then nothing is changed. Also false when the read
// fails part way (an allocation refused): the state from before is put back, with the
// audio its tracks and pool slots held, so nothing is lost. Nothing is thrown.
// `stateNow`, when given, is the processor's state as its caller wrote it a moment ago
// (undo and redo hold it): the load keeps it to put back instead of writing the whole
// state once more, which costs as much as the read itself on a busy project.
bool readStateBlob (QUAVAudioProcessor& processor, const void* data, int sizeInBytes,
                    const juce::MemoryBlock* stateNow = nullptr);

// True when the element is a state root the reader takes: the state's root tag, and either
// TRACK children or, in the oldest form without them, at least one of its sample keys.
bool isStateRoot (const juce::XmlElement& root);

// The same for an already parsed root element (checked again here).
bool readStateXml (QUAVAudioProcessor& processor, const juce::XmlElement& root,
                   const juce::MemoryBlock* stateNow = nullptr);

// Tests make a load fail part way: the hook runs after each TRACK element is read, with
// the number read so far, and may throw as a refused allocation does. An empty hook
// removes it. Called on the reading thread.
void setTrackReadFaultHook (std::function<void (int tracksRead)> hook);

//==============================================================================
// The steps of a load, in the files that read each element.

// Live-input modes read from the TRACK elements, switched on at the end of the load.
using PendingLiveModes = std::array<int, kNumTracks>;

class CarriedSamples;
class LoadDecodes;

// One TRACK element (ignored without an index 0..15). `carried` holds audio gathered for
// a rewrite (none: every sample not already on its track is decoded from its file);
// `decodes`, when given, decodes each file once for all the tracks of the load, the reads
// that ask for it announced beforehand (LoadDecodes::expectTrack).
void readTrackElement (QUAVAudioProcessor& processor, const juce::XmlElement& track, PendingLiveModes& pendingLive,
                       CarriedSamples* carried = nullptr, LoadDecodes* decodes = nullptr);

// Every TRACK child of the root, with the outcome of reading them all in document order
// but reading each element only as far as a later one of the same index leaves anything of
// it standing (TrackElementPlan.cpp). `afterEach` runs after each element read whole.
void readTrackElements (QUAVAudioProcessor& processor, const juce::XmlElement& root, PendingLiveModes& pendingLive,
                        CarriedSamples& carried, LoadDecodes& decodes, const std::function<void()>& afterEach);

// Parts of a TRACK read apart: its params block alone; whether its sample would be put on
// its track (the file found and decoding); and what putting a sample on track t does to
// the slice settings an unload leaves (free markers give way to the grid, slice pitches go).
void readTrackParams (QUAVAudioProcessor& processor, const juce::XmlElement& track);
bool trackSampleWouldLoad (QUAVAudioProcessor& processor, const juce::XmlElement& track, LoadDecodes& decodes);
void markSliceLayoutOfLoad (QUAVAudioProcessor& processor, int track);

// A TRACK's step data (without accents), locks and lanes, then its accents, in that order.
void readTrackSteps (QUAVAudioProcessor& processor, int track, const juce::XmlElement& element);

// The pool from the first POOL child (or none): reuses audio of slots naming the same file.
// `decodes`, when given, decodes each file once for all the slots of the load (a file a
// track names too is decoded once more, for the tracks).
void readPoolElement (QUAVAudioProcessor& processor, const juce::XmlElement& root, LoadDecodes* decodes = nullptr);

// The master record from the first FX child, or the record's defaults without one.
FxSettings readFxSettings (const juce::XmlElement* fx);

// The global lanes of an FX element's globalTrace.
void readGlobalTrace (QUAVAudioProcessor& processor, const juce::XmlElement& fx);

// Scene slots reset, scene chain and SCENE children.
void readScenes (QUAVAudioProcessor& processor, const juce::XmlElement& root);

// The song list from SONG, or built from the used scenes without one.
void readSong (QUAVAudioProcessor& processor, const juce::XmlElement& root);

// Insert engines for the insert types the stored scenes name, so that a recall from the
// audio thread finds them. Any thread but the audio thread.
void prepareSceneInsertEngines (QUAVAudioProcessor& processor);

//==============================================================================
// Key readers with the reader's rules: absent gives the default, a non-finite real gives
// the default, a present value is clamped.
float readClampedReal (const juce::XmlElement& element, const juce::Identifier& name, float fallback, float lo,
                       float hi);
int readClampedInt (const juce::XmlElement& element, const juce::Identifier& name, int fallback, int lo, int hi);
// A list entry as a real; `fallback` when it is not a finite number, else clamped.
float clampedEntry (const juce::String& text, float fallback, float lo, float hi);
} // namespace quav::state
