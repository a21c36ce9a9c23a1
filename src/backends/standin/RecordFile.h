#pragma once
// An append-only file of one JSON record per line. Each record reaches the disk before append()
// returns (one write, then fsync), so a crash between two records loses neither. Without a path
// the records are kept in memory only (tests).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qb {

class Log;

class RecordFile {
public:
    RecordFile(std::filesystem::path path, Log& log);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void append(const nlohmann::json& record);
    // Every record of the file (or of memory), oldest first; lines that do not parse are skipped.
    std::vector<nlohmann::json> records() const;
    const std::filesystem::path& path() const { return path_; }

    // Reads the records of a file written by an earlier run.
    static std::vector<nlohmann::json> read(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
    Log& log_;
    int fd_ = -1;
    bool failed_ = false;
    std::vector<nlohmann::json> memory_;
};

}  // namespace qb
