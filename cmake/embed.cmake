# glidwerk_embed(OUT NAME FILE ...): writes OUT, a C++ file that defines
# `const char NAME[]` with FILE's bytes and `const size_t NAME` + "Size",
# for each NAME FILE pair. Read at configure time; a changed file configures
# anew.
function(glidwerk_embed out)
    set(code "#include <cstddef>\n")
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args name file)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
        file(READ ${file} hex HEX)
        string(LENGTH "${hex}" digits)
        math(EXPR size "${digits} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
        string(APPEND code "extern const char ${name}[] = {${bytes} 0};\n")
        string(APPEND code "extern const size_t ${name}Size = ${size};\n")
    endwhile()
    file(GENERATE OUTPUT ${out} CONTENT "${code}")
endfunction()
