# Configures and builds one target of this project in a build tree of its
# own, for a test fixture:
#   cmake -DSOURCE=.. -DBINARY=.. -DTARGET=.. -DOPTIONS="-Da;-Db" -P nested_build.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} ${OPTIONS} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "configuring ${BINARY} failed")
endif()
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL (cmake --build takes it itself), else the
# CPUs this process may use (nproc honours the affinity mask).
set(jobs "")
if("$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  execute_process(COMMAND nproc OUTPUT_VARIABLE cpus OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(status OR NOT cpus MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT cpus QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  set(jobs -j ${cpus})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target ${TARGET} ${jobs} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "building ${TARGET} in ${BINARY} failed")
endif()
