# The collision queries run on CGAL (header-only); CGAL's compile settings
# apply to that one source, the libraries are linked by the triangulator's
# platform file.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)
get_target_property(QOR_CAEFEM_CGAL_DEFINITIONS CGAL::CGAL INTERFACE_COMPILE_DEFINITIONS)
get_target_property(QOR_CAEFEM_CGAL_OPTIONS CGAL::CGAL INTERFACE_COMPILE_OPTIONS)
foreach(var QOR_CAEFEM_CGAL_DEFINITIONS QOR_CAEFEM_CGAL_OPTIONS)
  if(NOT ${var})
    set(${var} "")
  endif()
endforeach()
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/CaeFem_Collide.cpp PROPERTIES
  COMPILE_DEFINITIONS "${QOR_CAEFEM_CGAL_DEFINITIONS}"
  COMPILE_OPTIONS "${QOR_CAEFEM_CGAL_OPTIONS}")
