#!/usr/bin/env bash
# Cross-compiles the Windows x64 Tavrosen.exe and the Windows test executables from the same
# sources and targets as the Linux build (Release: MinGW's ar takes minutes on debug objects).
# Usage: cmake/windows/build.sh BUILD-DIR [EXTRA-CMAKE-ARGS...]
# Needs the packages that tools/ci/windows.sh installs.
set -euo pipefail

build=$(realpath -m "${1:?usage: build.sh BUILD-DIR [EXTRA-CMAKE-ARGS...]}")
shift
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${TAVROSEN_JOBS:-$(nproc)}

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$source_dir} CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-time_macros}

"$source_dir/cmake/windows/build-deps.sh" "$build/deps"

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/windows/mingw-w64-x86_64.cmake" \
    -DTAVROSEN_WINDOWS_DEPS="$build/deps" -DTAVROSEN_BUILD_BENCHMARKS=OFF "$@"
# The program and the test executables; the developer tools stay Linux-only.
targets=(Tavrosen_Standalone $(ninja -C "$build" -t targets all | sed -n 's/^\(tavrosen-[a-z0-9]*-tests\): phony$/\1/p'))
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
