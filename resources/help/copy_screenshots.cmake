# Copies the screenshots that the help test saved (help_<name>.png) into the help's shots/ as
# <name>.png. Run by the target help_screenshots: cmake -DFROM=dir -DTO=dir -P this file.
file(GLOB shots ${FROM}/help_*.png)
if(NOT shots)
  message(FATAL_ERROR "no help screenshots in ${FROM}")
endif()
file(MAKE_DIRECTORY ${TO})
foreach(shot ${shots})
  get_filename_component(name ${shot} NAME)
  string(REGEX REPLACE "^help_" "" name ${name})
  file(COPY_FILE ${shot} ${TO}/${name})
  message(STATUS "help screenshot ${name}")
endforeach()
