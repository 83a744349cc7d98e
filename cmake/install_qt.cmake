# The Qt widgets, component "qt" (its own Debian package, so the core does not need Qt):
#   LIBDIR/libformbars_qt.a, include/formbars/toolkits/qt/ (the generated widgets beside the
#   rest), LIBDIR/cmake/formbars/formbarsQtTargets.cmake (find_package(formbars COMPONENTS Qt)),
#   LIBDIR/pkgconfig/formbars-qt.pc, and Qt Designer's plugin in FORMBARS_QT_PLUGIN_DIR.
install(TARGETS formbars_qt EXPORT formbarsQtTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qt)
install(EXPORT formbarsQtTargets NAMESPACE formbars:: DESTINATION ${config_dir} COMPONENT qt)
install(DIRECTORY toolkits/qt/ DESTINATION ${FORMBARS_QT_INCLUDE_DIR} COMPONENT qt
        FILES_MATCHING PATTERN "*.hpp" PATTERN "tools" EXCLUDE PATTERN "designer" EXCLUDE)
install(FILES ${FORMBARS_QT_GENERATED_HEADERS} DESTINATION ${FORMBARS_QT_INCLUDE_DIR}
        COMPONENT qt)
install(TARGETS ctl_qt_designer LIBRARY DESTINATION ${FORMBARS_QT_PLUGIN_DIR} COMPONENT qt)
formbars_pkg_config(formbars-qt "The Ombre and Prg controls as Qt 6 widgets"
                    "formbars-form-linked Qt6Widgets" qt COMPONENT qt
                    CFLAGS "-I\${includedir}/formbars/toolkits/qt -DQT_NO_KEYWORDS -fPIC")
