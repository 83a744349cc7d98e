# The install layout:
#   bin/formhost, bin/regctl
#   LIBDIR/libformbars_*.a                       the libraries a program links
#   LIBDIR/formbars/modules/lib{Ombrebar,Velubar}.so   the control modules
#   include/formbars/{host,ombre,prg,modules,form}/   their headers
#   LIBDIR/cmake/formbars/                       find_package(formbars CONFIG)
#   LIBDIR/pkgconfig/formbars-*.pc               pkg-config
#   share/man/man1/{formhost,regctl}.1
# Components: "runtime" (the programs, the modules, the man pages), "dev" (the rest) and, when the
# toolkit widgets are built, "qt" and "gtk" (cmake/install_qt.cmake, cmake/install_gtk.cmake).
include(CMakePackageConfigHelpers)

set(FORMBARS_LIBRARIES host ombre prg ctl_bridge ctl_client form form_linked form_typed)
list(TRANSFORM FORMBARS_LIBRARIES PREPEND formbars_ OUTPUT_VARIABLE library_targets)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/formbars)

install(TARGETS formhost regctl EXPORT formbarsTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                                                               COMPONENT runtime)
install(TARGETS Ombrebar Velubar EXPORT formbarsTargets
        LIBRARY DESTINATION ${FORMBARS_MODULE_DIR} COMPONENT runtime)
install(TARGETS ${library_targets} EXPORT formbarsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# The typed wrappers generated from the modules' type libraries, header-only over form_typed.
install(TARGETS formbars_ctl_wrappers EXPORT formbarsTargets)
install(FILES ${CTL_WRAPPER_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/formbars/ctl/wrappers
        COMPONENT dev)
install(DIRECTORY host ombre prg modules form
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/formbars COMPONENT dev
        FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")

install(EXPORT formbarsTargets NAMESPACE formbars:: DESTINATION ${config_dir} COMPONENT dev)
configure_package_config_file(cmake/formbarsConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/formbarsConfig.cmake
                              INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/formbarsConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/formbarsConfig.cmake
              ${PROJECT_BINARY_DIR}/formbarsConfigVersion.cmake cmake/formbarsDependencies.cmake
        DESTINATION ${config_dir} COMPONENT dev)

# pkg-config files: formbars_pkg_config(MODULE DESCRIPTION REQUIRES LIBRARIES... [COMPONENT C]
# [CFLAGS FLAGS]). Their prefix is found from where the file lies, so a staged or moved install
# stays usable.
file(RELATIVE_PATH PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PC_TO_PREFIX "${PC_TO_PREFIX}")
function(formbars_pkg_config module description requires)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "COMPONENT;CFLAGS" "")
    if(NOT arg_COMPONENT)
        set(arg_COMPONENT dev)
    endif()
    set(PC_NAME ${module})
    set(PC_DESCRIPTION ${description})
    set(PC_REQUIRES ${requires})
    set(PC_CFLAGS "${arg_CFLAGS}")
    set(flags)
    foreach(library IN LISTS arg_UNPARSED_ARGUMENTS)
        if(library MATCHES "^-")
            list(APPEND flags ${library})
        else()
            list(APPEND flags -lformbars_${library})
        endif()
    endforeach()
    list(JOIN flags " " PC_LIBS)
    configure_file(cmake/formbars.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${module}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${arg_COMPONENT})
endfunction()

formbars_pkg_config(formbars-host "The formbars control run-time"
                    "pangocairo cairo fontconfig libpng libjpeg" host)
formbars_pkg_config(formbars-controls "The Ombre and Prg controls, linked in"
                    "formbars-host" ombre prg)
formbars_pkg_config(formbars-client "Finding, checking, loading and driving control modules"
                    "formbars-host" ctl_client ctl_bridge "-ldl")
# With the typed wrappers' proxy, which stands on the form layer.
formbars_pkg_config(formbars-form "Forms of controls from modules, form files, drawing, window, Lua"
                    "formbars-client nlohmann_json lua5.4 sdl2 x11" form_typed form)
formbars_pkg_config(formbars-form-linked "Forms with the Ombre and Prg controls linked in"
                    "formbars-form formbars-controls" form_linked)

foreach(page formhost regctl)
    configure_file(docs/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT runtime)
endforeach()

if(TARGET formbars_qt)
    include(cmake/install_qt.cmake)
endif()
if(TARGET formbars_gtk)
    include(cmake/install_gtk.cmake)
endif()
