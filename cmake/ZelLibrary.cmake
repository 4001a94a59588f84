# Build helpers: one static library per folder, each with its place in the layering.
#
# zel_library(NAME LAYER n [DEPENDS lib...] [PRIVATE_DEPENDS lib...] [SEPARATE_FILES])
#   Sources come from src/ (recursively), public headers from include/, included by their place in the
#   tree ("platform/engine/World.h"); src/ stays private. DEPENDS are linked publicly, PRIVATE_DEPENDS
#   privately; either may name our libraries or third-party targets.
#
# Layers (a library may stand only on libraries of a lower layer, so nothing runs upward or sideways):
#    0  the UTF-8 module (platform/engine/utf8), the allocation counter
#    1  the engine layer (platform/engine), the engine-free message code (net/message)
#    2  beside the engine: the OpenGL renderer (platform/gl), the engine's test kit
#    3  the desktop platform (platform/desktop), the ranking server (server)
#   10  framework/util          11  framework/render        12  framework/anim, framework/text
#   13  framework/ui            14  framework/layout        15  tools
#   20  net, fsm, platform/sprites, platform/ads, platform/host, platform/services
#   30  the game: app, runner, puzzle, popups
#   33  app/screens: the screen controllers that stand on the shell (and on popups)
#   40  the program's wiring (programs/zelvaran/content): every registration the program makes
# Programs (programs/) are executables, not libraries: they may link anything.
#
# The check runs once every folder is configured (zel_check_layers), over what each library really links,
# so a dependency added later with target_link_libraries is caught as well.

# Each library's sources compile together in batches of eight (one generated file that includes them):
# most of a file's compile time is the headers it shares with its neighbours. SEPARATE_FILES keeps a
# library's files apart (two of them give file-local helpers the same name, or many hands add files to it
# at once); -DZEL_BATCH_BUILD=OFF builds every file on its own.
option(ZEL_BATCH_BUILD "Compile each library's sources in batches" ON)
set(ZEL_BATCH_SIZE 8)

# Sets `out` to the batch files for `sources` of library `name`, written under the build folder. A batch
# is rewritten only when its list changes, so an unchanged library does not rebuild.
function(zel_batch_sources name out)
    set(_batches "")
    set(_text "")
    set(_inBatch 0)
    set(_index 0)
    list(LENGTH ARGN _left)
    foreach(_source IN LISTS ARGN)
        string(APPEND _text "#include \"${_source}\"\n")
        math(EXPR _inBatch "${_inBatch} + 1")
        math(EXPR _left "${_left} - 1")
        if(_inBatch EQUAL ZEL_BATCH_SIZE OR _left EQUAL 0)
            set(_file "${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${_index}.cpp")
            set(_old "")
            if(EXISTS "${_file}")
                file(READ "${_file}" _old)
            endif()
            if(NOT _old STREQUAL _text)
                file(WRITE "${_file}" "${_text}")
            endif()
            list(APPEND _batches "${_file}")
            set(_text "")
            set(_inBatch 0)
            math(EXPR _index "${_index} + 1")
        endif()
    endforeach()
    set(${out} ${_batches} PARENT_SCOPE)
endfunction()

function(zel_library name)
    cmake_parse_arguments(ARG "SEPARATE_FILES" "LAYER" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(NOT DEFINED ARG_LAYER OR NOT ARG_LAYER MATCHES "^[0-9]+$")
        message(FATAL_ERROR "zel_library(${name}): LAYER n is required (see cmake/ZelLibrary.cmake)")
    endif()
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
    list(SORT _sources)
    list(LENGTH _sources _count)
    if(ZEL_BATCH_BUILD AND NOT ARG_SEPARATE_FILES AND _count GREATER 1)
        zel_batch_sources(${name} _batches ${_sources})
        # The sources stay listed for editors; the batches compile them.
        set_source_files_properties(${_sources} PROPERTIES HEADER_FILE_ONLY ON)
        add_library(${name} STATIC ${_batches} ${_sources})
        # GCC takes a batched source for a header and reports its types that hold file-local ones.
        target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    else()
        add_library(${name} STATIC ${_sources})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS} zel_warnings)
    zel_layer(${name} ${ARG_LAYER})
endfunction()

# zel_layer(TARGET n) — gives a target that is not made by zel_library (an interface or a hand-made
# library) its layer, so the check covers it too.
function(zel_layer name layer)
    set_property(TARGET ${name} PROPERTY ZEL_LAYER ${layer})
    set_property(GLOBAL APPEND PROPERTY ZEL_LAYERED_TARGETS ${name})
endfunction()

# Refuses, with one line per offence naming both libraries, every dependency of a layered library on a
# layered library of the same or a higher layer. Called deferred from the top-level CMakeLists.txt.
function(zel_check_layers)
    get_property(_targets GLOBAL PROPERTY ZEL_LAYERED_TARGETS)
    set(_bad 0)
    foreach(_t ${_targets})
        get_target_property(_layer ${_t} ZEL_LAYER)
        get_target_property(_type ${_t} TYPE)
        set(_deps "")
        if(NOT _type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(_linked ${_t} LINK_LIBRARIES)
            if(_linked)
                list(APPEND _deps ${_linked})
            endif()
        endif()
        get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
        if(_iface)
            list(APPEND _deps ${_iface})
        endif()
        # $<LINK_ONLY:x> wraps private dependencies of static libraries in the interface list.
        list(TRANSFORM _deps REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1")
        list(REMOVE_DUPLICATES _deps)
        foreach(_d ${_deps})
            if(NOT TARGET ${_d})
                continue()
            endif()
            get_target_property(_dlayer ${_d} ZEL_LAYER)
            if(_dlayer STREQUAL "_dlayer-NOTFOUND")
                continue() # a third-party target
            endif()
            if(NOT _dlayer LESS _layer)
                # NOTICE keeps the line whole (errors are wrapped), so it names both libraries on one line.
                message(NOTICE "layering: ${_t} (layer ${_layer}) may not depend on ${_d} "
                               "(layer ${_dlayer}): dependencies point to lower layers only")
                set(_bad 1)
            endif()
        endforeach()
    endforeach()
    if(_bad)
        message(FATAL_ERROR "layering: dependencies run upward or sideways (see the lines above)")
    endif()
endfunction()

# zel_copy_assets(TARGET SOURCE DEST WHAT) — a target (built by ALL) that copies the JSON data files of the
# folder SOURCE into DEST in the build's assets, again whenever one changes or one is added; WHAT names the
# files in the build's progress line.
function(zel_copy_assets target source dest what)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${source}/*.json")
    set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp")
    add_custom_command(
        OUTPUT "${_stamp}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${dest}"
        COMMAND "${CMAKE_COMMAND}" -E copy_directory "${source}" "${dest}"
        COMMAND "${CMAKE_COMMAND}" -E touch "${_stamp}"
        DEPENDS ${_files}
        COMMENT "Copying the ${what} to ${dest}")
    add_custom_target(${target} ALL DEPENDS "${_stamp}")
endfunction()
