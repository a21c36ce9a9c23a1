/*
 * Stores a text in a folder as a main file and a backup, each wrapped with its length and
 * checksum. Loading tries the main file, then the backup, and accepts only a file whose wrapper,
 * checksum and content all pass. Saving writes a temporary file, copies a sound main file to the
 * backup, and then renames the temporary file over the main one. That order matters: a save that
 * stops partway leaves a sound file to load if there was one before.
 */
#include "backends/posix/FileStoreMedium.h"

#include <array>
#include <charconv>

#include "platform/log/Log.h"

namespace qb {
namespace {

// These pieces surround the checksum, the length and the content in that order; encode() and
// decode() share them, so changing one makes files already saved count as damaged.
constexpr std::string_view kHeadCrc = "{\"crc32\":\"";
constexpr std::string_view kHeadLength = "\",\"length\":";
constexpr std::string_view kHeadContent = ",\"settings\":";
constexpr std::string_view kTail = "}\n";

// Entry i is the effect of byte i on the checksum, worked out bit by bit from the lowest, so
// crc32() needs one lookup per byte.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// The standard CRC-32: the text 123456789 gives cbf43926, and empty text gives 0.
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

// The label that starts the log lines is the name up to its first dot: settings.json gives
// settings, and a name without a dot is used whole.
FileStoreMedium::FileStoreMedium(std::filesystem::path folder, std::unique_ptr<FileOps> ops,
                                 const std::string& fileName)
    : folder_(std::move(folder)),
      main_(folder_ / fileName),
      backup_(folder_ / (fileName + ".bak")),
      temp_(folder_ / (fileName + ".tmp")),
      label_(fileName.substr(0, fileName.find('.'))),
      writer_(std::move(ops)) {}

std::string FileStoreMedium::encode(std::string_view content) {
    char crc[9];
    static constexpr char kHex[] = "0123456789abcdef";
    uint32_t c = crc32(content);
    // Fills the digits from the right and keeps leading zeros, because decode() wants exactly
    // eight: 0x1a2b is written as 00001a2b.
    for (int i = 7; i >= 0; --i, c >>= 4) crc[i] = kHex[c & 0xFu];
    crc[8] = '\0';
    std::string file;
    // The wrapper takes 43 characters plus the digits of the length, at most 20 for a 64-bit size,
    // so 64 extra is enough.
    file.reserve(content.size() + 64);
    file.append(kHeadCrc).append(crc).append(kHeadLength).append(std::to_string(content.size()));
    file.append(kHeadContent).append(content).append(kTail);
    return file;
}

// Accepts only the exact layout encode() writes, consuming the view from the front; a changed
// space, a cut end or extra bytes give nullopt.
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
    // The length is compared first because the unsigned subtraction would wrap if it were larger.
    // For a content of 2 bytes, 4 must remain here: the content and the two-byte tail.
    if (!take(kHeadContent) || length > file.size() || file.size() - length != kTail.size()) return std::nullopt;
    std::string_view content = file.substr(0, length);
    if (file.substr(length) != kTail || crc32(content) != crc) return std::nullopt;
    return std::string(content);
}

// Sorts a file into one of five states, which decide whether load() uses it and whether save() may
// replace it. A sound file returns both its content and its raw bytes.
FileStoreMedium::ReadResult FileStoreMedium::readChecked(const std::filesystem::path& path) {
    std::string bytes;
    std::string name = path.filename().string();
    std::error_code ec = writer_.read(path, bytes);
    if (isAbsent(ec)) return {ReadState::missing, {}, {}, name + " is missing"};
    if (ec == notARegularFile()) return {ReadState::unusable, {}, {}, name + " is not a regular file"};
    if (ec) return {ReadState::unreadable, {}, {}, "cannot read " + name + " (" + ec.message() + ")"};
    std::optional<std::string> content = decode(bytes);
    if (!content) return {ReadState::damaged, {}, {}, name + " is damaged"};
    if (!readable(*content))
        return {ReadState::damaged, {}, {}, name + " is damaged (intact but not readable content)"};
    return {ReadState::ok, std::move(*content), std::move(bytes), {}};
}

// Returns a note to append to the problem in the log line, empty when nothing was tried.
std::string FileStoreMedium::setAside(const ReadResult& read, const std::filesystem::path& path) {
    if (!moveDamagedAside_ || readOnly_ || read.state == ReadState::ok || read.state == ReadState::missing) return "";
    std::optional<std::filesystem::path> aside = writer_.moveAside(path);
    return aside ? " (moved aside to " + aside->filename().string() + ")" : " (it could not be moved aside)";
}

// Returns nullopt both on a first run and when neither file is usable, but only the second case is
// logged.
std::optional<std::string> FileStoreMedium::load(Log& log) {
    // A leftover temporary file is an interrupted save whose rename never happened: not content.
    if (!readOnly_) writer_.remove(temp_);
    ReadResult main = readChecked(main_);
    if (main.state == ReadState::ok) return std::move(main.content);
    // The move may have freed the main file's name, which is why the file is looked at again
    // below.
    const std::string mainProblem = main.problem + setAside(main, main_);
    // A main file that exists but cannot be read (its permissions, say) may hold newer progress:
    // saves leave it alone until it can be read again.
    const bool stays = (main.state == ReadState::unreadable || main.state == ReadState::unusable) &&
                       readChecked(main_).state != ReadState::missing;
    // A damaged main file gets no such note, since save() goes on to replace it.
    const std::string keep = stays && !readOnly_ ? " (saves will not replace it)" : "";
    ReadResult backup = readChecked(backup_);
    if (backup.state == ReadState::ok) {
        log.print(label_ + ": " + mainProblem + " in " + folder_.string() + keep + "; using " +
                  backup_.filename().string());
        return std::move(backup.content);
    }
    // Nothing saved yet is the first run, not a problem.
    if (main.state == ReadState::missing && backup.state == ReadState::missing) return std::nullopt;
    log.print(label_ + ": " + mainProblem + " and " + backup.problem + setAside(backup, backup_) + " in " +
              folder_.string() + keep + "; using defaults");
    return std::nullopt;
}

// Always returns false, so save() can log and give up in one statement.
bool FileStoreMedium::fail(Log& log, std::string_view what, const std::filesystem::path& path, std::error_code ec) {
    log.print(label_ + ": save failed: cannot " + std::string(what) + " " + path.string() + " (" + ec.message() + ")");
    return false;
}

bool FileStoreMedium::save(const std::string& content, Log& log) {
    if (readOnly_) {
        log.print(label_ + ": save refused: " + main_.string() + " is open for reading only");
        return false;
    }
    // Checked afresh at every save, because the file may have changed since load() and its present
    // bytes are what the backup receives.
    ReadResult current = readChecked(main_);
    if (current.state == ReadState::unreadable || current.state == ReadState::unusable) {
        log.print(label_ + ": save failed: " + current.problem + " in " + folder_.string() + "; it is left in place");
        return false;
    }
    // The new content is written in full under the temporary name first, so a failure here, such
    // as a full disk, leaves the main file and the backup as they were.
    if (SafeFileWriter::Result r = writer_.writeNew(temp_, encode(content)); !r) return fail(log, r.what, temp_, r.ec);
    // The backup is a durable copy of the current file, made before the rename replaces it. Only a
    // sound current file becomes the backup: a damaged one must not replace a good backup. While
    // the copy is being written the current file is still sound, so one good copy always exists.
    if (current.state == ReadState::ok) {
        // Copies the raw bytes, wrapper included, so the backup passes decode() as it stands;
        // encoding them again would wrap them twice.
        if (SafeFileWriter::Result r = writer_.writeNew(backup_, current.bytes); !r) {
            writer_.remove(temp_);
            return fail(log, std::string(r.what) + " the backup", backup_, r.ec);
        }
    }
    // A failed rename is reported against the main file, a failure in another step against the
    // folder.
    if (SafeFileWriter::Result r = writer_.replace(temp_, main_); !r)
        return fail(log, r.what, r.what == std::string_view("replace") ? main_ : folder_, r.ec);
    return true;
}

}  // namespace qb
