# Fails when the program itself needs a Qt library that only a module should
# load: a headless run must not pay for the windows, media, the serial port,
# printing or databases.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${READELF} failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed MATCHES "libQt6Gui")
  message(FATAL_ERROR "no Qt Gui among the needed libraries; the check reads nothing: ${needed}")
endif()
foreach(library IN ITEMS Widgets PrintSupport Multimedia Sql SerialPort Network)
  if(needed MATCHES "libQt6${library}")
    message(FATAL_ERROR "the program needs Qt ${library}, which belongs in a module: ${needed}")
  endif()
endforeach()
