/*
 * Flattens each line, echoes it, appends it to the file and last keeps it in memory, where an
 * index marks how far takeNew() has handed lines out.
 */
#include "platform/log/Log.h"

#include <cstdio>

namespace qb {

void Log::print(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (echo_) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_ && !fileFailed_) {
        // Flushed per line so the file holds everything up to a crash.
        bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
        if (!written) {
            // Set before the nested print, which then skips the file and cannot recurse again; the
            // failing line is stored first, so the report follows it.
            fileFailed_ = true;
            lines_.push_back(std::move(text));
            print("log: cannot write " + filePath_.string() + "; file logging stopped");
            return;
        }
    }
    lines_.push_back(std::move(text));
}

std::vector<std::string> Log::takeNew() {
    // With five lines kept and three taken, copies the last two; lines_ itself keeps all five.
    std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return fresh;
}

Log::~Log() {
    if (file_) std::fclose(file_);
}

void Log::setFile(const std::filesystem::path& path) {
    if (file_) std::fclose(file_);
    filePath_ = path;
    fileFailed_ = false;
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
        fileFailed_ = true;
        print("log: cannot open " + path.string() + " for appending");
    }
}

}  // namespace qb
