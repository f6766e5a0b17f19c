# Runs one libFuzzer target for a fixed number of runs with a fixed seed,
# from its seed corpus; inputs it finds go to a scratch folder, not into the
# tree. Fails when the fuzzer finds a crash, a sanitizer report or a leak.
# A dictionary of the target's keywords (DICT) is used when given.
#   cmake -DFUZZER=.. -DSEEDS=.. -DSCRATCH=.. -DRUNS=.. -DMAX_LEN=.. [-DDICT=..] -P run_fuzzer.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(dictionary "")
if(DICT)
  set(dictionary -dict=${DICT})
endif()
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} ${dictionary} -print_final_stats=1
                        -artifact_prefix=${SCRATCH}/ ${SCRATCH} ${SEEDS}
                RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the input that did it is in ${SCRATCH}")
endif()
