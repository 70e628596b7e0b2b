# Warnings apply to our own sources only: JUCE's module sources are compiled
# into the same targets and are not ours to fix.
set (TAVROSEN_WARNING_FLAGS -Wall -Wextra)

function (tavrosen_warn_sources)
    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS "${TAVROSEN_WARNING_FLAGS}")
endfunction()
