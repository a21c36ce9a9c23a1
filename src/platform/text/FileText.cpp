/*
 * Reads a file in binary chunks into one string, and the owning pointer closes the handle on every
 * return path.
 */
#include "platform/text/FileText.h"

#include <cstdio>
#include <memory>

namespace qb {

std::optional<std::string> readFileText(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
    // fread gives 0 both at the end and on failure, so this keeps a partly read file from passing
    // as whole.
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

}  // namespace qb
