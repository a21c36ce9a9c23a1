# Which folder of src/ may include which (docs/architecture.md, "Where to look"). Every build runs
# it when a source file changes, and fails naming each include that crosses a layer the wrong way:
#   cmake -DSOURCE_DIR=<the src folder> [-DSTAMP=<file written when all is well>] -P CheckLayers.cmake
#
# A folder's files may include their own folder and the folders listed for it; `x/*` stands for
# every folder under x. A folder of src/ missing from the table fails too, so a new folder is
# given its place on purpose.

cmake_minimum_required(VERSION 3.25)

set(QB_ENGINE_BASE "platform/math platform/random platform/log platform/text")
set(QB_GAME "game battle battlefield meta services presentation")
set(QB_LAYERS
  # The engine layer, from the bottom up: plain values and helpers, the object model, the facilities.
  "platform/math:"
  "platform/random:"
  "platform/log:"
  "platform/text:"
  "platform/core:${QB_ENGINE_BASE}"
  "platform/store:${QB_ENGINE_BASE}"
  "platform/sdk:${QB_ENGINE_BASE} platform/core"
  "platform/physics:${QB_ENGINE_BASE} platform/core"
  "platform/animation:${QB_ENGINE_BASE} platform/core"
  "platform/audio:${QB_ENGINE_BASE} platform/core"
  "platform/scene:${QB_ENGINE_BASE} platform/core"
  # The widgets say what to show; the renderer draws them (and the pictures the services bring).
  "platform/ui:${QB_ENGINE_BASE} platform/core"
  "platform/render:${QB_ENGINE_BASE} platform/core platform/ui platform/sdk"
  # The engine's own component types, all facilities together.
  "platform:platform/*"
  # Backends implement the engine's interfaces for one machine; the game is not theirs to know.
  "backends/headless:platform/* backends/*"
  "backends/posix:platform/* backends/*"
  "backends/standin:platform/* backends/*"
  "backends/gles:platform/* backends/*"
  "backends/openal:platform/* backends/*"
  "backends/desktop:platform/* backends/*"
  "backends/web:platform/* backends/*"
  # The game sees the engine only.
  "game:platform/* ${QB_GAME}"
  "battle:platform/* ${QB_GAME}"
  "battlefield:platform/* ${QB_GAME}"
  "meta:platform/* ${QB_GAME}"
  "services:platform/* ${QB_GAME}"
  "presentation:platform/* ${QB_GAME}"
  # The entry composes everything.
  "main:platform/* backends/* ${QB_GAME} main")
# Single includes allowed across a layer, each with its reason.
set(QB_LAYER_EXCEPTIONS
  # The desktop script runner plays the steps of the entry's input-script reader.
  "backends/desktop/ScriptRunner.h -> main/InputScript.h")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: give -DSOURCE_DIR=<the src folder>")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# The layer a path under src/ belongs to: platform/x and backends/x for their subfolders, else
# the first folder; files right inside platform/ are the "platform" layer.
function(qb_layer_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 first)
  if(count GREATER 2 AND (first STREQUAL "platform" OR first STREQUAL "backends"))
    list(GET parts 1 second)
    set(${out} "${first}/${second}" PARENT_SCOPE)
  elseif(count GREATER 1)
    set(${out} "${first}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

foreach(rule IN LISTS QB_LAYERS)
  string(FIND "${rule}" ":" colon)
  string(SUBSTRING "${rule}" 0 ${colon} layer)
  math(EXPR rest "${colon} + 1")
  string(SUBSTRING "${rule}" ${rest} -1 allowed)
  separate_arguments(allowed)
  set(QB_ALLOWED_${layer} "${allowed}")
  list(APPEND QB_KNOWN_LAYERS "${layer}")
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  qb_layer_of("${file}" layer)
  if(layer STREQUAL "")
    continue()
  endif()
  if(NOT layer IN_LIST QB_KNOWN_LAYERS)
    list(APPEND faults "src/${file}: src/${layer}/ has no place in the layer table of cmake/CheckLayers.cmake")
    continue()
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" target "${line}")
    # Resolved as the compiler does for the tree: beside the file first, then from src/.
    if(EXISTS "${SOURCE_DIR}/${folder}/${target}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}/${target}")
      file(RELATIVE_PATH target "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/${target}")
    elseif(NOT (EXISTS "${SOURCE_DIR}/${target}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${target}"))
      continue()
    endif()
    qb_layer_of("${target}" targetLayer)
    if(targetLayer STREQUAL layer OR "${file} -> ${target}" IN_LIST QB_LAYER_EXCEPTIONS)
      continue()
    endif()
    set(ok FALSE)
    foreach(allowed IN LISTS QB_ALLOWED_${layer})
      if(allowed MATCHES "^(.*)/\\*$")
        string(FIND "${targetLayer}/" "${CMAKE_MATCH_1}/" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      elseif(allowed STREQUAL targetLayer)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      list(APPEND faults "src/${file} includes ${target}: ${layer} may not include ${targetLayer}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes across the layers the wrong way (docs/architecture.md):\n  ${text}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "layers checked\n")
endif()
