# The poly container is a component hosts register with the library, not part
# of it: its implementation builds into a library of its own that hosts link
# (the reference and example hosts do).  The library sees only the interface.
set(QOR_POLYCONTAINER_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB QOR_POLYCONTAINER_SOURCES CONFIGURE_DEPENDS ${QOR_POLYCONTAINER_DIR}/container/*.cpp)
add_library(qor_polycontainer STATIC ${QOR_POLYCONTAINER_SOURCES})
set_target_properties(qor_polycontainer PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(qor_polycontainer PRIVATE -Wall -Wextra)
# No include path into the library: the container does not call it.
target_include_directories(qor_polycontainer
  PUBLIC $<BUILD_INTERFACE:${QOR_POLYCONTAINER_DIR}> $<BUILD_INTERFACE:${QOR_POLYCONTAINER_DIR}/container>)
target_link_libraries(qor_polycontainer PUBLIC Eigen3::Eigen Threads::Threads)
