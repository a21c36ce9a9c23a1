#include "backends/standin/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/text/FileText.h"

namespace qb {

namespace {
// Makes a new file's name itself durable: the folder entry is flushed too.
void syncFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}
}  // namespace

RecordFile::RecordFile(std::filesystem::path path, Log& log) : path_(std::move(path)), log_(log) {}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RecordFile::append(const nlohmann::json& record) {
    if (path_.empty()) {
        memory_.push_back(record);
        return;
    }
    if (failed_) return;
    if (fd_ < 0) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
        bool existed = std::filesystem::exists(path_, ec);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            failed_ = true;
            log_.print("sdk: cannot open " + path_.string() + ": " + std::strerror(errno) + "; records are dropped");
            return;
        }
        if (!existed) syncFolder(path_.parent_path());
        // A record torn by a crash during its write ends without a newline: start on a fresh line
        // so the torn one does not swallow the next.
        if (existed) {
            char last = '\n';
            int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (in >= 0) {
                off_t size = ::lseek(in, 0, SEEK_END);
                if (size > 0 && ::pread(in, &last, 1, size - 1) != 1) last = '\n';
                ::close(in);
            }
            if (last != '\n') (void)!::write(fd_, "\n", 1);
        }
    }
    std::string line = record.dump() + "\n";
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            log_.print("sdk: cannot write " + path_.string() + ": " + std::strerror(errno));
            return;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) log_.print("sdk: cannot flush " + path_.string() + ": " + std::strerror(errno));
}

std::vector<nlohmann::json> RecordFile::records() const { return path_.empty() ? memory_ : read(path_); }

std::vector<nlohmann::json> RecordFile::read(const std::filesystem::path& path) {
    std::vector<nlohmann::json> out;
    std::optional<std::string> text = readFileText(path);
    if (!text) return out;
    std::string_view rest = *text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // A record cut short by a crash during its write is the only line that can fail to parse.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

}  // namespace qb
