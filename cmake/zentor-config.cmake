include(CMakeFindDependencyMacro)
find_dependency(CURL)
find_dependency(fmt)
find_dependency(OpenSSL 3)
find_dependency(SQLite3)

include(${CMAKE_CURRENT_LIST_DIR}/zentor-targets.cmake)
