# One static library per engine module: engine/<name>/*.cpp -> engine_<name>.
# Modules may call each other; the umbrella target `engine` links them all.
function(engine_module name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.c)
  if(NOT _src)
    set(_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(engine_${name} STATIC ${_src})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  target_link_libraries(engine_${name} PUBLIC ${ARGN})
  # Modules reference each other in both directions; let the linker repeat the group.
  set_property(TARGET engine_${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
endfunction()
