# Makes the package's two floppy disks (cmake -P): PACKAGE_DIR/DISK1 and DISK2, each
# with its volume label in the hidden file .volume, every name 8.3 and upper case.
# Optional: KESTOVAN, KESTOVAN_DATA, DRAUGHTS, DRAUGHTS_DATA, DRIVERS.
set(disk1 ${PACKAGE_DIR}/DISK1)
set(disk2 ${PACKAGE_DIR}/DISK2)
file(REMOVE_RECURSE ${disk1} ${disk2})
file(MAKE_DIRECTORY ${disk1} ${disk2})
file(WRITE ${disk1}/.volume "MRV5 DISK 1\n")
file(WRITE ${disk2}/.volume "MRV5 DISK 2\n")

set(executable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(copy_as source destination)
  file(COPY_FILE ${source} ${destination})
endfunction()

function(copy_program source destination)
  copy_as(${source} ${destination})
  file(CHMOD ${destination} PERMISSIONS ${executable})
endfunction()

# Copies the files of directory whose upper-case names are listed (or, with the
# list "*.BGI", those with that extension) under their upper-case names. A listed
# file that is not there stops the build: a game without it would not start.
function(copy_upper directory destination)
  set(missing ${ARGN})
  if(IS_DIRECTORY "${directory}")
    file(GLOB entries RELATIVE ${directory} ${directory}/*)
  else()
    set(entries "")
  endif()
  foreach(entry IN LISTS entries)
    string(TOUPPER ${entry} upper)
    set(wanted "")
    foreach(name IN LISTS ARGN)
      if(name STREQUAL upper OR (name STREQUAL "*.BGI" AND upper MATCHES "\\.BGI$"))
        set(wanted ${name})
      endif()
    endforeach()
    if(wanted AND NOT IS_DIRECTORY ${directory}/${entry})
      copy_as(${directory}/${entry} ${destination}/${upper})
      list(REMOVE_ITEM missing ${wanted})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "The package needs ${missing} from ${directory}")
  endif()
endfunction()

# A launcher (a shell script under its batch file's name).
function(write_script path body)
  file(WRITE ${path} "#!/bin/sh\n${body}\n")
  file(CHMOD ${path} PERMISSIONS ${executable})
endfunction()

# It changes to its title's directory and starts the program there.
function(write_launcher path directory command)
  write_script(${path} "cd \"$(dirname \"$0\")/${directory}\" || exit 1\n${command}")
endfunction()

copy_program(${INSTALLER} ${disk1}/INSTALL)

# Titles of the package that this build does not make.
foreach(title REVERSI MILL HALMA)
  file(MAKE_DIRECTORY ${disk1}/${title})
  file(WRITE ${disk1}/${title}/README.TXT "${title} is not part of this build.\n")
  write_launcher(${disk1}/${title}.BAT ${title} "cat README.TXT")
endforeach()
write_script(${disk2}/MANCALA.BAT "echo 'MANCALA is not part of this build.'")

# The two games.
file(MAKE_DIRECTORY ${disk2}/GO ${disk2}/DRAUGHTS)
if(KESTOVAN)
  copy_program(${KESTOVAN} ${disk2}/GO/KESTOVAN)
  copy_upper("${KESTOVAN_DATA}" ${disk2}/GO KESTOVAN.STR KESTOVAN.MNU KESTOVAN.ICN KESTOVAN.IC2)
  if(DRIVERS)
    copy_upper("${DRIVERS}" ${disk2}/GO "*.BGI")
  endif()
else()
  file(WRITE ${disk2}/GO/README.TXT "The Go program is not built yet.\n")
endif()
if(DRAUGHTS)
  copy_program(${DRAUGHTS} ${disk2}/DRAUGHTS/DRAUGHTS)
  copy_upper("${DRAUGHTS_DATA}" ${disk2}/DRAUGHTS OPENINGS.BOE)
  if(DRIVERS)
    copy_upper("${DRIVERS}" ${disk2}/DRAUGHTS "*.BGI")
  endif()
else()
  file(WRITE ${disk2}/DRAUGHTS/README.TXT "The draughts program is not built yet.\n")
endif()
write_launcher(${disk2}/GO.BAT GO "exec ./KESTOVAN \"$@\"")
write_launcher(${disk2}/DRAUGHTS.BAT DRAUGHTS "exec ./DRAUGHTS \"$@\"")
