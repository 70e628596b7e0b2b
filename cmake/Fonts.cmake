# The embedded Japanese-capable font; tools/make-font-subset.py makes it.
set (TAVROSEN_FONT_FILE "${CMAKE_SOURCE_DIR}/app/fonts/NotoSansCJKjp-Medium_subset.otf")
if (EXISTS "${TAVROSEN_FONT_FILE}")
    juce_add_binary_data (TavrosenFonts
        HEADER_NAME BinaryData.h
        NAMESPACE BinaryData
        SOURCES "${TAVROSEN_FONT_FILE}")
    set_target_properties (TavrosenFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
