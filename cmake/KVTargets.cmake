# Targets are made from the folders themselves: a new source file needs no
# change here. Libraries are static; executables link every library through
# one rescanned group so that layers may call each other freely at link time.

set(KV_ALL_LIBRARIES "" CACHE INTERNAL "")

function(kv_add_static name)
  set(sources ${ARGN})
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// placeholder: this library has no sources yet\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC kv_external)
  set(KV_ALL_LIBRARIES ${KV_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# kv_library(folder): every .cpp below the folder; those under a Development/ folder only with
# GLAZONS_DEVELOPMENT_SCREENS.
function(kv_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  if(NOT GLAZONS_DEVELOPMENT_SCREENS)
    list(FILTER sources EXCLUDE REGEX "/Development/")
  endif()
  kv_add_static(kv_${folder} ${sources})
endfunction()

# One library per folder under platform/ (platform/system -> kv_platform_system).
function(kv_platform_libraries)
  file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/platform/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(part ${child} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${child}/*.cpp ${child}/*.c)
      kv_add_static(kv_platform_${part} ${sources})
    endif()
  endforeach()
endfunction()

function(kv_link_group)
  add_library(kv_all INTERFACE)
  string(REPLACE ";" "," group "${KV_ALL_LIBRARIES}")
  target_link_libraries(kv_all INTERFACE "$<LINK_GROUP:RESCAN,${group}>" kv_external)
endfunction()

# kv_executable(name sources...): an executable over every library.
function(kv_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE kv_all)
endfunction()

# Each folder under tools/ is one program named after the folder.
function(kv_tools)
  file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tools/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(tool ${child} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${child}/*.cpp)
      if(sources)
        kv_executable(${tool} ${sources})
      endif()
    endif()
  endforeach()
endfunction()
