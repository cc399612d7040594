# cmake -P script: the dynamic symbol table of libqor.so holds the library's
# own interface only.  Allowed: the C entry points, and symbols of namespace
# TYX::CaeQor with their dispatch tables and type information.  Nothing of
# the standard library (template instances, or a parameter type that would
# tie hosts to one standard library build) and no internal type.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${QOR_NM} -D --defined-only -C ${QOR_LIBRARY}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed (${rc}): ${err}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names "")
set(bad "")
foreach(line IN LISTS lines)
  # "<address> <kind> <name>"
  if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  if(name MATCHES "std::|__gnu_cxx::|__cxx11::")
    list(APPEND bad "${name}")
  elseif(name MATCHES "^(qor[A-Za-z0-9_]*|CreateMeshDriver|GetMeshDriver|DestroyMeshDriver|UnitTest[A-Za-z0-9_]+)$")
  elseif(name MATCHES "^((vtable|typeinfo|typeinfo name) for )?TYX::CaeQor::")
  else()
    list(APPEND bad "${name}")
  endif()
endforeach()

list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no exported symbols found in ${QOR_LIBRARY}")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "libqor.so exports symbols outside its interface:\n  ${text}")
endif()

# What hosts need is there: the entry points, the driver's dispatch table and
# the type information of the exception a C++ host catches.
foreach(required "CreateMeshDriver" "GetMeshDriver" "DestroyMeshDriver" "qorInit" "qorEnd"
                 "vtable for TYX::CaeQor::MeshDriverQOR" "typeinfo for TYX::CaeQor::Error"
                 "TYX::CaeQor::Error::~Error()")
  list(FIND names "${required}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "libqor.so does not export ${required}")
  endif()
endforeach()
message(STATUS "${count} exported symbols, all of the library's interface")
