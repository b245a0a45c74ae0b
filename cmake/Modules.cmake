# One static library per engine module: engine/<name>/*.cpp -> engine_<name>.
#   engine_module(<name> [DEPENDS <module>...] [LIBS <outside library>...])
# DEPENDS names the modules directly below this one (linked publicly); LIBS the outside libraries this
# module's own code includes. The module graph is one-way; the include check (cmake/CheckIncludes.cmake)
# fails the build when a module includes a header of a module that is not below it.
set(ENGINE_GRAPH "")
function(engine_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_library(engine_${name} STATIC ${_src})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  foreach(d ${M_DEPENDS})
    target_link_libraries(engine_${name} PUBLIC engine_${d})
  endforeach()
  target_link_libraries(engine_${name} PUBLIC ${M_LIBS})
  string(REPLACE ";" "," _deps "${M_DEPENDS}")
  set(ENGINE_GRAPH "${ENGINE_GRAPH};${name}=${_deps}" PARENT_SCOPE)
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
set(ENGINE_MODULE_TARGETS engine_core engine_assets engine_gfx engine_audio engine_input engine_flixel engine_services)
