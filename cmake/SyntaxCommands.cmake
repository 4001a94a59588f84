# Prints, one per line, a shell command that type-checks one translation unit of a compile_commands.json
# (clang's -fsyntax-only: parsed and checked, no code made). Usage:
#   cmake -DCOMMANDS=build/clang/compile_commands.json [-DSOURCE=DIR -DPRODUCT_ONLY=ON] -P cmake/SyntaxCommands.cmake
# With PRODUCT_ONLY, files under SOURCE's tests/ and bench/ folders are left out.
file(READ "${COMMANDS}" _json)
string(JSON _count LENGTH "${_json}")
math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
    string(JSON _dir GET "${_json}" ${_i} directory)
    string(JSON _command GET "${_json}" ${_i} command)
    string(JSON _file GET "${_json}" ${_i} file)
    if(PRODUCT_ONLY AND (_file MATCHES "^${SOURCE}/(tests|bench)/"))
        continue()
    endif()
    # The object file and its dependency list are not made: drop what names them.
    string(REGEX REPLACE " -o [^ ]+" "" _command "${_command}")
    string(REGEX REPLACE " -MD| -MT [^ ]+| -MF [^ ]+" "" _command "${_command}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "cd ${_dir} && ${_command} -fsyntax-only")
endforeach()
