# Fails when a firmware file includes a header of a layer above its own.
# Run as: cmake -DROOT=<source folder> -P check_layers.cmake
#
# The layers, lowest first: platform; board; gui and acquisition side by
# side (neither includes the other); scope; apps. editions/ is the build
# configuration, which any layer from the board up may read.
cmake_minimum_required(VERSION 3.20)

set(allowed_platform platform)
set(allowed_editions editions)
set(allowed_board board platform editions)
set(allowed_gui gui board editions)
set(allowed_acquisition acquisition board editions)
set(allowed_scope scope acquisition gui board editions)
set(allowed_apps apps scope acquisition gui board editions)

# The waveform file stores the scope setup and the acquisition snapshot as
# they are, so it knows their records.
set(exceptions
    "board/bc_owf_file.h -> acquisition")

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
set(layers platform editions board gui acquisition scope apps)
set(globs "")
foreach(layer ${layers})
  list(APPEND globs ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})

set(faults "")
foreach(f ${files})
  string(REGEX MATCH "^[a-z]+" layer "${f}")
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" target "${line}")
    if(target IN_LIST allowed_${layer})
      continue()
    endif()
    if("${f} -> ${target}" IN_LIST exceptions)
      continue()
    endif()
    string(STRIP "${line}" line)
    list(APPEND faults "  ${f}: ${line}")
  endforeach()
endforeach()

list(LENGTH files count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} firmware files found under ${ROOT}")
endif()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "includes into a higher layer:\n${text}")
endif()
message(STATUS "${count} firmware files include only their own layer and those below")
