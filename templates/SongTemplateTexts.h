#pragma once

#include "templates/SongTemplate.h"

// What the user reads about a template: the confirmation box and the status line after it
// was written.
namespace quav
{
// The song's length in whole seconds, from every part (also those past the sixteenth):
// cycles of 64 sixteenth steps at the template's tempo, rounded to the nearest second
// (halves to even).
int songTemplateSeconds (const SongTemplate& t);
// The same as minutes, ":" and two-digit seconds ("6:43").
juce::String songTemplateLengthText (const SongTemplate& t);

juce::String songTemplateBoxTitle (const SongTemplate& t);
juce::String songTemplateBoxText (const SongTemplate& t, bool patternsOnly);
inline const juce::String kWriteSongButton = "WRITE THE SONG";
inline const juce::String kCancelSongButton = "CANCEL";

// The line after writing; in the plug-in the host sets the tempo, so it asks for it there.
juce::String songTemplateStatusLine (const SongTemplate& t, bool pluginShell);
} // namespace quav
