#pragma once
// The desktop store medium: one file, settings.json, in the data folder, written crash-safe with
// the previous good copy kept as settings.json.bak. Other records that need the same care (the
// stand-in services' files) use it under their own file name. Every write goes through the one
// crash-safe writer (SafeFileWriter).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "backends/posix/FileOps.h"
#include "backends/posix/SafeFileWriter.h"
#include "platform/store/StoreMedium.h"

namespace qb {

class FileStoreMedium : public StoreMedium {
public:
    explicit FileStoreMedium(std::filesystem::path folder, std::unique_ptr<FileOps> ops = nullptr,
                             const std::string& fileName = "settings.json");

    // A service's file that cannot be read (damaged, or a named pipe or a folder under its name)
    // is moved aside (SafeFileWriter::moveAside) when a load meets it, instead of being replaced
    // by the next save. The settings keep theirs in place.
    void setMoveDamagedAside(bool on) { moveDamagedAside_ = on; }
    // Loads only, touching nothing in the folder (a listing while the game runs): no leftover is
    // removed, nothing moved, every save refused.
    void setReadOnly(bool on) { readOnly_ = on; }

    std::optional<std::string> load(Log& log) override;
    bool save(const std::string& content, Log& log) override;

    const std::filesystem::path& mainPath() const { return main_; }
    const std::filesystem::path& backupPath() const { return backup_; }
    const std::filesystem::path& tempPath() const { return temp_; }

    // The file's bytes for a content: a JSON object whose length and checksum fields cover the
    // content exactly, so a truncated or damaged file is told apart from a good one.
    static std::string encode(std::string_view content);
    // The content of a file's bytes, or nothing when they are not a sound file.
    static std::optional<std::string> decode(std::string_view file);

private:
    // `unusable`: a named pipe, a folder or a device under the name, which no save can replace.
    enum class ReadState { ok, missing, damaged, unreadable, unusable };
    struct ReadResult {
        ReadState state;
        std::string content;
        std::string bytes;
        std::string problem;
    };
    ReadResult readChecked(const std::filesystem::path& path);
    // Moves a damaged or unusable file aside when asked to; the words for the log line.
    std::string setAside(const ReadResult& read, const std::filesystem::path& path);
    bool fail(Log& log, std::string_view what, const std::filesystem::path& path, std::error_code ec);

    std::filesystem::path folder_, main_, backup_, temp_;
    // The word that starts this medium's log lines: the file name's stem ("settings").
    std::string label_;
    SafeFileWriter writer_;
    bool moveDamagedAside_ = false;
    bool readOnly_ = false;
};

}  // namespace qb
