# Checks that Debian's hardening flags reached a host program: fortified
# calls (__*_chk from -D_FORTIFY_SOURCE, a CPPFLAGS flag) and immediate
# binding (-z now, an LDFLAGS flag).
#   cmake -DPROGRAM=.. -P check_hardening.cmake
execute_process(COMMAND readelf --dynamic --wide ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
  message(FATAL_ERROR "${PROGRAM} does not bind immediately: LDFLAGS (-z now) did not reach it")
endif()
execute_process(COMMAND readelf --dyn-syms --wide ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT symbols MATCHES "__[a-z_]+_chk")
  message(FATAL_ERROR "${PROGRAM} calls no fortified function: CPPFLAGS (-D_FORTIFY_SOURCE) did not reach it")
endif()
