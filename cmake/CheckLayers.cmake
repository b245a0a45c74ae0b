# Fails when a file of the game, the generator, the tests, the benchmarks or the fuzz targets includes
# a header its layer may not see (the engine's own module graph is checked by CheckIncludes.cmake).
#   cmake -DROOT=<repository> -DTOOLS_SHARED="pack,audio,..." -DSTAMP=<file> [-DLIST_SCREENS=ON] -P CheckLayers.cmake
#
# Private headers:
#   - engine/<module>/*Impl.h and engine/<module>/detail/: the module's own; no other folder includes them.
#   - tools/: the asset generator's. Its folders named in TOOLS_SHARED are the generator's library
#     (packgen_lib), which the tests and benchmarks link for their fixtures; its other folders (the art)
#     belong to the generator program alone. The game and the engine include no tools/ header.
#   - tests/: the tests' own (the benchmarks may use the test fixtures).
#   - source/: the game's; the engine includes none of it, the generator only source/tables/ (the game's
#     plain data tables, which include standard headers only).
# The game's screens (source/): a screen is a class of source/ that derives from FlxState or
# FlxSubState (directly or through another screen), found from the headers. Session and data files
# include no screen; a screen includes another only where it opens it, as listed below.
cmake_minimum_required(VERSION 3.25)

# Which file may include which screen besides its own base class: "<file's unit>><screen>", with why.
set(SCREEN_OPENS
  # The start-up cache goes on to the title when done.
  "Caching>TitleState"
  # The title: ENTER opens the main menu, PAGE DOWN free play; it reads StoryMenuState::weekUnlocked.
  "TitleState>MainMenuState" "TitleState>FreeplayState" "TitleState>StoryMenuState"
  # The main menu's entries, and BACK to the title.
  "MainMenuState>StoryMenuState" "MainMenuState>FreeplayState" "MainMenuState>OptionsMenu"
  "MainMenuState>TitleState"
  # The story menu plays the week (through the loader) and returns to the main menu.
  "StoryMenuState>LoadingState" "StoryMenuState>PlayState" "StoryMenuState>MainMenuState"
  # Free play plays the song (through the loader), X opens the options in challenge mode, BACK the menu.
  "FreeplayState>LoadingState" "FreeplayState>PlayState" "FreeplayState>OptionsMenu" "FreeplayState>MainMenuState"
  # The options menu returns to free play (challenge mode, FreeplayState::isChallenge) or the main menu.
  "OptionsMenu>FreeplayState" "OptionsMenu>MainMenuState"
  # The options menu's entries: key bindings (over the menu, OptionsMenu::instance), the layout
  # screen, the replay list, the offset test's play; the challenge entries set the play screen's flags.
  "Options>OptionsMenu" "Options>KeyBindMenu" "Options>GameplayCustomizeState" "Options>LoadReplayState"
  "Options>LoadingState" "Options>PlayState"
  # The key-binding overlay holds the options menu's input while it is open (OptionsMenu::instance).
  "KeyBindMenu>OptionsMenu"
  # The layout screen returns to the options menu.
  "GameplayCustomizeState>OptionsMenu"
  # The replay list plays a replay (through the loader), names its chart by the results screen's
  # rule (ResultsScreen::chartKey) and returns to the options menu.
  "LoadReplayState>LoadingState" "LoadReplayState>PlayState" "LoadReplayState>ResultsScreen"
  "LoadReplayState>OptionsMenu"
  # The play screen opens its overlays (pause, alternate pause, game over, results), the chart editor,
  # the next song or the options (through the loader), and at the end free play, the story menu (whose
  # StoryMenuState::weekUnlocked it extends) or the main menu (MainMenuState::velkEngineVer in its mark).
  "PlayState>PauseSubState" "PlayState>GitarooPause" "PlayState>GameOverSubstate" "PlayState>ResultsScreen"
  "PlayState>ChartingState" "PlayState>LoadingState" "PlayState>OptionsMenu" "PlayState>FreeplayState"
  "PlayState>StoryMenuState" "PlayState>MainMenuState"
  # The play screen's overlays act on the play they pause or end, restart it or leave it.
  "PauseSubState>PlayState" "GitarooPause>PlayState" "GameOverSubstate>PlayState" "GameOverSubstate>LoadingState"
  "ResultsScreen>PlayState" "ResultsScreen>LoadingState" "ResultsScreen>FreeplayState" "ResultsScreen>MainMenuState"
  # The chart editor plays the edited chart (PlayState::SONG) or reloads itself, through the loader.
  "ChartingState>PlayState" "ChartingState>LoadingState"
  # The song's script host calls into the running play screen; a script's exit opens the main menu.
  "ModchartState>PlayState" "ModchartState>LoadingState" "ModchartState>MainMenuState")


set(_screen_roots FlxState FlxSubState FlxUIState FlxTransitionableState)
string(REPLACE "," ";" _tools_shared "${TOOLS_SHARED}")

