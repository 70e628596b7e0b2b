# Warnings apply to our own sources only: JUCE's module sources are compiled
# into the same targets and are not ours to fix. CI builds make them errors,
# so a build without warnings stays so.
option (TAVROSEN_WARNINGS_AS_ERRORS "Fail the build on a warning in our own sources" OFF)

set (TAVROSEN_WARNING_FLAGS -Wall -Wextra)
if (TAVROSEN_WARNINGS_AS_ERRORS)
    list (APPEND TAVROSEN_WARNING_FLAGS -Werror)
endif()

function (tavrosen_warn_sources)
    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS "${TAVROSEN_WARNING_FLAGS}")
endfunction()
