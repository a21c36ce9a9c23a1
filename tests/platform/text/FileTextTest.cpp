// Whole files as the loaders read them: every byte as stored, and nothing for what cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text/FileText.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

struct StoredFile {
    const char* name;
    std::string bytes;
};

TEST(FileText, ReadsEveryByteAsStored) {
    test::TempFolder folder;
    // The bytes with nuls carry an explicit length of 5, since a plain literal would stop at the
    // first one.
    const StoredFile cases[] = {
        {"empty", ""},
        {"text with line ends of both kinds", "{\"a\": 1}\r\nsecond\nlast without a line end"},
        {"bytes that are not text", std::string("\0\xff\x1a\n\0", 5)},
        {"larger than one read", std::string(70000, 'x') + "end"},
    };
    for (const StoredFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = folder.path() / "file.bin";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Binary mode keeps line ends untouched, and truncation clears
        // the previous case's bytes from the shared name.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::optional<std::string> read = readFileText(file);
        // An empty file must give an empty string, not nothing: nothing is kept for files that
        // cannot be read.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.bytes);
    }
}

TEST(FileText, GivesNothingForAMissingFileOrAFolder) {
    test::TempFolder folder;
    EXPECT_EQ(readFileText(folder.path() / "missing.json"), std::nullopt);
    EXPECT_EQ(readFileText(folder.path()), std::nullopt) << "a folder opens, but cannot be read";
}

}  // namespace
}  // namespace qb
