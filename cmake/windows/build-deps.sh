#!/usr/bin/env bash
# Builds the static MinGW libraries the Windows program needs and that Debian's JUCE no longer
# bundles (libpng, libjpeg-turbo), GoogleTest for the Windows tests, and a Boost package that
# holds only Boost's platform-neutral headers. zlib comes from libz-mingw-w64-dev.
# Usage: cmake/windows/build-deps.sh PREFIX     (each library is built once and cached there)
set -euo pipefail

prefix=$(realpath -m "${1:?usage: build-deps.sh PREFIX}")
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/mingw-w64-x86_64.cmake"
sysroot=/usr/x86_64-w64-mingw32
jobs=${TAVROSEN_JOBS:-$(nproc)}
mkdir -p "$prefix/src"
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure_and_install() # NAME SOURCE-DIR CMAKE-ARGS...
{
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$prefix/src/$name-build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "$@" > "$prefix/src/$name.log"
    cmake --build "$prefix/src/$name-build" -j "$jobs" >> "$prefix/src/$name.log"
    cmake --install "$prefix/src/$name-build" >> "$prefix/src/$name.log"
    echo "built MinGW $name into $prefix"
}

debian_source() # PACKAGE -> prints the unpacked folder
{
    local package=$1
    (cd "$prefix/src" && apt-get source -qq "$package" > "$package.source.log" 2>&1)
    find "$prefix/src" -maxdepth 1 -type d -name "$package-*" | sort | tail -1
}

zlib_args=(-DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a")

if [ ! -e "$prefix/.libpng.done" ]; then
    source=$(debian_source libpng1.6)
    configure_and_install libpng "$source" "${zlib_args[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
    touch "$prefix/.libpng.done"
fi

if [ ! -e "$prefix/.libjpeg-turbo.done" ]; then
    source=$(debian_source libjpeg-turbo)
    configure_and_install libjpeg-turbo "$source" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
    # JUCE reads jpeglib.h with JPEG_INTERNALS, which needs the private header as Debian ships it.
    cp "$source/jpegint.h" "$prefix/include/"
    # JUCE includes jpeglib.h inside its own namespace after <windows.h> and names
    # jpeglibNamespace::boolean, so the typedef must be declared there too, not skipped because
    # rpcndr.h already declared it globally (both are unsigned char).
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$prefix/include/jconfig.h"
    touch "$prefix/.libjpeg-turbo.done"
fi

if [ ! -e "$prefix/.googletest.done" ]; then
    configure_and_install googletest /usr/src/googletest \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=OFF -DCMAKE_INSTALL_LIBDIR=lib
    touch "$prefix/.googletest.done"
fi

# Boost's headers are the same on every platform; this folder holds only a link to them, so no
# other Linux header can leak into the Windows build.
if [ ! -e "$prefix/.boost.done" ]; then
    mkdir -p "$prefix/boost-include" "$prefix/lib/cmake/Boost"
    ln -sfn /usr/include/boost "$prefix/boost-include/boost"
    version=$(sed -n 's/^#define BOOST_LIB_VERSION "\([0-9_]*\)"/\1/p' /usr/include/boost/version.hpp | tr _ .)
    sed -e "s|@BOOST_INCLUDE@|$prefix/boost-include|" -e "s|@BOOST_VERSION@|$version|" \
        "$here/BoostConfig.cmake.in" > "$prefix/lib/cmake/Boost/BoostConfig.cmake"
    printf 'set (PACKAGE_VERSION "%s")\nif (PACKAGE_FIND_VERSION VERSION_LESS_EQUAL PACKAGE_VERSION)\n    set (PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n' \
        "$version" > "$prefix/lib/cmake/Boost/BoostConfigVersion.cmake"
    touch "$prefix/.boost.done"
fi
