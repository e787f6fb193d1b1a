# Turns a clearing run (data/stages/keys/MzMapNN.keys) into a demo of its
# stage: the seed comes from the script's "# seed N" line, the stage file is
# the one the build made.
# EMULATOR, when given, runs SIM (a cross build's program): its words joined by |.
#   cmake -DSIM=... -DSTAGE=.../MzMapNN.dat -DKEYS=... -DOUT=... [-DEMULATOR=...] -P MakeDemo.cmake
file(STRINGS "${KEYS}" seed_line REGEX "^# seed [0-9]+$")
if(NOT seed_line)
  message(FATAL_ERROR "${KEYS} has no '# seed N' line")
endif()
string(REGEX REPLACE "^# seed ([0-9]+)$" "\\1" seed "${seed_line}")
# In a sanitizer build the tool may report the font library's process-wide
# caches at exit; making data is no leak check (the tests run the same tool
# with LeakSanitizer and the suppressions), so leaks do not fail the build.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(
  COMMAND ${emulator} "${SIM}" --stage "${STAGE}" --keys "${KEYS}" --seed "${seed}" --ticks 30000 --record "${OUT}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "yuzumaru-sim could not make ${OUT} (exit ${rc})")
endif()
