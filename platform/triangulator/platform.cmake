# The triangulator runs on CGAL's constrained Delaunay triangulation (header-only, over GMP and MPFR).
# CGAL's compile settings (-frounding-math among them) apply to the sources that
# include CGAL (set per source); the rest of the library only links its libraries.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)
get_target_property(QOR_CGAL_DEFINITIONS CGAL::CGAL INTERFACE_COMPILE_DEFINITIONS)
get_target_property(QOR_CGAL_OPTIONS CGAL::CGAL INTERFACE_COMPILE_OPTIONS)
get_target_property(QOR_CGAL_LIBRARIES CGAL::CGAL INTERFACE_LINK_LIBRARIES)
# A property CGAL does not set for this compiler (clang has no
# -frounding-math entry) reads as ...-NOTFOUND: use nothing instead.
foreach(var QOR_CGAL_DEFINITIONS QOR_CGAL_OPTIONS QOR_CGAL_LIBRARIES)
  if(NOT ${var})
    set(${var} "")
  endif()
endforeach()
# The triangulator is compiled once, for the library and for the
# boundary-layer module (which carries its own copy of it).
add_library(qor_triangulator OBJECT ${CMAKE_CURRENT_LIST_DIR}/cmu_triangulate.cpp)
target_compile_definitions(qor_triangulator PRIVATE ${QOR_CGAL_DEFINITIONS})
target_compile_options(qor_triangulator PRIVATE -Wall -Wextra ${QOR_CGAL_OPTIONS} $<${QOR_LINE_TABLES_ONLY}:-g1>)
target_include_directories(qor_triangulator PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qor_triangulator PUBLIC ${QOR_CGAL_LIBRARIES})
set_target_properties(qor_triangulator PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(qor_objects PUBLIC ${QOR_CGAL_LIBRARIES})
