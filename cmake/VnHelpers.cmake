# Shared build helpers.

# vn_add_subdirectories(<dir>...) adds each listed folder that has a
# CMakeLists.txt, so a subsystem joins the build when its folder does.
function(vn_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# vn_add_test(<name> SOURCES ... [LIBS ...] [MAIN plain|qt|gl|none] [ENV K=V ...]
#             [WORKING_DIRECTORY dir] [LABELS ...])
# One CTest entry per test program. MAIN selects the test entry point:
#   plain  a plain GoogleTest main (default)
#   qt     a QApplication on the offscreen platform
#   gl     a QApplication on a private Xvfb server with GLX (Mesa)
#   none   the sources bring their own main
# Every test runs headless: offscreen Qt, dummy SDL drivers, null OpenAL, C locale.
# A program whose tests passed with some skipped shows as skipped.
function(vn_add_test name)
    cmake_parse_arguments(T "" "MAIN;WORKING_DIRECTORY" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT T_MAIN)
        set(T_MAIN plain)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_MAIN STREQUAL "plain")
        target_link_libraries(${name} PRIVATE vntest_main)
    elseif(T_MAIN STREQUAL "qt")
        target_link_libraries(${name} PRIVATE vntest_qtmain)
    elseif(T_MAIN STREQUAL "gl")
        target_link_libraries(${name} PRIVATE vntest_glmain)
    elseif(NOT T_MAIN STREQUAL "none")
        message(FATAL_ERROR "vn_add_test: unknown MAIN '${T_MAIN}'")
    endif()
    if(NOT T_WORKING_DIRECTORY)
        set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set(env
        QT_QPA_PLATFORM=offscreen
        SDL_VIDEODRIVER=dummy
        SDL_AUDIODRIVER=dummy
        ALSOFT_DRIVERS=null
        LANG=C.UTF-8
        LC_ALL=C.UTF-8
        VN_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        VN_DATA_DIR=${VN_DATA_DIR}
        ASAN_OPTIONS=detect_leaks=0
        # Mesa keeps compiled shaders below the user's home otherwise.
        MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/tests/mesa-shader-cache
        ${T_ENV})
    # The harness's mains end with 77 when tests were skipped (testrun.h); a
    # main of a test's own may too.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 SKIP_RETURN_CODE 77)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# vn_qt_precompile(<target>) gives a Qt/KF5-heavy target one precompiled header.
function(vn_qt_precompile target)
    target_precompile_headers(${target} PRIVATE
        <QObject> <QString> <QStringList> <QList> <QHash> <QMap> <QDataStream> <QByteArray>)
endfunction()

# vn_path_from_bindir(<var> <installed folder>): the way from the folder of
# the installed programs to an installed folder (relative to the prefix, or
# absolute), for programs that find their data from where they lie.
function(vn_path_from_bindir var dir)
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir ${CMAKE_INSTALL_PREFIX}/${dir})
    endif()
    file(RELATIVE_PATH path ${CMAKE_INSTALL_FULL_BINDIR} ${dir})
    set(${var} ${path} PARENT_SCOPE)
endfunction()

# vn_install_data(<folder> <destination>): installs a folder of generated
# sample data, without the stamps that tell the build it is up to date.
function(vn_install_data dir destination)
    install(DIRECTORY ${dir} DESTINATION ${destination} PATTERN ".*stamp" EXCLUDE)
endfunction()

# vn_install_folder(<folder> <destination> [EXCLUDE <regex>...]): installs the
# contents of a folder. A link standing at the destination where one of its
# entries goes is replaced by the entry, never written through: a player's
# game folder in ~/.local/share links the files of an install with another
# prefix, which an install with the prefix ~/.local must leave alone. Each
# regex is matched against the end of an entry's path ("/cfg/gorlax.cfg").
function(vn_install_folder dir destination)
    cmake_parse_arguments(F "" "" "EXCLUDE" ${ARGN})
    set(excluded)
    set(any)
    foreach(regex IN LISTS F_EXCLUDE)
        list(APPEND excluded REGEX "${regex}" EXCLUDE)
        list(APPEND any "(${regex})")
    endforeach()
    list(JOIN any "|" any)
    install(CODE "include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VnInstallTime.cmake]==])
vn_remove_links_in_the_way([==[${dir}]==] [==[${destination}]==] [==[${any}]==])")
    install(DIRECTORY ${dir}/ DESTINATION ${destination} ${excluded})
endfunction()

# vn_install_config(<file>...): installs the strategy game's settings files
# where its programs look for XDG configuration, chosen by the prefix given
# to `cmake --install` (not the configured one): /etc/xdg for /usr,
# <prefix>/etc/xdg otherwise. The programs find the folder from their own
# (VN_PREFIX_FROM_BINDIR and VN_SYSCONFDIR, see vn_installed_config_defines).
function(vn_install_config)
    install(CODE "include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VnInstallTime.cmake]==])
vn_install_config_files([==[${CMAKE_INSTALL_SYSCONFDIR}]==] [==[${ARGN}]==])")
endfunction()

# vn_installed_config_defines(<var>): the compile definitions that tell a
# program where vn_install_config puts the settings files relative to it.
function(vn_installed_config_defines var)
    vn_path_from_bindir(prefix_from_bin ${CMAKE_INSTALL_PREFIX})
    set(${var} VN_PREFIX_FROM_BINDIR="${prefix_from_bin}" VN_SYSCONFDIR="${CMAKE_INSTALL_SYSCONFDIR}" PARENT_SCOPE)
endfunction()
