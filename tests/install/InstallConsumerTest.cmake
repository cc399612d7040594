# cmake -P script: install, then build and run the consumer two ways.
cmake_minimum_required(VERSION 3.25)

function(run_checked what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# A sanitized library needs its runtime in the consumer too.
set(extra_flags "")
if(QOR_SANITIZE)
  set(extra_flags -fsanitize=address,undefined)
endif()
string(JOIN " " extra_flags_text ${extra_flags})

set(prefix ${QOR_WORK_DIR}/prefix)
file(REMOVE_RECURSE ${QOR_WORK_DIR})
file(MAKE_DIRECTORY ${QOR_WORK_DIR})

run_checked("install" ${CMAKE_COMMAND} --install ${QOR_BUILD_DIR} --prefix ${prefix})
foreach(f ${QOR_LIBDIR}/libqor.so ${QOR_LIBDIR}/libqor_polycontainer.so include/qor/qor_polycontainer.h include/qor/qor.h include/qor/qor_export.h include/qor/qor_exception.h
          ${QOR_LIBDIR}/cmake/qor/qorConfig.cmake ${QOR_LIBDIR}/cmake/qor/qorConfigVersion.cmake
          ${QOR_LIBDIR}/pkgconfig/qor.pc ybcae_extras/rza/libTESK_BLMM.so)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "installed tree lacks ${f}")
  endif()
endforeach()

# The exported target carries the C++ standard its headers need.
file(READ ${prefix}/${QOR_LIBDIR}/cmake/qor/qorTargets.cmake targets_text)
if(NOT targets_text MATCHES "INTERFACE_COMPILE_FEATURES \"cxx_std_17\"")
  message(FATAL_ERROR "qor::qor does not carry cxx_std_17")
endif()

# 1. CMake package: a C++ host (its project asks for C++14; qor::qor raises
# it) and a C host, both linked and run.
set(cmake_build ${QOR_WORK_DIR}/cmake-consumer)
run_checked("consumer configure" ${CMAKE_COMMAND} -S ${QOR_CONSUMER_DIR} -B ${cmake_build}
  -G ${QOR_GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_C_COMPILER=${QOR_C_COMPILER} -DCMAKE_CXX_COMPILER=${QOR_CXX_COMPILER}
  "-DCMAKE_C_FLAGS=${extra_flags_text}" "-DCMAKE_CXX_FLAGS=${extra_flags_text}"
  "-DCMAKE_EXE_LINKER_FLAGS=${extra_flags_text}")
run_checked("consumer build" ${CMAKE_COMMAND} --build ${cmake_build})
run_checked("consumer run (find_package)" ${cmake_build}/qor_consumer)
message(STATUS "find_package consumer: ${LAST_OUTPUT}")
run_checked("C consumer run (find_package)" ${cmake_build}/qor_consumer_c)
message(STATUS "find_package C consumer: ${LAST_OUTPUT}")
run_checked("C partitioning consumer run (find_package)" ${cmake_build}/qor_consumer_partition_c)
message(STATUS "find_package C partitioning consumer: ${LAST_OUTPUT}")

# 2. pkg-config, moved prefix included: the .pc file locates its own tree.
set(moved ${QOR_WORK_DIR}/moved)
file(RENAME ${prefix} ${moved})
set(ENV{PKG_CONFIG_PATH} ${moved}/${QOR_LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${moved}/${QOR_LIBDIR}/pkgconfig)
run_checked("pkg-config" ${QOR_PKG_CONFIG} --cflags --libs qor)
string(STRIP "${LAST_OUTPUT}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
if(NOT flags MATCHES "moved")
  message(FATAL_ERROR "pkg-config flags do not point into the installed tree: ${flags}")
endif()
set(pc_exe ${QOR_WORK_DIR}/pc_consumer)
run_checked("pkg-config C++ consumer build" ${QOR_CXX_COMPILER} -std=c++20 ${extra_flags}
  ${QOR_CONSUMER_DIR}/consumer.cpp ${flags} -Wl,-rpath,${moved}/${QOR_LIBDIR} -o ${pc_exe})
run_checked("pkg-config consumer run" ${pc_exe})
message(STATUS "pkg-config consumer: ${LAST_OUTPUT}")
# The public header also compiles as C; the C host links and runs.
set(pc_c_exe ${QOR_WORK_DIR}/pc_consumer_c)
run_checked("pkg-config C consumer build" ${QOR_C_COMPILER} ${extra_flags}
  ${QOR_CONSUMER_DIR}/consumer_c.c ${flags} -Wl,-rpath,${moved}/${QOR_LIBDIR} -o ${pc_c_exe})
run_checked("pkg-config C consumer run" ${pc_c_exe})
message(STATUS "pkg-config C consumer: ${LAST_OUTPUT}")
# The C host that partitions with the installed poly container.
set(pc_partition_exe ${QOR_WORK_DIR}/pc_partition_c)
run_checked("pkg-config C partitioning consumer build" ${QOR_C_COMPILER} ${extra_flags}
  ${QOR_CONSUMER_DIR}/partition_c.c ${flags} -Wl,-rpath,${moved}/${QOR_LIBDIR} -o ${pc_partition_exe})
run_checked("pkg-config C partitioning consumer run" ${pc_partition_exe})
message(STATUS "pkg-config C partitioning consumer: ${LAST_OUTPUT}")
