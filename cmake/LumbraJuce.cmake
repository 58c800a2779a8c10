# JUCE from Debian's juce-modules-source. Its version file accepts only the exact
# version, so none is requested here and the major version is checked instead.
find_package(JUCE CONFIG REQUIRED)

if(NOT JUCE_VERSION MATCHES "^7\\.")
    message(FATAL_ERROR "Lumbra needs JUCE 7 (found ${JUCE_VERSION})")
endif()

# Settings every JUCE compilation of this project shares.
set(LUMBRA_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JucePlugin_Enable_ARA=0
    JucePlugin_Build_Standalone=0)

# Modules the plug-in's code uses.
set(LUMBRA_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_processors
    juce::juce_cryptography)

# lumbra_add_juce_library(<name> DEFINITIONS ... MODULES ... LIBRARIES ...)
#
# Compiles the given JUCE modules once into a static library. Whoever links it gets the
# module headers (as system headers, so our warnings do not fire in them) and the same
# compile definitions, so every translation unit sees one configuration of JUCE.
function(lumbra_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS;MODULES;LIBRARIES" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags ${ARG_LIBRARIES})
    target_compile_definitions(${name} PUBLIC ${LUMBRA_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    # Re-export what the private module targets give (include paths, JUCE_MODULE_AVAILABLE_*).
    target_compile_definitions(${name} INTERFACE
        $<TARGET_GENEX_EVAL:${name},$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>>)
    target_include_directories(${name} SYSTEM INTERFACE
        $<TARGET_GENEX_EVAL:${name},$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>>)
    target_compile_options(${name} PRIVATE -w)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# JUCE_USE_CURL: JUCE's web requests go through libcurl, which JUCE loads at the first request
# (JUCE_LOAD_CURL_SYMBOLS_LAZILY: "libcurl.so", "libcurl.so.4" or "libcurl.so.3"): a process
# that loads the plug-in without making one (a host's scan, an offline render, a session that
# never opens an editor) does not load libcurl and the TLS libraries under it, which cost more
# than the rest of the module's loading. Only juce_core's unit reads the switch, so it is set
# on that file alone (the patched copy below); the headers stay what every other unit compiles
# against.
pkg_check_modules(LUMBRA_CURL REQUIRED IMPORTED_TARGET libcurl)
set_source_files_properties("${CMAKE_BINARY_DIR}/juce-patched/juce_core/juce_core.cpp" PROPERTIES
    COMPILE_DEFINITIONS JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    INCLUDE_DIRECTORIES "${LUMBRA_CURL_INCLUDE_DIRS}")
# Debian's JUCE uses the system's image codecs and zlib; its CMake package does not link them.
pkg_check_modules(LUMBRA_IMAGE_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
# The patched juce_gui_basics makes the file chooser's zenity dialog transient for the window it
# belongs to through an XCB connection of its own (see docs/juce-patches.md); the test host looks
# at windows with it.
pkg_check_modules(LUMBRA_XCB REQUIRED IMPORTED_TARGET xcb)
# It asks whether the display attaches shared-memory segments with XCB's checked MIT-SHM
# requests (xcb/shm.h), whose libraries it loads at run time as JUCE loads Xlib's: nothing links
# them.
pkg_check_modules(LUMBRA_XCB_SHM REQUIRED IMPORTED_TARGET xcb-shm)

# Under the sanitizers every program keeps libcurl loaded from its start, so the library JUCE
# opens at the first request is that one and is never unloaded: unloaded at exit, the memory
# its TLS libraries set up once would count as leaked.
set(LUMBRA_JUCE_CURL_AT_START)
if(LUMBRA_SANITIZE)
    set(LUMBRA_JUCE_CURL_AT_START "-Wl,--no-as-needed" PkgConfig::LUMBRA_CURL)
endif()

# The configuration the plug-in and the in-process tests share.
lumbra_add_juce_library(lumbra_juce
    MODULES ${LUMBRA_JUCE_MODULES}
    LIBRARIES Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::LUMBRA_IMAGE_CODECS
              PkgConfig::LUMBRA_XCB ${LUMBRA_JUCE_CURL_AT_START})

# The test host: the same modules plus VST3 hosting and audio files. It is a different
# configuration of juce_audio_processors, so it is compiled separately.
pkg_check_modules(LUMBRA_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
lumbra_add_juce_library(lumbra_juce_host
    DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1
    MODULES ${LUMBRA_JUCE_MODULES} juce::juce_audio_formats juce::juce_audio_utils juce::juce_audio_devices
    LIBRARIES Threads::Threads ${CMAKE_DL_LIBS} PkgConfig::LUMBRA_IMAGE_CODECS PkgConfig::LUMBRA_CODECS
              PkgConfig::LUMBRA_XCB ${LUMBRA_JUCE_CURL_AT_START})

# Eight small patches of JUCE, applied at configure time to copies in build/juce-patched (see
# docs/juce-patches.md):
# - cmake/juce/vst3_wrapper.patch: the plug-in's VST3 wrapper compiles from a copy of JUCE's
#   juce_audio_plugin_client module and of the one header of juce_audio_processors it includes
#   (format_types/juce_VST3Common.h);
# - cmake/juce/message_manager_lock.patch: juce_events compiles from a copy of its module, for
#   every target of this project;
# - cmake/juce/peer_focus.patch: juce_gui_basics compiles from a copy of its module, for every
#   target of this project (a window's focus-in no longer takes the keyboard focus from a
#   component of that window that took it meanwhile; an embedded window takes the X focus back
#   from an ancestor while the pointer is over it, and asks its XEmbed embedder for the focus
#   when it takes it; a key gives the focus back);
# - cmake/juce/queued_x_events.patch, applied after the two before it to the same copies of
#   juce_events and juce_gui_basics: the event loop hands over the X events that Xlib read into
#   its queue while a call waited for a reply;
# - cmake/juce/child_process.patch: juce_core compiles from a copy of its module, for every
#   target of this project (ChildProcess and Process::openDocument start programs with
#   posix_spawn, never by fork(), with every signal at its default disposition); it also
#   changes the copies of juce_events and juce_gui_basics: every program a ChildProcess started
#   is collected on the message thread, and ended and collected at JUCE's shutdown; the file
#   chooser finds its dialog program along PATH;
# - cmake/juce/process_state.patch, applied last to the copies of juce_core and juce_gui_basics
#   and to a copy of the VST3 SDK's pluginterfaces/base/funknown.cpp, which the plug-in's VST3
#   wrapper compiles: the module changes nothing of its host's process (file limits, working
#   directory, environment, locale, rand(), X error handlers), and the file chooser's zenity
#   dialog is made transient for the window it belongs to;
# - cmake/juce/vst3_host.patch, applied to the copy of juce_audio_processors, from which every
#   target compiles that module (the wrapper's patch changes its juce_VST3Common.h, the process
#   state patch its copy of the VST3 SDK's funknown.cpp): JUCE's VST3 hosting, which only the
#   test host compiles, forgets an instance that goes, so that a restart the plug-in made before
#   and that still waits in the host's message queue finds none;
# - cmake/juce/thread_end.patch, applied last to the copies of juce_core and of the VST3 wrapper:
#   JUCE's threads are joined, not detached, so that the module's last exit returns only once
#   every thread that was stopped or ended has left the library's code.
# Nothing else is copied, and every other module compiles from Debian's sources as they are.
find_program(LUMBRA_PATCH_PROGRAM patch)
if(NOT LUMBRA_PATCH_PROGRAM)
    message(FATAL_ERROR "patch not found: JUCE is patched at configure time (Debian package patch)")
endif()

set(LUMBRA_JUCE_PATCHES
    "${CMAKE_CURRENT_LIST_DIR}/juce/vst3_wrapper.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/message_manager_lock.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/peer_focus.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/queued_x_events.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/child_process.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/process_state.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/vst3_host.patch"
    "${CMAKE_CURRENT_LIST_DIR}/juce/thread_end.patch")
set(LUMBRA_PATCHED_JUCE "${CMAKE_BINARY_DIR}/juce-patched")
set(lumbra_patched_vst3_sdk "juce_audio_processors/format_types/VST3_SDK")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LUMBRA_JUCE_PATCHES})

set(lumbra_patches_text "")
foreach(patch_file IN LISTS LUMBRA_JUCE_PATCHES)
    file(READ "${patch_file}" text)
    string(APPEND lumbra_patches_text "${text}")
endforeach()
string(SHA256 lumbra_patch_hash "${lumbra_patches_text}")
if(NOT EXISTS "${LUMBRA_PATCHED_JUCE}/${lumbra_patch_hash}.stamp")
    file(REMOVE_RECURSE "${LUMBRA_PATCHED_JUCE}")
    # The modules' sources include each other by relative paths: they are copied whole.
    file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client" "${JUCE_MODULES_DIR}/juce_audio_processors"
         "${JUCE_MODULES_DIR}/juce_core" "${JUCE_MODULES_DIR}/juce_events" "${JUCE_MODULES_DIR}/juce_gui_basics"
         DESTINATION "${LUMBRA_PATCHED_JUCE}")
    # The copies keep Debian's times, older than objects compiled from an earlier patched copy:
    # a file a patch no longer changes would not be compiled again without this.
    file(GLOB_RECURSE copied_files "${LUMBRA_PATCHED_JUCE}/*")
    file(TOUCH_NOCREATE ${copied_files})
    foreach(patch_file IN LISTS LUMBRA_JUCE_PATCHES)
        # JUCE's sources end their lines with CR LF, the patches' lines with LF.
        file(STRINGS "${patch_file}" patched_files REGEX "^\\+\\+\\+ b/")
        foreach(line IN LISTS patched_files)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*" "\\1" patched_file "${line}")
            file(READ "${LUMBRA_PATCHED_JUCE}/${patched_file}" text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE "${LUMBRA_PATCHED_JUCE}/${patched_file}" "${text}")
        endforeach()
        execute_process(COMMAND "${LUMBRA_PATCH_PROGRAM}" -p1 --batch --forward -i "${patch_file}"
                        WORKING_DIRECTORY "${LUMBRA_PATCHED_JUCE}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${LUMBRA_PATCHED_JUCE}")
            message(FATAL_ERROR "${patch_file} does not apply to JUCE ${JUCE_VERSION} in ${JUCE_MODULES_DIR}:\n${output}")
        endif()
    endforeach()
    file(TOUCH "${LUMBRA_PATCHED_JUCE}/${lumbra_patch_hash}.stamp")
endif()

# An interface target of JUCE's package takes its sources from the copy of its module.
function(lumbra_take_sources_from_copy target module)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${LUMBRA_PATCHED_JUCE}/${module}/")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()
lumbra_take_sources_from_copy(juce_audio_plugin_client_VST3 juce_audio_plugin_client)
lumbra_take_sources_from_copy(juce_audio_processors juce_audio_processors)
lumbra_take_sources_from_copy(juce_core juce_core)
lumbra_take_sources_from_copy(juce_events juce_events)
lumbra_take_sources_from_copy(juce_gui_basics juce_gui_basics)

# The patched juce_gui_basics converts a key symbol to its character with libX11's KeySymToUcs4,
# looked up when a key is pressed; where the libX11 it runs with does not export it, with a table
# of its own: Xlib's conversion of every key symbol X's keysymdef.h names, made at build time by
# cmake/juce/make_keysym_table.cpp (see docs/juce-patches.md, "The host's process as the module
# found it"). Only the patched juce_gui_basics.cpp includes it.
pkg_get_variable(LUMBRA_XPROTO_INCLUDE_DIR xproto includedir)
set(LUMBRA_KEYSYMDEF "${LUMBRA_XPROTO_INCLUDE_DIR}/X11/keysymdef.h")
if(NOT EXISTS "${LUMBRA_KEYSYMDEF}")
    message(FATAL_ERROR "${LUMBRA_KEYSYMDEF} not found (Debian package x11proto-dev)")
endif()
add_executable(lumbra_make_keysym_table "${CMAKE_CURRENT_LIST_DIR}/juce/make_keysym_table.cpp")
# A build tool: no sanitizer (LUMBRA_SANITIZE) in it.
set_target_properties(lumbra_make_keysym_table PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
target_link_libraries(lumbra_make_keysym_table PRIVATE ${CMAKE_DL_LIBS} lumbra_warnings)
set(lumbra_generated_juce "${CMAKE_BINARY_DIR}/juce-generated")
add_custom_command(OUTPUT "${lumbra_generated_juce}/LumbraKeySymCharacters.h"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${lumbra_generated_juce}"
    COMMAND lumbra_make_keysym_table "${LUMBRA_KEYSYMDEF}" "${lumbra_generated_juce}/LumbraKeySymCharacters.h"
    DEPENDS lumbra_make_keysym_table "${LUMBRA_KEYSYMDEF}"
    COMMENT "Making the key symbol table"
    VERBATIM)
set_source_files_properties("${LUMBRA_PATCHED_JUCE}/juce_gui_basics/juce_gui_basics.cpp" PROPERTIES
    INCLUDE_DIRECTORIES "${lumbra_generated_juce}")
target_sources(lumbra_juce PRIVATE "${lumbra_generated_juce}/LumbraKeySymCharacters.h")
target_sources(lumbra_juce_host PRIVATE "${lumbra_generated_juce}/LumbraKeySymCharacters.h")

# lumbra_use_patched_wrapper(<VST3 target>)
# Its includes of the copied files (<juce_audio_processors/format_types/juce_VST3Common.h>,
# <pluginterfaces/base/funknown.cpp>) find the copies first; every other header is found where
# it was.
function(lumbra_use_patched_wrapper target)
    target_include_directories(${target} BEFORE PRIVATE "${LUMBRA_PATCHED_JUCE}"
                               "${LUMBRA_PATCHED_JUCE}/${lumbra_patched_vst3_sdk}")
endfunction()

# One precompiled header of the modules per target that uses them (LUMBRA_PRECOMPILE_JUCE):
# most of the time a file of ours takes to compile goes into JUCE's headers. Clang's are small
# and quick to load; built without a time stamp, so that ccache can keep what uses them.
if(LUMBRA_PRECOMPILE_JUCE)
    target_precompile_headers(lumbra_juce INTERFACE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_LIST_DIR}/LumbraJucePch.h>")
    target_precompile_headers(lumbra_juce_host INTERFACE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_CURRENT_LIST_DIR}/LumbraJuceHostPch.h>")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
    endif()
endif()
