# The tetra layer meshes volumes with TetGen 1.5 (package libtet1.5-dev).  Only
# qorTetraTetGen.cpp includes its header; the library links libtet.
find_path(QOR_TETGEN_INCLUDE_DIR tetgen.h REQUIRED)
find_library(QOR_TETGEN_LIBRARY NAMES tet REQUIRED)
# A header outside the compiler's own folders is added for that source only
# (adding a system folder would break the standard headers' include order).
if(NOT QOR_TETGEN_INCLUDE_DIR IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/qorTetraTetGen.cpp PROPERTIES
    INCLUDE_DIRECTORIES "${QOR_TETGEN_INCLUDE_DIR}")
endif()
target_link_libraries(qor_objects PUBLIC ${QOR_TETGEN_LIBRARY})
