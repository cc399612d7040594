# The hybrid-hex module TESK_HHMM: a shared library of its own that libqor
# loads at run time (never links), written beside the boundary-layer module
# (<build>/blmm/libTESK_HHMM.so) and installed with it under
# <prefix>/ybcae_extras/rza, so the same folder search finds both.  It
# exports only CreateInstance and DeleteInstance.
file(GLOB QOR_HHMM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(TESK_HHMM MODULE ${QOR_HHMM_SOURCES})
target_include_directories(TESK_HHMM PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(TESK_HHMM PRIVATE -Wall -Wextra)
target_compile_options(TESK_HHMM PRIVATE $<${QOR_LINE_TABLES_ONLY}:-g1>)
target_link_libraries(TESK_HHMM PRIVATE CGAL::CGAL)
target_link_options(TESK_HHMM PRIVATE ${QOR_NO_UNDEFINED} -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/hhmm.map)
set_property(TARGET TESK_HHMM APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/hhmm.map)
set_target_properties(TESK_HHMM PROPERTIES
  PREFIX "lib" OUTPUT_NAME TESK_HHMM
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/blmm
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
install(TARGETS TESK_HHMM LIBRARY DESTINATION ybcae_extras/rza)
