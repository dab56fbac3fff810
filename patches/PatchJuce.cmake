# Builds QUAV from patched copies of Debian's JUCE modules where the framework's own source is
# not sound enough (each patch says why). Included by the top CMakeLists.txt after
# find_package (JUCE). For each patched module the module folder is copied into the build
# folder, the source files its patches change are written in the copy from the pristine ones
# with the patches applied in order, and the module's target compiles the copy's entry file
# instead of the framework's. A patch may change several files of its module, and a module may
# carry several patches: all of them are given in the module's one call. The copies are
# refreshed at each configure (build.sh configures before every build) and rewritten only when
# their content changes, so an unchanged patch recompiles nothing; a patch that no longer
# applies stops the configure.

find_program (QUAV_PATCH_TOOL patch REQUIRED)

# Copies JUCE module MODULE into build/patched-juce/, applies the PATCHES (in order; each a
# unified diff whose paths are "a/" and "b/" followed by a path inside the module) and points
# the entry file ENTRY of the module's target TARGET (a path inside the module, one of the
# target's INTERFACE_SOURCES) at the copy.
function (quav_patch_juce_module)
    cmake_parse_arguments (PARSE_ARGV 0 arg "" "MODULE;TARGET;ENTRY" "PATCHES")
    set (module_dir "${JUCE_MODULES_DIR}/${arg_MODULE}")
    set (copy_dir "${CMAKE_BINARY_DIR}/patched-juce/${arg_MODULE}")
    set (staging_dir "${CMAKE_BINARY_DIR}/patched-juce/staging/${arg_MODULE}")

    # A second call for the same module would copy the module again with only its own files
    # left out, putting the first call's files back unpatched.
    get_property (done GLOBAL PROPERTY QUAV_PATCHED_JUCE_MODULES)
    if ("${arg_MODULE}" IN_LIST done)
        message (FATAL_ERROR "${arg_MODULE} is patched twice: give all its patches in one call")
    endif ()
    set_property (GLOBAL APPEND PROPERTY QUAV_PATCHED_JUCE_MODULES "${arg_MODULE}")

    # The files the patches change, from their "+++ b/PATH" lines.
    set (files "")
    foreach (patch_file IN LISTS arg_PATCHES)
        file (STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ b/")
        if (NOT targets)
            message (FATAL_ERROR "${patch_file} changes no file")
        endif ()
        foreach (line IN LISTS targets)
            string (REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]+).*$" "\\1" path "${line}")
            list (APPEND files "${path}")
        endforeach ()
    endforeach ()
    list (REMOVE_DUPLICATES files)

    set (excludes "")
    file (REMOVE_RECURSE "${staging_dir}")
    foreach (path IN LISTS files)
        if (NOT EXISTS "${module_dir}/${path}")
            message (FATAL_ERROR "JUCE's ${path} is not in ${module_dir}")
        endif ()
        set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_dir}/${path}")
        get_filename_component (name "${path}" NAME)
        list (APPEND excludes PATTERN "${name}" EXCLUDE)
        get_filename_component (folder "${staging_dir}/${path}" DIRECTORY)
        file (COPY "${module_dir}/${path}" DESTINATION "${folder}")
    endforeach ()

    # Everything but the patched files, timestamps kept, so unchanged files stay up to date.
    file (COPY "${module_dir}/" DESTINATION "${copy_dir}" ${excludes})

    # Exact context (no fuzz), bytes as they are (the framework's sources have CRLF line
    # ends), rejects thrown away: each patch applies cleanly or not at all.
    foreach (patch_file IN LISTS arg_PATCHES)
        set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
        execute_process (
            COMMAND "${QUAV_PATCH_TOOL}" --batch --forward --fuzz=0 --binary --reject-file=- --no-backup-if-mismatch
                    -p1 -d "${staging_dir}" "--input=${patch_file}"
            RESULT_VARIABLE patch_result
            OUTPUT_VARIABLE patch_output
            ERROR_VARIABLE patch_output)
        if (NOT patch_result EQUAL 0)
            file (REMOVE_RECURSE "${staging_dir}")
            message (FATAL_ERROR "${patch_file} no longer applies to ${module_dir}:\n"
                                 "${patch_output}\nQUAV must not be built from the unpatched framework: "
                                 "bring the patch up to date with the framework's source.")
        endif ()
    endforeach ()
    foreach (path IN LISTS files)
        file (COPY_FILE "${staging_dir}/${path}" "${copy_dir}/${path}" ONLY_IF_DIFFERENT)
    endforeach ()
    file (REMOVE_RECURSE "${staging_dir}")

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
    PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-vst3-chunk-tail.patch"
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
