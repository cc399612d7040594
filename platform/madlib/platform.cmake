# The additive-manufacturing mesher keeps its background mesh in MAdLib
# (package libmadlib-dev).  The Debian library calls LAPACK's dgeev_ without
# declaring it, so the library links LAPACK too (package liblapack-dev).
find_path(QOR_MADLIB_INCLUDE_DIR MAdLib/AdaptInterface.h REQUIRED)
find_library(QOR_MADLIB_LIBRARY NAMES MAdLib REQUIRED)
find_library(QOR_LAPACK_LIBRARY NAMES lapack REQUIRED)
target_link_libraries(qor_objects PUBLIC ${QOR_MADLIB_LIBRARY} ${QOR_LAPACK_LIBRARY})
