#pragma once

#include "editor/shell/EditorLayout.h"

class QUAVAudioProcessorEditor;

// The rows of the layout table, one function per region of the panel. W and H are the
// editor's current size; right-anchored rows are written from them.
namespace quav::layout
{
void addTopBar (Table& t, QUAVAudioProcessorEditor& e, int w);
void addTrackColumns (Table& t, QUAVAudioProcessorEditor& e, int w);
void addStepStrip (Table& t, QUAVAudioProcessorEditor& e, int w);
void addPageTabs (Table& t, QUAVAudioProcessorEditor& e);
void addSamplePage (Table& t, QUAVAudioProcessorEditor& e);
void addFilterPage (Table& t, QUAVAudioProcessorEditor& e);
void addTexturePage (Table& t, QUAVAudioProcessorEditor& e);
void addSlicerPage (Table& t, QUAVAudioProcessorEditor& e);
void addGenPage (Table& t, QUAVAudioProcessorEditor& e);
void addMasterPage (Table& t, QUAVAudioProcessorEditor& e, int w);
void addLfoStrips (Table& t, QUAVAudioProcessorEditor& e);
void addFxPage (Table& t, QUAVAudioProcessorEditor& e);
void addEqPage (Table& t, QUAVAudioProcessorEditor& e);
void addXyPage (Table& t, QUAVAudioProcessorEditor& e);
void addPanelsAndOverlays (Table& t, QUAVAudioProcessorEditor& e, int w, int h);
} // namespace quav::layout
