# A layer of the product (core/, editor/, app/): a static library of the .cpp files in the folder
# that calls this, whose headers its own sources and the layers built on it include by bare name.
function (tavrosen_add_layer target alias)
    file (GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_library (${target} STATIC ${sources})
    add_library (${alias} ALIAS ${target})
    tavrosen_warn_sources (${sources})
    target_include_directories (${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries (${target} PRIVATE juce::juce_recommended_config_flags)
endfunction()
