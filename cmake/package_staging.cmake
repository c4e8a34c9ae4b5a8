# Run by CPack on the staged package tree, before the package is made (CPACK_PRE_BUILD_SCRIPTS): what
# only the package does to the installed files.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT IS_DIRECTORY ${root}/bin)
    message(FATAL_ERROR "package_staging: no staged programs in ${root}")
endif()
include(${CPACK_VASTO_CMAKE_DIR}/release_notes.cmake)

function(gzip_n file)
    execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Manual pages compressed, as Debian's are.
file(GLOB pages ${root}/share/man/man*/*.[0-9])
foreach(page IN LISTS pages)
    gzip_n(${page})
endforeach()

# A native package's changelog, from the release notes.
vasto_release_notes(${CPACK_VASTO_RELEASE_NOTES} ${CPACK_PACKAGE_NAME} "${CPACK_PACKAGE_CONTACT}" changelog
                    version date)
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(WRITE ${doc}/changelog "${changelog}")
gzip_n(${doc}/changelog)

file(MAKE_DIRECTORY ${root}/share/lintian/overrides)
file(COPY_FILE ${CPACK_VASTO_OVERRIDES} ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME})

# Every ELF file stripped as Debian strips: programs of their symbols, shared objects of all they do not
# need, both without the compiler's notes.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${root}/*)
foreach(file IN LISTS files)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
        continue()
    endif()
    set(options --remove-section=.comment --remove-section=.note)
    if(file MATCHES "\\.so(\\.[0-9]+)*$")
        list(APPEND options --strip-unneeded)
    endif()
    execute_process(COMMAND ${CPACK_VASTO_STRIP} ${options} ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The modes Debian expects whatever the umask was: folders and programs 0755, other files 0644.
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
        continue()
    elseif(IS_DIRECTORY ${entry})
        file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                        WORLD_EXECUTE)
    else()
        execute_process(COMMAND test -x ${entry} RESULT_VARIABLE plain)
        if(plain)
            file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        else()
            file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                            WORLD_EXECUTE)
        endif()
    endif()
endforeach()
