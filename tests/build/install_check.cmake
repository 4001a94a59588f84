# Installs the build into PREFIX, checks that the program has its assets folder, fonts, atlases and
# documents included, beside it, and that the installed program loads them from there and plays the
# gallery screen.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE _rc
                OUTPUT_QUIET)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "install failed: ${_rc}")
endif()
include(GNUInstallDirs)
set(_bin "${PREFIX}/${CMAKE_INSTALL_BINDIR}")
foreach(_file zelvaran assets/font/korean.json assets/font/korean.png assets/font/japanese.json
              assets/font/japanese.png assets/font/others.json assets/font/others.png assets/atlas/title.json
              assets/atlas/title.png assets/screens/gallery.json assets/clips/skell/idle.json)
    if(NOT EXISTS "${_bin}/${_file}")
        message(FATAL_ERROR "not installed: ${_bin}/${_file}")
    endif()
endforeach()

# The installed program finds them beside itself.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        "${_bin}/zelvaran" --frames 2 --screen gallery --data-dir "${PREFIX}/data" --log "${PREFIX}/run.log"
                RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "the installed program failed: ${_rc}")
endif()
file(READ "${PREFIX}/run.log" _log)
string(FIND "${_log}" "3 bitmap fonts from ${_bin}/assets/font" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "the installed program did not load its fonts from beside it:\n${_log}")
endif()
string(REGEX MATCH "[1-9][0-9]* clips from ${_bin}/assets/clips" _at "${_log}")
if(NOT _at)
    message(FATAL_ERROR "the installed program did not load its clips from beside it:\n${_log}")
endif()
message(STATUS "installed beside each other in ${_bin}")
