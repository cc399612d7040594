# The mesh toolkit: a library of its own that a host loads at run time (libqor
# never links it).  It is written to <build>/pxbtoolkit/libqor_pxbtoolkit.so and
# exports only the getter of its dispatch tables (PxbDispatchTables.h).  Its
# remesher runs on CGAL's polygon mesh processing.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)
set(QOR_PXBTOOLKIT_DIR ${PROJECT_BINARY_DIR}/pxbtoolkit)
file(GLOB QOR_PXBTOOLKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(qor_pxbtoolkit MODULE ${QOR_PXBTOOLKIT_SOURCES})
target_include_directories(qor_pxbtoolkit PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(qor_pxbtoolkit PRIVATE -Wall -Wextra)
target_compile_options(qor_pxbtoolkit PRIVATE $<${QOR_LINE_TABLES_ONLY}:-g1>)
target_compile_definitions(qor_pxbtoolkit PRIVATE QOR_PXBTOOLKIT_VERSION="${PROJECT_VERSION}")
target_link_libraries(qor_pxbtoolkit PRIVATE CGAL::CGAL Eigen3::Eigen Boost::headers)
target_link_options(qor_pxbtoolkit PRIVATE ${QOR_NO_UNDEFINED} -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/pxbtoolkit.map)
set_property(TARGET qor_pxbtoolkit APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pxbtoolkit.map)
set_target_properties(qor_pxbtoolkit PROPERTIES
  PREFIX "lib" OUTPUT_NAME qor_pxbtoolkit
  LIBRARY_OUTPUT_DIRECTORY ${QOR_PXBTOOLKIT_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
install(TARGETS qor_pxbtoolkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
