#include "platform/store/FileStoreMedium.h"

#include <array>
#include <charconv>

#include "platform/log/Log.h"
#include "platform/store/PosixFileOps.h"

namespace qb {
namespace {

constexpr std::string_view kHeadCrc = "{\"crc32\":\"";
constexpr std::string_view kHeadLength = "\",\"length\":";
constexpr std::string_view kHeadContent = ",\"settings\":";
constexpr std::string_view kTail = "}\n";

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

uint32_t crc32(std::string_view data) {
    static constexpr std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : data) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isMissing(std::error_code ec) { return ec == std::errc::no_such_file_or_directory; }
// No file under the name: also when the folder itself is missing or not a folder.
bool isAbsent(std::error_code ec) { return isMissing(ec) || ec == std::errc::not_a_directory; }

}  // namespace

FileStoreMedium::FileStoreMedium(std::filesystem::path folder, std::unique_ptr<FileOps> ops,
                                 const std::string& fileName)
    : folder_(std::move(folder)),
      main_(folder_ / fileName),
      backup_(folder_ / (fileName + ".bak")),
      temp_(folder_ / (fileName + ".tmp")),
      ops_(ops ? std::move(ops) : std::make_unique<PosixFileOps>()) {}

std::string FileStoreMedium::encode(std::string_view content) {
    char crc[9];
    static constexpr char kHex[] = "0123456789abcdef";
    uint32_t c = crc32(content);
    for (int i = 7; i >= 0; --i, c >>= 4) crc[i] = kHex[c & 0xFu];
    crc[8] = '\0';
    std::string file;
    file.reserve(content.size() + 64);
    file.append(kHeadCrc).append(crc).append(kHeadLength).append(std::to_string(content.size()));
    file.append(kHeadContent).append(content).append(kTail);
    return file;
}

std::optional<std::string> FileStoreMedium::decode(std::string_view file) {
    auto take = [&file](std::string_view expected) {
        if (!file.starts_with(expected)) return false;
        file.remove_prefix(expected.size());
        return true;
    };
    uint32_t crc = 0;
    std::size_t length = 0;
    if (!take(kHeadCrc) || file.size() < 8) return std::nullopt;
    auto [crcEnd, crcErr] = std::from_chars(file.data(), file.data() + 8, crc, 16);
    if (crcErr != std::errc{} || crcEnd != file.data() + 8) return std::nullopt;
    file.remove_prefix(8);
    if (!take(kHeadLength)) return std::nullopt;
    auto [lengthEnd, lengthErr] = std::from_chars(file.data(), file.data() + file.size(), length);
    if (lengthErr != std::errc{}) return std::nullopt;
    file.remove_prefix(static_cast<std::size_t>(lengthEnd - file.data()));
    if (!take(kHeadContent) || length > file.size() || file.size() - length != kTail.size()) return std::nullopt;
    std::string_view content = file.substr(0, length);
    if (file.substr(length) != kTail || crc32(content) != crc) return std::nullopt;
    return std::string(content);
}

FileStoreMedium::ReadResult FileStoreMedium::readChecked(const std::filesystem::path& path) {
    std::string bytes;
    std::string name = path.filename().string();
    std::error_code ec = ops_->readFile(path, bytes);
    if (isAbsent(ec)) return {ReadState::missing, {}, {}, name + " is missing"};
    if (ec) return {ReadState::unreadable, {}, {}, "cannot read " + name + " (" + ec.message() + ")"};
    std::optional<std::string> content = decode(bytes);
    if (!content) return {ReadState::damaged, {}, {}, name + " is damaged"};
    if (!readable(*content))
        return {ReadState::damaged, {}, {}, name + " is damaged (intact but not readable content)"};
    return {ReadState::ok, std::move(*content), std::move(bytes), {}};
}

std::optional<std::string> FileStoreMedium::load(Log& log) {
    // A leftover temporary file is an interrupted save whose rename never happened: not content.
    ops_->unlink(temp_);
    ReadResult main = readChecked(main_);
    if (main.state == ReadState::ok) return std::move(main.content);
    // A main file that exists but cannot be read (its permissions, say) may hold newer progress:
    // saves leave it alone until it can be read again.
    const std::string keep = main.state == ReadState::unreadable ? " (saves will not replace it)" : "";
    ReadResult backup = readChecked(backup_);
    if (backup.state == ReadState::ok) {
        log.print("settings: " + main.problem + " in " + folder_.string() + keep + "; using settings.json.bak");
        return std::move(backup.content);
    }
    // Nothing saved yet is the first run, not a problem.
    if (main.state == ReadState::missing && backup.state == ReadState::missing) return std::nullopt;
    log.print("settings: " + main.problem + " and " + backup.problem + " in " + folder_.string() + keep +
              "; using defaults");
    return std::nullopt;
}

bool FileStoreMedium::fail(Log& log, std::string_view what, const std::filesystem::path& path, std::error_code ec) {
    log.print("settings: save failed: cannot " + std::string(what) + " " + path.string() + " (" + ec.message() + ")");
    return false;
}

std::error_code FileStoreMedium::removeName(const std::filesystem::path& path) {
    std::error_code ec = ops_->unlink(path);
    return isMissing(ec) ? std::error_code{} : ec;
}

FileStoreMedium::WriteError FileStoreMedium::writeDurably(const std::filesystem::path& path, std::string_view bytes) {
    // Whatever a crash or another program left under the name (a file without write permission,
    // a dangling link) goes first; a folder there cannot be removed and fails the save.
    if (std::error_code ec = removeName(path)) return {"remove", ec};
    FileOps::Handle handle = -1;
    if (std::error_code ec = ops_->openForWrite(path, handle)) return {"create", ec};
    WriteError error{"write", ops_->write(handle, bytes)};
    if (!error.ec) error = {"flush", ops_->sync(handle)};
    std::error_code closeEc = ops_->close(handle);
    if (!error.ec && closeEc) error = {"close", closeEc};
    if (error.ec) ops_->unlink(path);
    return error;
}

bool FileStoreMedium::save(const std::string& content, Log& log) {
    ReadResult current = readChecked(main_);
    if (current.state == ReadState::unreadable) {
        log.print("settings: save failed: " + current.problem + " in " + folder_.string() + "; it is left in place");
        return false;
    }
    if (WriteError e = writeDurably(temp_, encode(content)); e.ec) return fail(log, e.what, temp_, e.ec);
    // The backup is a durable copy of the current file, made before the rename replaces it. Only a
    // sound current file becomes the backup: a damaged one must not replace a good backup. While
    // the copy is being written the current file is still sound, so one good copy always exists.
    if (current.state == ReadState::ok) {
        if (WriteError e = writeDurably(backup_, current.bytes); e.ec) {
            removeName(temp_);
            return fail(log, std::string(e.what) + " the backup", backup_, e.ec);
        }
    }
    if (std::error_code ec = ops_->rename(temp_, main_)) {
        removeName(temp_);
        return fail(log, "replace", main_, ec);
    }
    // Makes the rename itself durable; until then a power cut may bring back the previous file.
    if (std::error_code ec = ops_->syncDirectory(folder_)) return fail(log, "flush the folder", folder_, ec);
    return true;
}

}  // namespace qb
