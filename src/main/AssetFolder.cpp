#include "main/AssetFolder.h"

#include <system_error>

// Set by the build from the install layout; this default is the usual one.
#ifndef QB_INSTALLED_ASSETS
#define QB_INSTALLED_ASSETS "../share/quillbrook"
#endif

namespace qb {

std::filesystem::path executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::optional<std::filesystem::path> assetsBeside(const std::filesystem::path& exeFolder) {
    if (exeFolder.empty()) return std::nullopt;
    for (const std::filesystem::path& candidate : {exeFolder / QB_INSTALLED_ASSETS, exeFolder / "assets"}) {
        std::error_code ec;
        // The scenes folder tells the game's data from an unrelated folder of the same name.
        if (std::filesystem::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace qb
