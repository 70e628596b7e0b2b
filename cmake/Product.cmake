# The product: one static library (core/, app/, editor/) that the program,
# the tests and the benchmarks all link, so what is tested is what ships.
juce_add_plugin (Tavrosen
    PRODUCT_NAME "Tavrosen"
    COMPANY_NAME "Tavrosen"
    BUNDLE_ID "app.tavrosen.Tavrosen"
    PLUGIN_MANUFACTURER_CODE Tvrs
    PLUGIN_CODE Tvrs
    FORMATS Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file (GLOB TAVROSEN_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/core/*.cpp"
    "${CMAKE_SOURCE_DIR}/app/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp")
target_sources (Tavrosen PRIVATE ${TAVROSEN_SOURCES})
tavrosen_warn_sources (${TAVROSEN_SOURCES})

target_include_directories (Tavrosen PUBLIC
    "${CMAKE_SOURCE_DIR}"
    "${CMAKE_SOURCE_DIR}/core"
    "${CMAKE_SOURCE_DIR}/app"
    "${CMAKE_SOURCE_DIR}/editor")

target_compile_definitions (Tavrosen PUBLIC
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# JUCE's module sources compile into this library only: linking the modules publicly would
# compile them again into every program that links it.
target_link_libraries (Tavrosen
    PRIVATE
        juce::juce_recommended_config_flags
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        tavrosen::vesk
        tavrosen::corla
        Boost::system
        Threads::Threads)

if (TARGET TavrosenFonts)
    target_link_libraries (Tavrosen PUBLIC TavrosenFonts)
endif()

if (WIN32)
    include (cmake/windows/WindowsProduct.cmake)
endif()

# What the tests, tools and benchmarks link: the library with the same JUCE headers and macros
# its own sources see, so both sides agree on every class layout.
add_library (TavrosenProduct INTERFACE)
add_library (tavrosen::product ALIAS TavrosenProduct)
target_link_libraries (TavrosenProduct INTERFACE Tavrosen)
target_include_directories (TavrosenProduct INTERFACE $<TARGET_PROPERTY:Tavrosen,INCLUDE_DIRECTORIES>)
target_compile_definitions (TavrosenProduct INTERFACE
    $<FILTER:$<TARGET_PROPERTY:Tavrosen,COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_SHARED_CODE>)
