# The fuzz targets (tests/fuzz/fuzz_NAME.cpp) and how many runs CI gives
# each: about a minute in all (a run of the model's targets costs a few
# tenths of a millisecond to some milliseconds under the sanitizers, the
# model being reset, not rebuilt, for each), the same inputs every time.
set(FUZZ_TARGETS command_line command_tail message_format data_files graphics palette_files)
set(FUZZ_RUNS_command_line 20000)
set(FUZZ_RUNS_command_tail 200000)
set(FUZZ_RUNS_message_format 200000)
set(FUZZ_RUNS_data_files 1500)
set(FUZZ_RUNS_graphics 1500)
set(FUZZ_RUNS_palette_files 20000)
# Inputs are 512 bytes at most, but for the scheme files: lines of 30,000
# characters once crashed their reader.
set(FUZZ_MAX_LEN 512)
set(FUZZ_MAX_LEN_palette_files 40000)
