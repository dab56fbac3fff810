# Builds the VST3 plug-in from a patched copy of Debian's JUCE wrapper module
# (juce-vst3-chunk-tail.patch says why). Included by the top CMakeLists.txt after
# find_package (JUCE). The module folder is copied into the build folder, the wrapper source
# in it is written from the pristine one with the patch applied, and the VST3 wrapper
# target compiles the copy; the standalone program and every other format keep the
# framework's own files. The copy is refreshed at each configure (build.sh configures
# before every build) and rewritten only when its content changes, so an unchanged patch
# recompiles nothing; a patch that no longer applies stops the configure.

find_program (QUAV_PATCH_TOOL patch REQUIRED)

set (QUAV_WRAPPER_PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-chunk-tail.patch")
set (QUAV_WRAPPER_MODULE "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set (QUAV_WRAPPER_FILE "VST3/juce_VST3_Wrapper.cpp")
set (QUAV_WRAPPER_COPY "${CMAKE_BINARY_DIR}/patched-juce/juce_audio_plugin_client")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
              "${QUAV_WRAPPER_PATCH}" "${QUAV_WRAPPER_MODULE}/${QUAV_WRAPPER_FILE}")

if (NOT EXISTS "${QUAV_WRAPPER_MODULE}/${QUAV_WRAPPER_FILE}")
    message (FATAL_ERROR "JUCE's VST3 wrapper is not at ${QUAV_WRAPPER_MODULE}/${QUAV_WRAPPER_FILE}")
endif ()

# Everything but the wrapper source, timestamps kept, so unchanged files stay up to date.
file (COPY "${QUAV_WRAPPER_MODULE}/" DESTINATION "${QUAV_WRAPPER_COPY}"
      PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)

# Exact context (no fuzz), bytes as they are (the wrapper has CRLF line ends), rejects
# thrown away: the patch applies cleanly or not at all.
set (patched_wrapper "${CMAKE_BINARY_DIR}/patched-juce/juce_VST3_Wrapper.cpp.new")
file (REMOVE "${patched_wrapper}")
execute_process (
    COMMAND "${QUAV_PATCH_TOOL}" --batch --forward --fuzz=0 --binary --reject-file=-
            "--output=${patched_wrapper}" "${QUAV_WRAPPER_MODULE}/${QUAV_WRAPPER_FILE}"
            "--input=${QUAV_WRAPPER_PATCH}"
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if (NOT patch_result EQUAL 0)
    file (REMOVE "${patched_wrapper}")
    message (FATAL_ERROR "${QUAV_WRAPPER_PATCH} no longer applies to ${QUAV_WRAPPER_MODULE}/${QUAV_WRAPPER_FILE}:\n"
                         "${patch_output}\nThe VST3 plug-in must not be built from the unpatched wrapper: "
                         "bring the patch up to date with the framework's source.")
endif ()
file (COPY_FILE "${patched_wrapper}" "${QUAV_WRAPPER_COPY}/${QUAV_WRAPPER_FILE}" ONLY_IF_DIFFERENT)
file (REMOVE "${patched_wrapper}")

# The VST3 format's sources are every format's entry file (each compiles to nothing outside
# its own format); only the VST3 one is swapped for the copy's.
get_target_property (QUAV_VST3_WRAPPER_SOURCES juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list (FIND QUAV_VST3_WRAPPER_SOURCES "${QUAV_WRAPPER_MODULE}/juce_audio_plugin_client_VST3.cpp" vst3_entry)
if (vst3_entry EQUAL -1)
    message (FATAL_ERROR "juce_audio_plugin_client_VST3 no longer lists ${QUAV_WRAPPER_MODULE}/juce_audio_plugin_client_VST3.cpp")
endif ()
list (REMOVE_AT QUAV_VST3_WRAPPER_SOURCES ${vst3_entry})
list (APPEND QUAV_VST3_WRAPPER_SOURCES "${QUAV_WRAPPER_COPY}/juce_audio_plugin_client_VST3.cpp")
set_target_properties (juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${QUAV_VST3_WRAPPER_SOURCES}")
# The patched wrapper includes <shells/PluginChunkTail.h>.
target_include_directories (juce_audio_plugin_client_VST3 INTERFACE "${PROJECT_SOURCE_DIR}")
