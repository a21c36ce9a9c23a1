#pragma once
// A whole file read into memory: how the loaders read their data. Plain C stdio underneath, so a
// program that reads files this way carries no stream or locale machinery (the browser's module
// is a download).
#include <filesystem>
#include <optional>
#include <string>

namespace qb {

// The file's bytes, unchanged; nothing when it cannot be opened or read to its end.
std::optional<std::string> readFileText(const std::filesystem::path& path);

}  // namespace qb
