/*
 * Keeps JSON records one to a line in a file, or in memory_ when the path is empty. append() opens
 * the file on first need and hands each finished line to SafeFileWriter, which stores it whole or
 * cuts it back. Reading goes to the file anew each time and splits it at the newlines.
 */
#include "backends/standin/RecordFile.h"

#include "platform/log/Log.h"

namespace qb {

RecordFile::RecordFile(std::filesystem::path path, Log& log, std::unique_ptr<FileOps> ops)
    : path_(std::move(path)), log_(log), writer_(std::move(ops)) {
    file_.path = path_;
}

RecordFile::~RecordFile() { writer_.close(file_); }

bool RecordFile::open() {
    std::error_code ignored;
    // Its error is ignored because a folder that is still absent makes the open below fail, and
    // that failure is logged.
    std::filesystem::create_directories(path_.parent_path(), ignored);
    SafeFileWriter::Result opened = writer_.open(file_);
    // A link or a named pipe under the name is never written through: it is moved aside and the
    // records start in a file of their own.
    if (opened.ec == notARegularFile()) {
        std::optional<std::filesystem::path> aside = writer_.moveAside(path_);
        log_.print(
            "sdk: " + path_.string() + " is not a regular file; " +
            (aside ? "moved aside to " + aside->filename().string() : std::string("it could not be moved aside")));
        if (aside) opened = writer_.open(file_);
    }
    if (opened) return true;
    // Lasting, unlike failing_: append() refuses from here on without another try, so the message
    // below is not repeated for each record.
    failed_ = true;
    log_.print("sdk: " + opened.describe(path_) + "; records are dropped");
    return false;
}

bool RecordFile::append(const nlohmann::json& record) {
    if (path_.empty()) {
        memory_.push_back(record);
        return true;
    }
    // The handle is also negative after the writer closed the file on a failed append, so the next
    // record opens it again.
    if (failed_ || (file_.handle < 0 && !open())) return false;
    std::string line;
    try {
        line = record.dump();
    } catch (const nlohmann::json::type_error&) {
        // dump() throws on invalid UTF-8; this second call keeps the record by replacing the bad
        // bytes.
        line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        log_.print("sdk: a record for " + path_.filename().string() +
                   " holds text that is not valid UTF-8; it is stored with replacement characters");
    }
    // dump() without indentation escapes newlines inside strings, so this is the only one in the
    // record.
    line += '\n';
    SafeFileWriter::Result written = writer_.append(file_, line);
    if (!written) {
        // Logs the first failure of a run only; a later success resets the flag.
        if (!failing_) log_.print("sdk: " + written.describe(path_) + "; the record is dropped");
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

std::vector<nlohmann::json> RecordFile::records() const { return path_.empty() ? memory_ : read(path_); }

std::vector<nlohmann::json> RecordFile::read(const std::filesystem::path& path) {
    std::string text;
    if (SafeFileWriter().read(path, text)) return {};
    return parse(text);
}

std::vector<nlohmann::json> RecordFile::parse(std::string_view text) {
    std::vector<nlohmann::json> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // For {"a":1}, a newline and a torn {"b the first pass removes 8 characters; the second
        // finds no newline, takes the rest and drops it as unparsable, leaving one record.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A record cut short by a crash during its write is the only line that can fail to parse.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

}  // namespace qb
