#include "platform/log/Log.h"

#include <iostream>

namespace qb {

void Log::print(std::string_view line) {
    std::string text(line);
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (echo_) std::cerr << text << '\n';
    if (file_.is_open() && !fileFailed_) {
        // Flushed per line so the file holds everything up to a crash.
        file_ << text << '\n' << std::flush;
        if (!file_) {
            fileFailed_ = true;
            lines_.push_back(std::move(text));
            print("log: cannot write " + filePath_.string() + "; file logging stopped");
            return;
        }
    }
    lines_.push_back(std::move(text));
}

std::vector<std::string> Log::takeNew() {
    std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return fresh;
}

void Log::setFile(const std::filesystem::path& path) {
    file_.close();
    file_.clear();
    filePath_ = path;
    fileFailed_ = false;
    file_.open(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!file_.is_open()) {
        fileFailed_ = true;
        print("log: cannot open " + path.string() + " for appending");
    }
}

}  // namespace qb
