# The function that builds a target from a patched copy of a JUCE module (PatchJuce.cmake says
# how it is used). Kept apart from the calls so a test can run it on a module of its own.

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

    # A file the patches changed at the last configure and change no longer comes back below
    # with the module's own old time, older than the object built from its patched content,
    # and ninja would keep that object. Such a file is one whose time in the copy is not the
    # module's and whose content is not the module's either; it gets a fresh time once it is
    # back. (One with the module's content only takes the module's time again.)
    set (left_the_patches "")
    if (EXISTS "${copy_dir}")
        file (GLOB_RECURSE copied RELATIVE "${copy_dir}" "${copy_dir}/*")
        foreach (path IN LISTS copied)
            if (NOT path IN_LIST files AND EXISTS "${module_dir}/${path}")
                file (TIMESTAMP "${copy_dir}/${path}" copy_time "%s" UTC)
                file (TIMESTAMP "${module_dir}/${path}" module_time "%s" UTC)
                if (NOT copy_time STREQUAL module_time)
                    file (SHA256 "${copy_dir}/${path}" copy_hash)
                    file (SHA256 "${module_dir}/${path}" module_hash)
                    if (NOT copy_hash STREQUAL module_hash)
                        list (APPEND left_the_patches "${path}")
                    endif ()
                endif ()
            endif ()
        endforeach ()
    endif ()

    # Everything but the patched files, timestamps kept, so unchanged files stay up to date.
    file (COPY "${module_dir}/" DESTINATION "${copy_dir}" ${excludes})
    foreach (path IN LISTS left_the_patches)
        file (TOUCH "${copy_dir}/${path}")
    endforeach ()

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
    # A file whose patched content changed is written, and so has a fresh time; one whose
    # content is as before keeps its time and its object.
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
