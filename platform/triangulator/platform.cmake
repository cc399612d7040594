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
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/cmu_triangulate.cpp PROPERTIES
  COMPILE_DEFINITIONS "${QOR_CGAL_DEFINITIONS}"
  COMPILE_OPTIONS "${QOR_CGAL_OPTIONS}")
target_link_libraries(qor_objects PUBLIC ${QOR_CGAL_LIBRARIES})
