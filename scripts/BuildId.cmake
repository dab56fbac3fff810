# Writes the header that names the commit this build was made from: run as a script
# (cmake -DQUAV_SOURCE_DIR=... -DQUAV_BUILD_ID_HEADER=... -P BuildId.cmake) before every
# build, so the About box never shows a stale commit. The header is rewritten only when
# the id changed, so an unchanged tree recompiles nothing. Outside a git checkout (a source
# tarball) or without git the id is "unknown" and the build still goes on.
set (quav_build_id "unknown")
find_program (QUAV_GIT git)
if (QUAV_GIT AND EXISTS "${QUAV_SOURCE_DIR}/.git")
    execute_process (
        COMMAND "${QUAV_GIT}" -C "${QUAV_SOURCE_DIR}" rev-parse --short HEAD
        OUTPUT_VARIABLE quav_git_out
        RESULT_VARIABLE quav_git_result
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
    if (quav_git_result EQUAL 0 AND quav_git_out MATCHES "^[0-9a-f]+$")
        set (quav_build_id "${quav_git_out}")
    endif ()
endif ()

set (quav_header_text "#pragma once\n// Generated at build time; do not edit.\n#define QUAV_BUILD_ID \"${quav_build_id}\"\n")
set (quav_old_text "")
if (EXISTS "${QUAV_BUILD_ID_HEADER}")
    file (READ "${QUAV_BUILD_ID_HEADER}" quav_old_text)
endif ()
if (NOT quav_old_text STREQUAL quav_header_text)
    file (WRITE "${QUAV_BUILD_ID_HEADER}" "${quav_header_text}")
endif ()
