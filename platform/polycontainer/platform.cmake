# The poly container is a component hosts register with the library, not part
# of it: its implementation builds into a library of its own.  The static one
# is what the reference and example hosts link; the shared one is installed
# (libqor_polycontainer, CMake target qor::polycontainer) for hosts that bring
# no container, and exports only the C entry points of qor/qor_polycontainer.h.
# The library sees only the interface.
set(QOR_POLYCONTAINER_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB QOR_POLYCONTAINER_SOURCES CONFIGURE_DEPENDS ${QOR_POLYCONTAINER_DIR}/container/*.cpp)
add_library(qor_polycontainer STATIC ${QOR_POLYCONTAINER_SOURCES})
set_target_properties(qor_polycontainer PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(qor_polycontainer PRIVATE -Wall -Wextra)
# No include path into the library: the container does not call it.
target_include_directories(qor_polycontainer
  PUBLIC $<BUILD_INTERFACE:${QOR_POLYCONTAINER_DIR}> $<BUILD_INTERFACE:${QOR_POLYCONTAINER_DIR}/container>
  PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(qor_polycontainer PUBLIC Eigen3::Eigen Threads::Threads)

add_library(qor_polycontainer_shared SHARED ${QOR_POLYCONTAINER_SOURCES})
add_library(qor::polycontainer ALIAS qor_polycontainer_shared)
target_compile_options(qor_polycontainer_shared PRIVATE -Wall -Wextra)
target_include_directories(qor_polycontainer_shared
  PRIVATE ${QOR_POLYCONTAINER_DIR} ${QOR_POLYCONTAINER_DIR}/container
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(qor_polycontainer_shared PRIVATE Eigen3::Eigen Threads::Threads)
target_link_options(qor_polycontainer_shared PRIVATE ${QOR_NO_UNDEFINED}
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/qor_polycontainer.map)
set_property(TARGET qor_polycontainer_shared APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/qor_polycontainer.map)
set_target_properties(qor_polycontainer_shared PROPERTIES OUTPUT_NAME qor_polycontainer EXPORT_NAME polycontainer
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
