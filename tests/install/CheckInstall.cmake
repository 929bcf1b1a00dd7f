# Installs the build into a fresh prefix and installs a screensaver with the installed ssptool:
# the programs are in bin/, the Flash and playback back ends under share/, and the screensaver's link points
# at the installed player.
# -DBUILD=<build folder> -DWORK=<scratch folder> -DRUFFLE=<Ruffle's folder in the sources>
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(program ScreenSaver ssptool)
  if(NOT EXISTS ${WORK}/prefix/bin/${program})
    message(FATAL_ERROR "bin/${program} was not installed")
  endif()
endforeach()
set(runtime share/screensaver/flash/libssflashengine.so share/screensaver/media/libssmpvengine.so)
if(EXISTS ${RUFFLE}/ruffle.js) # brought in by the set-up script's npm ci
  list(APPEND runtime share/screensaver/flash/ruffle/ruffle.js)
endif()
foreach(file ${runtime})
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()
execute_process(COMMAND ${WORK}/prefix/bin/ssptool demo ${WORK}/demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ssptool demo failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/data
                        ${WORK}/prefix/bin/ssptool install ${WORK}/demo/Demo.ssp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ssptool install failed: ${err}")
endif()
file(READ_SYMLINK ${WORK}/data/screensavers/Demo/Demo target)
if(NOT target STREQUAL "${WORK}/prefix/bin/ScreenSaver")
  message(FATAL_ERROR "the link points at ${target}, not the installed player")
endif()
file(REMOVE_RECURSE ${WORK})
