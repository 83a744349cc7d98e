# The GTK widgets, component "gtk" (its own Debian package, so the core does not need GTK):
#   LIBDIR/libformbars_gtk.a, include/formbars/toolkits/gtk/ (the generated bar types beside the
#   rest), LIBDIR/cmake/formbars/formbarsGtkTargets.cmake (find_package(formbars COMPONENTS
#   Gtk)), LIBDIR/pkgconfig/formbars-gtk.pc.
install(TARGETS formbars_gtk EXPORT formbarsGtkTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT gtk)
install(EXPORT formbarsGtkTargets NAMESPACE formbars:: DESTINATION ${config_dir} COMPONENT gtk)
install(DIRECTORY toolkits/gtk/ DESTINATION ${FORMBARS_GTK_INCLUDE_DIR} COMPONENT gtk
        FILES_MATCHING PATTERN "*.hpp" PATTERN "tools" EXCLUDE)
install(FILES ${FORMBARS_GTK_GENERATED_HEADERS} DESTINATION ${FORMBARS_GTK_INCLUDE_DIR}
        COMPONENT gtk)
formbars_pkg_config(formbars-gtk "The Ombre and Prg controls as GTK 4 widgets"
                    "formbars-form-linked gtk4" gtk COMPONENT gtk
                    CFLAGS "-I\${includedir}/formbars/toolkits/gtk")
