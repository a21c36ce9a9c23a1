# The layer check over small trees, each with one include: the ones that cross a layer the wrong
# way fail and name the include, the ones the layers allow pass.
#   cmake -DCHECKER=<cmake/CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

# name | file that includes | what it includes | the line the check must print, or "pass"
set(cases
  "core header reaches the renderer|platform/core/World.h|platform/render/RenderTypes.h|src/platform/core/World.h includes platform/render/RenderTypes.h: platform/core may not include platform/render"
  "core source reaches the services|platform/core/World.cpp|platform/sdk/SdkServices.h|src/platform/core/World.cpp includes platform/sdk/SdkServices.h: platform/core may not include platform/sdk"
  "core reaches a facility by a relative path|platform/core/GameObject.cpp|../physics/Volume.h|src/platform/core/GameObject.cpp includes platform/physics/Volume.h: platform/core may not include platform/physics"
  "the widgets reach the renderer|platform/ui/Widgets.h|platform/render/DrawList.h|src/platform/ui/Widgets.h includes platform/render/DrawList.h: platform/ui may not include platform/render"
  "the renderer draws the widgets|platform/render/SceneRenderer.cpp|platform/ui/Widgets.h|pass"
  "a facility uses the object model|platform/physics/Volume.h|platform/core/TypeBuilder.h|pass"
  "the engine reaches the game|platform/physics/PhysicsSystem.cpp|game/GameManager.h|src/platform/physics/PhysicsSystem.cpp includes game/GameManager.h: platform/physics may not include game"
  "the engine reaches a backend|platform/store/SettingsStore.cpp|backends/posix/SafeFileWriter.h|src/platform/store/SettingsStore.cpp includes backends/posix/SafeFileWriter.h: platform/store may not include backends/posix"
  "the game reaches a backend|meta/BoxSetting.cpp|backends/standin/StandinAdvertising.h|src/meta/BoxSetting.cpp includes backends/standin/StandinAdvertising.h: meta may not include backends/standin"
  "the game reaches the entry|game/GameManager.cpp|main/GameHost.h|src/game/GameManager.cpp includes main/GameHost.h: game may not include main"
  "a backend reaches the game|backends/headless/ControlSession.cpp|game/GameManager.h|src/backends/headless/ControlSession.cpp includes game/GameManager.h: backends/headless may not include game"
  "the entry composes everything|main/GameHost.cpp|backends/standin/StandinAdvertising.h|pass"
  "a folder with no layer|tools/Convert.cpp|platform/core/World.h|src/tools/Convert.cpp: src/tools/ has no place in the layer table of cmake/CheckLayers.cmake"
  "a library header outside the tree|platform/core/World.h|vector|pass")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 from)
  list(GET fields 2 to)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  set(root "${WORK}/case${index}/src")
  file(REMOVE_RECURSE "${WORK}/case${index}")
  # Every file the cases name exists, so each include resolves as it would in the real tree.
  foreach(existing platform/core/World.h platform/core/World.cpp platform/core/GameObject.cpp platform/core/TypeBuilder.h
          platform/render/RenderTypes.h platform/render/DrawList.h platform/render/SceneRenderer.cpp
          platform/ui/Widgets.h platform/sdk/SdkServices.h platform/physics/Volume.h platform/physics/PhysicsSystem.cpp
          platform/store/SettingsStore.cpp backends/posix/SafeFileWriter.h backends/standin/StandinAdvertising.h
          backends/headless/ControlSession.cpp game/GameManager.h game/GameManager.cpp main/GameHost.h
          main/GameHost.cpp meta/BoxSetting.cpp)
    file(WRITE "${root}/${existing}" "#pragma once\n")
  endforeach()
  if(to MATCHES "/")
    file(WRITE "${root}/${from}" "#pragma once\n#include \"${to}\"\n")
  else()
    file(WRITE "${root}/${from}" "#pragma once\n#include <${to}>\n")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${root}" -P "${CHECKER}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "pass")
    if(NOT status EQUAL 0)
      string(APPEND failures "${name}: should pass, failed with\n${out}\n")
    endif()
  else()
    string(FIND "${out}" "${expected}" at)
    if(status EQUAL 0)
      string(APPEND failures "${name}: should fail, passed\n")
    elseif(at EQUAL -1)
      string(APPEND failures "${name}: failed without naming '${expected}':\n${out}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
