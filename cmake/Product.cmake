# The Tavrosen plug-in as JUCE builds it. Its shared-code library holds JUCE's modules, compiled
# once with the plug-in's macros, which JUCE's own sources read; our code lives in the layer
# libraries of core/, editor/ and app/, and the program is JUCE's standalone wrapper around the
# app layer.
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
# compile them again into every target that links it.
target_link_libraries (Tavrosen
    PRIVATE
        juce::juce_recommended_config_flags
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
    PUBLIC
        Threads::Threads)

if (WIN32)
    include (cmake/windows/WindowsProduct.cmake)
endif()

# What the layers, tests, tools and benchmarks link to use JUCE: the modules library with the
# same headers and macros its own sources see, so both sides agree on every class layout.
add_library (TavrosenJuce INTERFACE)
add_library (tavrosen::juce ALIAS TavrosenJuce)
target_link_libraries (TavrosenJuce INTERFACE Tavrosen)
target_include_directories (TavrosenJuce INTERFACE $<TARGET_PROPERTY:Tavrosen,INCLUDE_DIRECTORIES>)
target_compile_definitions (TavrosenJuce INTERFACE
    $<FILTER:$<TARGET_PROPERTY:Tavrosen,COMPILE_DEFINITIONS>,EXCLUDE,^JUCE_SHARED_CODE>)

target_link_libraries (Tavrosen_Standalone PRIVATE tavrosen::app)
