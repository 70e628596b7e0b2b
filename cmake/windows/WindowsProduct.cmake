# Windows-only additions to the JUCE modules library. Debian's JUCE is repacked without its bundled
# zlib, libpng and libjpeg, so the MinGW build links the static ones from cmake/windows/build-deps.sh.
set (ZLIB_USE_STATIC_LIBS ON)
find_package (ZLIB REQUIRED)
find_package (PNG REQUIRED)
find_package (JPEG REQUIRED)

target_link_libraries (Tavrosen PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)

# WASAPI and DirectSound; ASIO needs Steinberg's SDK, which the build does not have. JUCE's
# DirectWrite path needs MSVC, so MinGW draws text through GDI.
target_compile_definitions (Tavrosen PUBLIC
    JUCE_WASAPI=1
    JUCE_DIRECTSOUND=1
    JUCE_ASIO=0
    JUCE_USE_DIRECTWRITE=0)
