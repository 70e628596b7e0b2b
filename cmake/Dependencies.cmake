# Debian's JUCE package accepts only an exact 7.0.5 or no version at all.
find_package (JUCE CONFIG REQUIRED)
find_package (Boost 1.74 REQUIRED COMPONENTS system)
find_package (Threads REQUIRED)

find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    set (CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
