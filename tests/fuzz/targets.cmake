# The fuzz targets (tests/fuzz/fuzz_NAME.cpp) and how many runs CI gives
# each: about a minute in all (a run of the model's targets costs a few
# tenths of a millisecond to some milliseconds under the sanitizers, the
# model being reset, not rebuilt, for each), the same inputs every time.
set(FUZZ_TARGETS command_line command_tail message_format data_files graphics)
set(FUZZ_RUNS_command_line 20000)
set(FUZZ_RUNS_command_tail 200000)
set(FUZZ_RUNS_message_format 200000)
set(FUZZ_RUNS_data_files 1500)
set(FUZZ_RUNS_graphics 1500)
