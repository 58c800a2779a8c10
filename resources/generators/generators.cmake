# Resources made at build time by small generators kept in this folder (their sources are not
# embedded). Included from resources/CMakeLists.txt, so the outputs belong to its directory.

find_package(ZLIB REQUIRED)

# Knob_Noise.png -> BinaryData::Knob_Noise_png: the knob painters' noise texture.
add_library(lumbra_knob_noise STATIC "${CMAKE_CURRENT_LIST_DIR}/KnobNoise.cpp")
target_include_directories(lumbra_knob_noise PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(lumbra_knob_noise PUBLIC ZLIB::ZLIB PRIVATE lumbra_warnings)

add_executable(lumbra_make_knob_noise "${CMAKE_CURRENT_LIST_DIR}/make_knob_noise.cpp")
target_link_libraries(lumbra_make_knob_noise PRIVATE lumbra_knob_noise lumbra_warnings)

# juce_add_binary_data wants its files to exist when CMake runs: an empty stand-in comes first,
# and the build replaces it before the binary data is made (the rule depends on the generator,
# which is always newer).
if(NOT EXISTS "${LUMBRA_RESOURCE_STAGING}/Knob_Noise.png")
    file(WRITE "${LUMBRA_RESOURCE_STAGING}/Knob_Noise.png" "")
endif()
add_custom_command(OUTPUT "${LUMBRA_RESOURCE_STAGING}/Knob_Noise.png"
    COMMAND lumbra_make_knob_noise "${LUMBRA_RESOURCE_STAGING}/Knob_Noise.png"
    DEPENDS lumbra_make_knob_noise
    COMMENT "Making the knob noise texture"
    VERBATIM)
list(APPEND LUMBRA_RESOURCE_FILES "${LUMBRA_RESOURCE_STAGING}/Knob_Noise.png")
