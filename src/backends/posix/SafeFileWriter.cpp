#include "backends/posix/SafeFileWriter.h"

#include "backends/posix/PosixFileOps.h"

namespace qb {

std::string SafeFileWriter::Result::describe(const std::filesystem::path& path) const {
    return "cannot " + std::string(what) + " " + path.string() + " (" + ec.message() + ")";
}

SafeFileWriter::SafeFileWriter(std::unique_ptr<FileOps> ops)
    : ops_(ops ? std::move(ops) : std::make_unique<PosixFileOps>()) {}

SafeFileWriter::~SafeFileWriter() = default;

std::error_code SafeFileWriter::read(const std::filesystem::path& path, std::string& out) {
    return ops_->readFile(path, out);
}

std::error_code SafeFileWriter::remove(const std::filesystem::path& path) {
    std::error_code ec = ops_->unlink(path);
    return ec == std::errc::no_such_file_or_directory ? std::error_code{} : ec;
}

SafeFileWriter::Result SafeFileWriter::writeNew(const std::filesystem::path& path, std::string_view bytes) {
    // Whatever a crash or another program left under the name (a file without write permission,
    // a dangling link) goes first; a folder there cannot be removed and fails the write.
    if (std::error_code ec = remove(path)) return {"remove", ec};
    FileOps::Handle handle = -1;
    if (std::error_code ec = ops_->openForWrite(path, handle)) return {"create", ec};
    Result result{"write", ops_->write(handle, bytes)};
    if (!result.ec) result = {"flush", ops_->sync(handle)};
    std::error_code closeEc = ops_->close(handle);
    if (!result.ec && closeEc) result = {"close", closeEc};
    if (result.ec) ops_->unlink(path);
    return result;
}

SafeFileWriter::Result SafeFileWriter::replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::error_code ec = ops_->rename(from, to)) {
        remove(from);
        return {"replace", ec};
    }
    // Makes the rename itself durable; until then a power cut may bring back the previous file.
    if (std::error_code ec = ops_->syncDirectory(to.parent_path())) return {"flush the folder", ec};
    return {};
}

SafeFileWriter::Result SafeFileWriter::writeWhole(const std::filesystem::path& file, std::string_view bytes,
                                                  std::string_view tempSuffix) {
    std::filesystem::path temp = file;
    temp += std::string(tempSuffix);
    if (Result r = writeNew(temp, bytes); !r) return r;
    return replace(temp, file);
}

std::optional<std::filesystem::path> SafeFileWriter::moveAside(const std::filesystem::path& path) {
    for (int n = 1; n <= 100; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        // Only ever to a free name: an earlier damaged copy is kept too.
        if (ops_->kind(aside) != FileOps::Kind::none) continue;
        if (ops_->rename(path, aside)) return std::nullopt;
        ops_->syncDirectory(path.parent_path());
        return aside;
    }
    return std::nullopt;
}

SafeFileWriter::Result SafeFileWriter::open(Appender& file) {
    if (file.handle >= 0) return {};
    bool created = false;
    if (std::error_code ec = ops_->openForAppend(file.path, file.handle, created)) {
        file.handle = -1;
        return {"open", ec};
    }
    // A new file's name is made durable too, or a power cut could take the file and its records.
    if (created) {
        if (std::error_code ec = ops_->syncDirectory(file.path.parent_path())) {
            close(file);
            return {"flush the folder of", ec};
        }
    }
    char last = '\n';
    if (std::error_code ec = ops_->size(file.handle, file.size, last)) {
        close(file);
        return {"read the end of", ec};
    }
    file.needsNewline = last != '\n';
    return {};
}

SafeFileWriter::Result SafeFileWriter::append(Appender& file, std::string_view record) {
    if (Result r = open(file); !r) return r;
    std::string bytes;
    if (file.needsNewline) bytes += '\n';
    bytes.append(record);
    Result result{"write", ops_->write(file.handle, bytes)};
    if (!result.ec) result = {"flush", ops_->sync(file.handle)};
    if (!result.ec) {
        file.size += bytes.size();
        file.needsNewline = false;
        return result;
    }
    // Whatever part reached the file is cut back, so the file ends where the last whole record
    // ended. Should even that fail, the next record starts on a fresh line of its own.
    ops_->truncate(file.handle, file.size);
    char last = '\n';
    if (ops_->size(file.handle, file.size, last))
        close(file);  // the next append opens it again and looks at its end then
    else
        file.needsNewline = last != '\n';
    return result;
}

void SafeFileWriter::close(Appender& file) {
    if (file.handle >= 0) ops_->close(file.handle);
    file.handle = -1;
}

}  // namespace qb
