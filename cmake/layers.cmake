# The sources of this build's system out of a list: a body named for a
# system (posix_file_system.cpp, win32_file_system.cpp) is compiled only for
# its own, beside the portable files.
function(anscbbs_system_sources out)
  set(sources ${ARGN})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "/posix_[^/]*$")
  else()
    list(FILTER sources EXCLUDE REGEX "/win32_[^/]*$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One library per folder of src/ and the folders inside it, anscbbs_NAME,
# linked to the layers (or other targets) it may use. Its headers are reached
# as "NAME/header.h" through a folder of the build tree that holds a link to
# src/NAME alone, so a layer sees its own headers and those of the layers it
# links, and an include of any other layer's header fails to compile.
function(anscbbs_layer name)
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${view}/${name} SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  anscbbs_system_sources(sources ${sources})
  add_library(anscbbs_${name} STATIC ${sources})
  target_include_directories(anscbbs_${name} PUBLIC ${view})
  target_link_libraries(anscbbs_${name} PRIVATE anscbbs_build_flags)
  foreach(below ${ARGN})
    if(TARGET anscbbs_${below})
      target_link_libraries(anscbbs_${name} PUBLIC anscbbs_${below})
    else()
      target_link_libraries(anscbbs_${name} PUBLIC ${below})
    endif()
  endforeach()
endfunction()
