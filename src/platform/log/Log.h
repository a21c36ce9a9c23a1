#pragma once
// The engine's line log: keeps every line in memory, hands out the lines not yet taken, and can
// echo to standard error and append to a file. Passed by reference; there is no global instance.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    // Appends one line; embedded line breaks become spaces so a line stays a line.
    void print(std::string_view line);
    // Lines printed since the previous call (the control command `log`).
    std::vector<std::string> takeNew();
    const std::vector<std::string>& lines() const { return lines_; }

    void setEcho(bool echo) { echo_ = echo; }
    // Appends every later line to the file. A file that cannot be opened or written is reported
    // once in the log and otherwise ignored: logging never fails the caller.
    void setFile(const std::filesystem::path& path);

private:
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    bool echo_ = false;
    std::FILE* file_ = nullptr;  // C stdio: the browser's module carries no streams
    std::filesystem::path filePath_;
    bool fileFailed_ = false;
};

}  // namespace qb
