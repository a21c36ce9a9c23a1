#pragma once
// Finds the game's data folder from where the executable is, so that an installed copy, a build
// folder and a moved checkout all start without a path compiled in.
#include <filesystem>
#include <optional>

namespace qb {

// The folder holding the running executable; empty when the system cannot say.
std::filesystem::path executableFolder();

// The assets beside an executable in `exeFolder`: an installed copy's `../share/quillbrook`
// first, then the build folder's `assets` (a link to the checkout's own). Nothing when neither
// holds the game's scenes.
std::optional<std::filesystem::path> assetsBeside(const std::filesystem::path& exeFolder);

}  // namespace qb
