# Run by `cmake --install` (through VnHelpers.cmake's install rules), where
# CMAKE_INSTALL_PREFIX is the prefix given to the install, not the one the
# build was configured with.
include_guard(GLOBAL)

# Removes each link at <destination> (below the prefix when relative, below
# DESTDIR) that stands where an entry of <folder> is installed, so the install
# puts the entry there instead of writing through the link to wherever it
# points; the destination folder itself too, when it is a link. Entries whose
# "/"-led path matches <excluded> (a regex; empty for none) are not installed,
# and neither their links nor what lies below them is touched.
function(vn_remove_links_in_the_way folder destination excluded)
    if(NOT IS_ABSOLUTE "${destination}")
        set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    set(to "$ENV{DESTDIR}${destination}")
    # A player's game folder made a link to another install's data: the
    # install makes a folder of its own in its place.
    if(IS_SYMLINK "${to}")
        message(STATUS "Replacing the link: ${to}")
        file(REMOVE "${to}")
    endif()
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
    # A folder before what it holds: once its link is gone, nothing below it
    # leads elsewhere.
    list(SORT entries)
    set(skipped)
    foreach(entry IN LISTS entries)
        set(inside OFF)
        foreach(s IN LISTS skipped)
            string(FIND "${entry}" "${s}/" at)
            if(at EQUAL 0)
                set(inside ON)
            endif()
        endforeach()
        if(inside OR (NOT excluded STREQUAL "" AND "/${entry}" MATCHES "${excluded}"))
            list(APPEND skipped "${entry}")
            continue()
        endif()
        if(IS_SYMLINK "${to}/${entry}")
            message(STATUS "Replacing the link: ${to}/${entry}")
            file(REMOVE "${to}/${entry}")
        endif()
    endforeach()
endfunction()

# Installs settings files where the programs read XDG configuration: /etc/xdg
# for the prefix /usr, <prefix>/etc/xdg otherwise (with the build's
# CMAKE_INSTALL_SYSCONFDIR, taken as it stands when absolute). A macro, so
# that the install's list of files records them.
macro(vn_install_config_files vn_sysconfdir vn_files)
    if(IS_ABSOLUTE "${vn_sysconfdir}")
        set(vn_confdir "${vn_sysconfdir}/xdg")
    elseif(CMAKE_INSTALL_PREFIX MATCHES "^/usr/*$")
        set(vn_confdir "/${vn_sysconfdir}/xdg")
    else()
        set(vn_confdir "${CMAKE_INSTALL_PREFIX}/${vn_sysconfdir}/xdg")
    endif()
    file(INSTALL DESTINATION "${vn_confdir}" TYPE FILE FILES ${vn_files})
endmacro()
