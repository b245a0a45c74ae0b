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

# Classes register themselves for by-name access from static initialisers, so programs must keep
# every object file of these archives, referenced or not.
function(link_whole target)
  set(_opts "LINKER:--whole-archive")
  foreach(lib ${ARGN})
    list(APPEND _opts "$<TARGET_FILE:${lib}>")
  endforeach()
  list(APPEND _opts "LINKER:--no-whole-archive")
  target_link_options(${target} PRIVATE ${_opts})
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
set(ENGINE_MODULE_TARGETS engine_core engine_assets engine_gfx engine_flixel engine_audio engine_input engine_services)
