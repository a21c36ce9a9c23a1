#pragma once
// An append-only file of one JSON record per line. Each record reaches the disk whole before
// append() returns (the crash-safe writer's append: written, flushed, cut back if the disk fills
// part way), so a crash between two records loses neither and a full disk leaves no fragment.
// Without a path the records are kept in memory only (tests).
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backends/posix/SafeFileWriter.h"

namespace qb {

class Log;

class RecordFile {
public:
    // `ops`: the file operations underneath (tests cut the power or fill the disk through them).
    RecordFile(std::filesystem::path path, Log& log, std::unique_ptr<FileOps> ops = nullptr);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // True once the record is on the device (or in memory). Text that is not valid UTF-8 is
    // stored with replacement characters, with one log line, rather than lost.
    bool append(const nlohmann::json& record);
    // Every record of the file (or of memory), oldest first; lines that do not parse are skipped.
    std::vector<nlohmann::json> records() const;
    const std::filesystem::path& path() const { return path_; }

    // Reads the records of a file written by an earlier run (never waiting on a named pipe).
    static std::vector<nlohmann::json> read(const std::filesystem::path& path);
    // The records of a file's text, one a line; lines that do not parse are skipped.
    static std::vector<nlohmann::json> parse(std::string_view text);

private:
    bool open();

    std::filesystem::path path_;
    Log& log_;
    SafeFileWriter writer_;
    SafeFileWriter::Appender file_;
    bool failed_ = false;
    // The last append failed: the next failure is not logged again until one succeeds.
    bool failing_ = false;
    std::vector<nlohmann::json> memory_;
};

}  // namespace qb
