# `cmake --install`: the library and the reference host with their headers, the `zentor` program, a CMake package
# (zentor::zentor and zentor::host) and a pkg-config file for each library.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(include_dir ${CMAKE_INSTALL_INCLUDEDIR}/zentor)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zentor)

file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(zentor-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set_target_properties(zentor-host PROPERTIES EXPORT_NAME host)

install(TARGETS zentor-cli)
install(TARGETS zentor zentor-host EXPORT zentor-targets INCLUDES DESTINATION ${include_dir})
install(DIRECTORY engine platform DESTINATION ${include_dir} FILES_MATCHING PATTERN "*.h")
install(DIRECTORY app/host DESTINATION ${include_dir}/app FILES_MATCHING PATTERN "*.h")

install(EXPORT zentor-targets NAMESPACE zentor:: DESTINATION ${package_dir})
write_basic_package_version_file(zentor-config-version.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/zentor-config.cmake ${PROJECT_BINARY_DIR}/zentor-config-version.cmake DESTINATION ${package_dir})

# Its paths are relative to the file itself, so the installed tree can be moved.
file(RELATIVE_PATH pc_to_include ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR}/zentor)
foreach(package zentor zentor-host)
  configure_file(cmake/${package}.pc.in ${package}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${package}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
