# The boundary-layer module TESK_BLMM: a shared library of its own that
# libqor loads at run time (never links).  It is written to
# <build>/blmm/libTESK_BLMM.so; a host finds it through VUQE_RZA_DIR
# (that folder) or, installed, under <prefix>/ybcae_extras/rza through
# VUQE_BASE_DIR=<prefix>.  It carries its own copy of the triangulator and
# exports only its four entry points.
set(QOR_BLMM_DIR ${PROJECT_BINARY_DIR}/blmm)
file(GLOB QOR_BLMM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(TESK_BLMM MODULE ${QOR_BLMM_SOURCES} $<TARGET_OBJECTS:qor_triangulator>)
target_include_directories(TESK_BLMM PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/platform/triangulator)
target_compile_options(TESK_BLMM PRIVATE -Wall -Wextra)
target_compile_options(TESK_BLMM PRIVATE $<${QOR_LINE_TABLES_ONLY}:-g1>)
target_link_libraries(TESK_BLMM PRIVATE CGAL::CGAL Eigen3::Eigen)
target_link_options(TESK_BLMM PRIVATE ${QOR_NO_UNDEFINED} -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/blmm.map)
set_property(TARGET TESK_BLMM APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/blmm.map)
set_target_properties(TESK_BLMM PROPERTIES
  PREFIX "lib" OUTPUT_NAME TESK_BLMM
  LIBRARY_OUTPUT_DIRECTORY ${QOR_BLMM_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
install(TARGETS TESK_BLMM LIBRARY DESTINATION ybcae_extras/rza)
