# Debian's hardening for every optimised build that is neither sanitized nor a fuzz build: what
# `dpkg-buildflags` gives with hardening=+all (fortified functions, a strong stack protector, format
# checks, read-only relocations bound at start, position-independent programs), so that the programs
# are built as Debian builds its own and the package carries them. Where dpkg-buildflags is missing the
# same flags are used. Debian 12's dpkg-buildflags knows neither control-flow nor stack-clash
# protection yet: both are added where the compiler has them.
option(VASTO_HARDENING "Build optimised builds with Debian's hardening flags" ON)

if(VASTO_HARDENING AND NOT VASTO_SANITIZE AND NOT VASTO_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    set(vasto_hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
    set(vasto_hardening_link -Wl,-z,relro -Wl,-z,now)
    find_program(VASTO_DPKG_BUILDFLAGS dpkg-buildflags)
    if(VASTO_DPKG_BUILDFLAGS)
        set(vasto_hardening_compile)
        set(vasto_hardening_link)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                    ${VASTO_DPKG_BUILDFLAGS} --get ${kind}
                            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            # The optimisation and debug information are the build type's; the prefix map names the
            # folder cmake ran in, which is nobody's source folder.
            list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
            if(kind STREQUAL LDFLAGS)
                list(APPEND vasto_hardening_link ${flags})
            else()
                list(APPEND vasto_hardening_compile ${flags})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES vasto_hardening_compile)
    endif()
    include(CheckCXXCompilerFlag)
    foreach(flag -fcf-protection -fstack-clash-protection)
        string(MAKE_C_IDENTIFIER "VASTO_HAS${flag}" has)
        check_cxx_compiler_flag(${flag} ${has})
        if(${has})
            list(APPEND vasto_hardening_compile ${flag})
        endif()
    endforeach()
    add_compile_options(${vasto_hardening_compile})
    add_link_options(${vasto_hardening_link})
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    message(STATUS "Hardening: ${vasto_hardening_compile} ${vasto_hardening_link}, PIE")
endif()
