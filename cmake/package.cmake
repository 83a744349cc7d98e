# cpack -G DEB: the Debian packages formbars (the programs and the control modules, registered
# system-wide when installed) and libformbars-dev (headers, libraries, CMake and pkg-config files),
# and where the toolkit widgets are built formbars-qt (the Qt widgets and Qt Designer's plugin) and
# formbars-gtk (the GTK widgets' library, headers and configuration).
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for a package.
set(CPACK_PACKAGE_NAME formbars)
set(CPACK_PACKAGE_VENDOR "formbars")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET formbars_qt)
    list(APPEND CPACK_COMPONENTS_ALL qt)
endif()
if(TARGET formbars_gtk)
    list(APPEND CPACK_COMPONENTS_ALL gtk)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "formbars developers <formbars@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME formbars)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION x11)
# The libraries the programs and modules link, computed by dpkg-shlibdeps; a font for their text.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "formhost shows, renders and scripts forms of the Ombre and Prg progress-bar controls; regctl
registers control modules. The two control modules are registered system-wide on installation.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libformbars-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The package configuration names the programs and modules, so it needs the same formbars; a
# static library needs the development files of what it links.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "formbars (= ${PROJECT_VERSION}-1), pkg-config, libpango1.0-dev, libcairo2-dev, libfontconfig-dev, libpng-dev, libjpeg-dev, nlohmann-json3-dev, liblua5.4-dev, libsdl2-dev, libx11-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "Headers, static libraries, CMake package configuration and pkg-config files of formbars: the
control run-time, the Ombre and Prg controls, the control-module client and the form layer.")

set(CPACK_DEBIAN_QT_PACKAGE_NAME formbars-qt)
set(CPACK_DEBIAN_QT_PACKAGE_SECTION libdevel)
# The Designer plugin's Qt libraries by dpkg-shlibdeps; the static library and headers need the
# core's development files and Qt's.
set(CPACK_DEBIAN_QT_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS "libformbars-dev (= ${PROJECT_VERSION}-1), qt6-base-dev")
set(CPACK_DEBIAN_QT_PACKAGE_SUGGESTS "designer-qt6")
set(CPACK_COMPONENT_QT_DESCRIPTION
    "The Ombre and Prg progress bars as Qt 6 widgets (find_package(formbars COMPONENTS Qt) gives
formbars::qt; pkg-config formbars-qt), with the Qt Designer plugin that puts both into
Designer's widget box.")
set(CPACK_DEBIAN_GTK_PACKAGE_NAME formbars-gtk)
set(CPACK_DEBIAN_GTK_PACKAGE_SECTION libdevel)
# A static library and headers: they need the core's development files and GTK's.
set(CPACK_DEBIAN_GTK_PACKAGE_DEPENDS "libformbars-dev (= ${PROJECT_VERSION}-1), libgtk-4-dev")
set(CPACK_COMPONENT_GTK_DESCRIPTION
    "The Ombre and Prg progress bars as GTK 4 widgets (find_package(formbars COMPONENTS Gtk) gives
formbars::gtk; pkg-config formbars-gtk), for windows built in code or from GtkBuilder files.")

# The maintainer scripts register and unregister the installed modules.
set(FORMBARS_FULL_MODULE_DIR ${CMAKE_INSTALL_PREFIX}/${FORMBARS_MODULE_DIR})
set(FORMBARS_FULL_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
foreach(script postinst prerm)
    configure_file(packaging/debian/${script}.in ${PROJECT_BINARY_DIR}/debian/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postinst
                                               ${PROJECT_BINARY_DIR}/debian/prerm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
