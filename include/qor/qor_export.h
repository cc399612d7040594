/* Export and linkage macros shared by the public headers. */
#ifndef QOR_EXPORT_H
#define QOR_EXPORT_H

#if defined(_WIN32)
#  if defined(QOR_BUILDING_LIBRARY)
#    define QOR_API __declspec(dllexport)
#  else
#    define QOR_API __declspec(dllimport)
#  endif
#else
#  define QOR_API __attribute__((visibility("default")))
#endif

/* A member of an exported class that hosts reach through the class's table
 * of virtual operations only: its own symbol stays inside the library (used
 * where a parameter type is a standard library container, whose symbols the
 * library does not export). */
#if defined(_WIN32)
#  define QOR_VIRTUAL_ONLY
#else
#  define QOR_VIRTUAL_ONLY __attribute__((visibility("hidden")))
#endif

#ifdef __cplusplus
#  define QOR_EXTERN_C extern "C"
#  define QOR_BEGIN_C extern "C" {
#  define QOR_END_C }
#else
#  define QOR_EXTERN_C extern
#  define QOR_BEGIN_C
#  define QOR_END_C
#endif

#endif