# [SECTION] The game's screens: classes named as their header, derived from a screen root or a screen.
file(GLOB _game_headers ${ROOT}/source/*.h)
set(_classes "")
foreach(h ${_game_headers})
  get_filename_component(_stem ${h} NAME_WE)
  file(STRINGS ${h} _decls REGEX "^class[ \t]+${_stem}[ \t]*:[ \t]*public[ \t]+[A-Za-z0-9_]+")
  foreach(d ${_decls})
    string(REGEX REPLACE "^class[ \t]+${_stem}[ \t]*:[ \t]*public[ \t]+([A-Za-z0-9_]+).*" "\\1" _base "${d}")
    set(_base_${_stem} ${_base})
    list(APPEND _classes ${_stem})
  endforeach()
endforeach()
set(_screens "")
set(_changed TRUE)
while(_changed)
  set(_changed FALSE)
  foreach(c ${_classes})
    if(c IN_LIST _screens)
      continue()
    endif()
    if(_base_${c} IN_LIST _screen_roots OR _base_${c} IN_LIST _screens)
      list(APPEND _screens ${c})
      set(_changed TRUE)
    endif()
  endforeach()
endwhile()
list(SORT _screens)
if(LIST_SCREENS)
  list(JOIN _screens " " _text)
  message(STATUS "Screens: ${_text}")
endif()

# [SECTION] Where a quoted include lands: next to the file, then the build's include roots.
function(resolve inc from out)
  get_filename_component(_dir ${from} DIRECTORY)
  foreach(r ${_dir} ${ROOT}/engine ${ROOT}/source ${ROOT}/tools ${ROOT}/tests ${ROOT}/bench ${ROOT}/fuzz)
    if(EXISTS ${r}/${inc} AND NOT IS_DIRECTORY ${r}/${inc})
      cmake_path(SET _p NORMALIZE "${r}/${inc}")
      set(${out} ${_p} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The top folder of a path under ROOT (engine, source, tools, tests, ...) and the rest.
function(split_path path top_out rest_out)
  file(RELATIVE_PATH _rel ${ROOT} ${path})
  string(FIND "${_rel}" "/" _slash)
  string(SUBSTRING "${_rel}" 0 ${_slash} _top)
  math(EXPR _from "${_slash} + 1")
  string(SUBSTRING "${_rel}" ${_from} -1 _rest)
  set(${top_out} ${_top} PARENT_SCOPE)
  set(${rest_out} ${_rest} PARENT_SCOPE)
endfunction()

set(_errors "")
file(GLOB_RECURSE _files
  ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/engine/*.inl
  ${ROOT}/source/*.h ${ROOT}/source/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
  ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp
  ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
foreach(f ${_files})
  split_path(${f} _ftop _frest)
  string(REGEX MATCH "^[^/]*" _fsub "${_frest}")
  get_filename_component(_funit ${f} NAME_WE)
  file(STRINGS ${f} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${_lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _inc "${line}")
    resolve("${_inc}" ${f} _p)
    if(_p STREQUAL "")
      continue()
    endif()
    split_path(${_p} _itop _irest)
    string(REGEX MATCH "^[^/]*" _isub "${_irest}")
    set(_where "${f}: includes \"${_inc}\"")
    if(_ftop STREQUAL "source" AND _fsub STREQUAL "tables")
      list(APPEND _errors "${_where}: the game's data tables include standard headers only")
    endif()
    if(_itop STREQUAL "engine")
      if((_irest MATCHES "Impl\\.h$" OR _irest MATCHES "/detail/") AND NOT (_ftop STREQUAL "engine" AND _fsub STREQUAL _isub))
        list(APPEND _errors "${_where}, which is private to engine module ${_isub}")
      endif()
    elseif(_itop STREQUAL "tools")
      if(_ftop STREQUAL "engine" OR _ftop STREQUAL "source")
        list(APPEND _errors "${_where}: the game and the engine include no header of the asset generator")
      elseif(NOT _ftop STREQUAL "tools" AND NOT _isub IN_LIST _tools_shared)
        list(APPEND _errors "${_where}, which is private to the generator program (only tools/ includes tools/${_isub}/)")
      endif()
    elseif(_itop STREQUAL "source")
      if(_ftop STREQUAL "engine")
        list(APPEND _errors "${_where}: the engine includes no header of the game")
      elseif(_ftop STREQUAL "tools" AND NOT _isub STREQUAL "tables")
        list(APPEND _errors "${_where}: the generator includes only the game's data tables (source/tables/)")
      endif()
    elseif(_itop STREQUAL "tests")
      if(NOT _ftop STREQUAL "tests" AND NOT _ftop STREQUAL "bench")
        list(APPEND _errors "${_where}: only the tests and the benchmarks include the tests' headers")
      endif()
    endif()
    # The game's screens.
    if(_ftop STREQUAL "source" AND _itop STREQUAL "source")
      get_filename_component(_iunit ${_p} NAME_WE)
      if(_iunit IN_LIST _screens AND NOT _iunit STREQUAL _funit AND NOT "${_base_${_funit}}" STREQUAL _iunit)
        if(NOT "${_funit}>${_iunit}" IN_LIST SCREEN_OPENS)
          if(_funit IN_LIST _screens)
            list(APPEND _errors "${_where}: screen ${_funit} does not open screen ${_iunit} (if it does, add \"${_funit}>${_iunit}\" with the reason to SCREEN_OPENS in cmake/CheckLayers.cmake)")
          else()
            list(APPEND _errors "${_where}: ${_funit} is no screen, and session and data files include no screen (${_iunit})")
          endif()
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(_errors)
  list(JOIN _errors "\n" _text)
  message(FATAL_ERROR "Include across layers:\n${_text}")
endif()
file(TOUCH ${STAMP})
