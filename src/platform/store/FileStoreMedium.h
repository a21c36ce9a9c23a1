#pragma once
// The desktop store medium: one file, settings.json, in the data folder, written crash-safe with
// the previous good copy kept as settings.json.bak. Other records that need the same care (the
// stand-in services' files) use it under their own file name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/FileOps.h"
#include "platform/store/StoreMedium.h"

namespace qb {

class FileStoreMedium : public StoreMedium {
public:
    explicit FileStoreMedium(std::filesystem::path folder, std::unique_ptr<FileOps> ops = nullptr,
                             const std::string& fileName = "settings.json");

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
    enum class ReadState { ok, missing, damaged, unreadable };
    struct ReadResult {
        ReadState state;
        std::string content;
        std::string bytes;
        std::string problem;
    };
    struct WriteError {
        const char* what;
        std::error_code ec;
    };
    ReadResult readChecked(const std::filesystem::path& path);
    // Removes a name; an absent name is no error.
    std::error_code removeName(const std::filesystem::path& path);
    // Creates the file anew with the bytes and flushes it to the device before closing it.
    WriteError writeDurably(const std::filesystem::path& path, std::string_view bytes);
    bool fail(Log& log, std::string_view what, const std::filesystem::path& path, std::error_code ec);

    std::filesystem::path folder_, main_, backup_, temp_;
    std::unique_ptr<FileOps> ops_;
};

}  // namespace qb
