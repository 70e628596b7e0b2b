# Cross-compiles the Windows x64 program with Debian's MinGW-w64 (POSIX threads flavour).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (TAVROSEN_MINGW_TRIPLET x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${TAVROSEN_MINGW_TRIPLET}-gcc-posix)
set (CMAKE_CXX_COMPILER ${TAVROSEN_MINGW_TRIPLET}-g++-posix)
set (CMAKE_RC_COMPILER  ${TAVROSEN_MINGW_TRIPLET}-windres)

# The MinGW sysroot first, then the folder of MinGW libraries that cmake/windows/build-deps.sh
# builds (TAVROSEN_WINDOWS_DEPS, passed on the command line).
set (CMAKE_FIND_ROOT_PATH /usr/${TAVROSEN_MINGW_TRIPLET} ${TAVROSEN_WINDOWS_DEPS})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW DLLs beside the .exe.
set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest discovery run the Windows executables under Wine.
if (NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program (TAVROSEN_WINE NAMES wine64 wine)
    if (TAVROSEN_WINE)
        set (CMAKE_CROSSCOMPILING_EMULATOR "${TAVROSEN_WINE}")
    endif()
endif()

# Debian's JUCE package lives outside the MinGW sysroot; its juceaide runs on the build host.
if (NOT JUCE_DIR)
    file (GLOB TAVROSEN_JUCE_DIRS /usr/lib/*/cmake/JUCE-*)
    if (TAVROSEN_JUCE_DIRS)
        list (GET TAVROSEN_JUCE_DIRS 0 TAVROSEN_JUCE_DIR)
        set (JUCE_DIR "${TAVROSEN_JUCE_DIR}" CACHE PATH "Debian's JUCE CMake package")
    endif()
endif()
