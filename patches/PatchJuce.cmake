# Builds QUAV from patched copies of Debian's JUCE modules where the framework's own source is
# not sound enough (each patch says why). Included by the top CMakeLists.txt after
# find_package (JUCE). For each patch the module folder is copied into the build folder, the
# one source file the patch changes is written in the copy from the pristine one with the
# patch applied, and the module's target compiles the copy's entry file instead of the
# framework's. The copies are refreshed at each configure (build.sh configures before every
# build) and rewritten only when their content changes, so an unchanged patch recompiles
# nothing; a patch that no longer applies stops the configure.

find_program (QUAV_PATCH_TOOL patch REQUIRED)

# Copies JUCE module MODULE into build/patched-juce/, applies PATCH to its file FILE (a path
# inside the module) and points the entry file ENTRY of the module's target TARGET (a path
# inside the module, one of the target's INTERFACE_SOURCES) at the copy.
function (quav_patch_juce_module)
    cmake_parse_arguments (PARSE_ARGV 0 arg "" "MODULE;FILE;PATCH;TARGET;ENTRY" "")
    set (module_dir "${JUCE_MODULES_DIR}/${arg_MODULE}")
    set (copy_dir "${CMAKE_BINARY_DIR}/patched-juce/${arg_MODULE}")
    set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                  "${arg_PATCH}" "${module_dir}/${arg_FILE}")

    if (NOT EXISTS "${module_dir}/${arg_FILE}")
        message (FATAL_ERROR "JUCE's ${arg_FILE} is not in ${module_dir}")
    endif ()

    # Everything but the patched file, timestamps kept, so unchanged files stay up to date.
    get_filename_component (file_name "${arg_FILE}" NAME)
    file (COPY "${module_dir}/" DESTINATION "${copy_dir}" PATTERN "${file_name}" EXCLUDE)

    # Exact context (no fuzz), bytes as they are (the framework's sources have CRLF line
    # ends), rejects thrown away: the patch applies cleanly or not at all.
    set (patched_file "${CMAKE_BINARY_DIR}/patched-juce/${file_name}.new")
    file (REMOVE "${patched_file}")
    execute_process (
        COMMAND "${QUAV_PATCH_TOOL}" --batch --forward --fuzz=0 --binary --reject-file=-
                "--output=${patched_file}" "${module_dir}/${arg_FILE}" "--input=${arg_PATCH}"
        RESULT_VARIABLE patch_result
        OUTPUT_VARIABLE patch_output
        ERROR_VARIABLE patch_output)
    if (NOT patch_result EQUAL 0)
        file (REMOVE "${patched_file}")
        message (FATAL_ERROR "${arg_PATCH} no longer applies to ${module_dir}/${arg_FILE}:\n"
                             "${patch_output}\nQUAV must not be built from the unpatched framework: "
                             "bring the patch up to date with the framework's source.")
    endif ()
    file (COPY_FILE "${patched_file}" "${copy_dir}/${arg_FILE}" ONLY_IF_DIFFERENT)
    file (REMOVE "${patched_file}")

    get_target_property (sources ${arg_TARGET} INTERFACE_SOURCES)
    list (FIND sources "${module_dir}/${arg_ENTRY}" entry)
    if (entry EQUAL -1)
        message (FATAL_ERROR "${arg_TARGET} no longer lists ${module_dir}/${arg_ENTRY}")
    endif ()
    list (REMOVE_AT sources ${entry})
    list (APPEND sources "${copy_dir}/${arg_ENTRY}")
    set_target_properties (${arg_TARGET} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction ()

# The VST3 wrapper reads the tail of a host's chunk through our own checks. The VST3 format's
# sources are every format's entry file (each compiles to nothing outside its own format);
# only the VST3 one is swapped for the copy's, so the standalone program and every other
# format keep the framework's files.
quav_patch_juce_module (
    MODULE juce_audio_plugin_client
    FILE VST3/juce_VST3_Wrapper.cpp
    PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-chunk-tail.patch"
    TARGET juce_audio_plugin_client_VST3
    ENTRY juce_audio_plugin_client_VST3.cpp)
# The patched wrapper includes <shells/PluginChunkTail.h>.
target_include_directories (juce_audio_plugin_client_VST3 INTERFACE "${PROJECT_SOURCE_DIR}")

# The X11 window system's walks through other clients' windows run with the framework's own
# error handler. The module is compiled once into quav_core, so the plug-in, the standalone
# program (where that handler is in force anyway), the tests and the benchmarks all build
# from the copy.
quav_patch_juce_module (
    MODULE juce_gui_basics
    FILE native/x11/juce_linux_XWindowSystem.cpp
    PATCH "${CMAKE_CURRENT_LIST_DIR}/juce-x11-foreign-window-queries.patch"
    TARGET juce_gui_basics
    ENTRY juce_gui_basics.cpp)
