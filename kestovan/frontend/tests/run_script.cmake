cmake_policy(SET CMP0053 NEW)
# Runs the program headless on one input script from its run directory, checks that it
# ran to the script's end (exit 97), and compares every capture the script names with
# its reference picture, reference/NAME.png beside the scripts.
#   cmake -DPROGRAM=... -DRUN_DIR=... -DSCRIPT=... -DOUT=... -DCOMPARE=... -DREFERENCES=...
#         [-DARGS=...] [-DENV=NAME=VALUE] -P run_script.cmake
# A capture is compared whole, unless the script names the rectangles that matter,
# corners included, on a line of its own:
#   #regions NAME.png X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]
# (where the computer moves, its stones and the clocks are left out that way).
# Re-blessing: with KESTOVAN_BLESS=1 in the environment the captures become the new
# references (KESTOVAN_BLESS=1 ctest -R kestovan_script); look at each before committing.
file(MAKE_DIRECTORY ${OUT})
file(READ ${SCRIPT} text)
string(REPLACE "%OUT%" "${OUT}" text "${text}")
get_filename_component(name ${SCRIPT} NAME_WE)
set(script ${OUT}/${name}.script)
file(WRITE ${script} "${text}")
string(REGEX MATCHALL "capture [^ \n]+" captures "${text}")
foreach(c ${captures})
  string(REPLACE "capture " "" path "${c}")
  file(REMOVE ${path})
endforeach()
separate_arguments(args UNIX_COMMAND "${ARGS}")
set(ENV{MORVA_BACKEND} headless)
set(ENV{MORVA_SCRIPT} ${script})
set(ENV{SDL_AUDIODRIVER} dummy)
if(ENV AND NOT ENV STREQUAL "none")
  string(REPLACE "=" ";" pair "${ENV}")
  list(GET pair 0 key)
  list(GET pair 1 value)
  set(ENV{${key}} "${value}")
endif()
execute_process(COMMAND ${PROGRAM} ${args} WORKING_DIRECTORY ${RUN_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 97)
  message(FATAL_ERROR "${name}: exit ${rc}, expected 97 (the script's end)\n${out}\n${err}")
endif()

set(failures "")
foreach(c ${captures})
  string(REPLACE "capture " "" path "${c}")
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${name}: no capture ${path}")
  endif()
  get_filename_component(picture ${path} NAME)
  set(reference ${REFERENCES}/${picture})
  if("$ENV{KESTOVAN_BLESS}" STREQUAL "1")
    configure_file(${path} ${reference} COPYONLY)
    message(STATUS "${name}: ${reference} blessed")
    continue()
  endif()
  if(NOT EXISTS ${reference})
    string(APPEND failures "no reference ${reference}: look at ${path} and bless it\n")
    continue()
  endif()
  set(rects "")
  string(REGEX MATCH "\n#regions ${picture}[ 0-9]+" line "\n${text}")
  if(line)
    string(REGEX REPLACE "\n#regions ${picture} *" "" line "${line}")
    separate_arguments(rects UNIX_COMMAND "${line}")
  endif()
  execute_process(COMMAND ${COMPARE} ${path} ${reference} ${rects}
    RESULT_VARIABLE same OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT same EQUAL 0)
    string(APPEND failures "${report}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${name}: captures differ from their references "
    "(set KESTOVAN_BLESS=1 to take the captures as references once they are right)\n${failures}")
endif()
