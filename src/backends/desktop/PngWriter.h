#pragma once
// Screenshots to PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// Writes RGBA pixels given bottom row first (as glReadPixels returns them), flipping to the
// usual top-first order. False when the size does not match or the file cannot be written.
[[nodiscard]] bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace qb
