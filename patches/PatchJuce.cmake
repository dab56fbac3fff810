# Builds QUAV from patched copies of Debian's JUCE modules where the framework's own source is
# not sound enough (each patch says why). Included by the top CMakeLists.txt after
# find_package (JUCE). For each patched module the module folder is copied into the build
# folder, the source files its patches change are written in the copy from the pristine ones
# with the patches applied in order, and the module's target compiles the copy's entry file
# instead of the framework's. A patch may change several files of its module, and a module may
# carry several patches: all of them are given in the module's one call. The copies are
# refreshed at each configure (build.sh configures before every build) and rewritten only when
# their content changes, so an unchanged patch recompiles nothing, while a file whose patched
# content changed, or that a patch no longer changes, gets a fresh time and is built again;
# a patch that no longer applies stops the configure.

include ("${CMAKE_CURRENT_LIST_DIR}/PatchJuceModule.cmake")

# The VST3 wrapper reads the tail of a host's chunk through our own checks, and calls the host
# only on the host's own thread. The VST3 format's
# sources are every format's entry file (each compiles to nothing outside its own format);
# only the VST3 one is swapped for the copy's, so the standalone program and every other
# format keep the framework's files.
quav_patch_juce_module (
    MODULE juce_audio_plugin_client
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-chunk-tail.patch"
            "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-host-thread.patch"
    TARGET juce_audio_plugin_client_VST3
    ENTRY juce_audio_plugin_client_VST3.cpp)
# The patched wrapper includes <shells/PluginChunkTail.h>.
target_include_directories (juce_audio_plugin_client_VST3 INTERFACE "${PROJECT_SOURCE_DIR}")

# No X error of the window system's own connection (its event handling, timers and repaints,
# drags, drops, the clipboard, the desktop's settings, focus and restacking, a window the host
# destroyed) reaches the process's error handler, and the framework never sets that handler in
# a plug-in: it is the host's, set from the host's thread. Events a round trip has read into
# Xlib's queue are dispatched at the next frame, not left waiting for the next event. The module is compiled once into
# quav_core, so the plug-in, the standalone program (where the
# framework's handler is in force anyway), the tests and the benchmarks all build from the
# copy.
quav_patch_juce_module (
    MODULE juce_gui_basics
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-x11-foreign-window-errors.patch"
    TARGET juce_gui_basics
    ENTRY juce_gui_basics.cpp)
