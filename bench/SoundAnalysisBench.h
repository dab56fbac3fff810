#pragma once

// Prints how long the sample library takes to listen to one file: decoding the first 6 s
// of a stereo WAV and measuring it.
void printSoundAnalysisFigures();
