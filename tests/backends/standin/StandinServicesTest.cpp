// The services' files at the start of the game: whatever is found under their names (damage, a
// wrongly typed field, a number no integer holds, a named pipe, a file where the folder belongs),
// the game starts, the file is named in the log and kept under another name, and the service
// starts from its defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backends/posix/FileStoreMedium.h"
#include "main/GameHost.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Plants files under the data folder's `sdk` folder, starts a whole GameHost over them, then
// checks the log, the services' state and what is left on disk. The damaged files come from a
// table: each row makes its own, and one parameterised test runs the same start and the same
// checks on it. Files have to be in place before the host is built, because they are read at the
// start. Two further tests cover files that are in order, which must be read silently, and damage
// that happens twice.
const fs::path kAssets = fs::path(QB_TEST_SCENES_DIR) / "host";

// Creates the parent folder first, since a fresh data folder has no `sdk`. Given the path of `sdk`
// itself, it leaves a plain file where the folder belongs. An existing file is replaced whole.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Opening a named pipe for reading normally blocks until a writer comes, so a host that simply
// opened this file would hang at the start. The assertion leaves only this helper when it fails,
// not the calling test.
void pipeAt(const fs::path& file) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << file;
}

// One reminder as the game writes it, with one field's text replaced.
std::string schedule(const std::string& field, const std::string& value) {
    // The values are pieces of JSON text, pasted in as they are: passing "\"1\"" for a field gives
    // the string "1", and passing null gives a JSON null.
    std::map<std::string, std::string> f = {
        {"id", "0"}, {"due", "1798151820"}, {"colour", "[255, 68, 68, 255]"}, {"executeMode", "0"}};
    std::string version = "1";
    // The version stands outside the entry, so it is kept apart from the map. Beyond it only the
    // four keys above have an effect; another name would be stored and not used.
    if (field == "version")
        version = value;
    else
        f[field] = value;
    std::string entry = "{\"id\": " + f["id"] + ", \"due\": " + f["due"] +
                        ", \"title\": \"Quillbrook\", \"message\": \"m\", \"colour\": " + f["colour"] +
                        ", \"sound\": true, \"vibrate\": true, \"lights\": true, \"bigIcon\": \"app_icon\", "
                        "\"executeMode\": " +
                        f["executeMode"] + "}";
    // Goes through the medium's own encoding, so that the reader objects to the altered field and
    // not to the wrapping around it.
    return FileStoreMedium::encode("{\"version\": " + version + ", \"pending\": [" + entry + "]}");
}

// One row of the table. `keptAs` must be the original path with exactly one extension added,
// because the test strips the last extension to find the file it started from.
struct Case {
    const char* name;
    std::function<void(const fs::path& data)> make;
    // Where the unusable file is kept afterwards, under the data folder.
    const char* keptAs;
    // A word of the log line that names it.
    const char* named;
};

// Several rows sit just past a limit: 3601 seconds where 3600 is accepted, and a colour part of
// 256 where a byte ends at 255. The 1e300 rows are valid JSON numbers, but converting such a value
// to an integer is undefined in C++, so its range has to be checked before the conversion.
std::vector<Case> cases() {
    const std::string due = "notifications.json";
    return {
        {"AccountWithATextForTheLoginFlag",
         [](const fs::path& d) { put(d / "sdk/social-account.json", R"({"userId":"1","loggedIn":"yes"})"); },
         "sdk/social-account.json.damaged", "social-account.json"},
        {"AccountWithANumberForTheId",
         [](const fs::path& d) { put(d / "sdk/social-account.json", R"({"userId":5,"loggedIn":true})"); },
         "sdk/social-account.json.damaged", "social-account.json"},
        {"AccountThatIsANamedPipe", [](const fs::path& d) { pipeAt(d / "sdk/social-account.json"); },
         "sdk/social-account.json.damaged", "social-account.json"},
        {"ScheduleWhoseVersionIsText",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("version", "\"1\"")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleWhoseVersionIsNull",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("version", "null")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleWithAHugeRealForTheId",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("id", "1e300")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleWithAHugeRealForTheDueTime",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("due", "1e300")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleWithAHugeRealInTheColour",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("colour", "[1e300, 0, 0, 255]")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleWithAColourOutOfRange",
         [](const fs::path& d) { put(d / "sdk/notifications.json", schedule("colour", "[256, 0, 0, 255]")); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"ScheduleThatIsANamedPipe", [](const fs::path& d) { pipeAt(d / "sdk/notifications.json"); },
         "sdk/notifications.json.damaged", "notifications.json"},
        {"AdvertisingNotJson", [](const fs::path& d) { put(d / "sdk/advertising.json", "{\"loadSeconds\": "); },
         "sdk/advertising.json.damaged", "advertising.json"},
        {"AdvertisingLoadLongerThanTheCommandLineTakes",
         [](const fs::path& d) { put(d / "sdk/advertising.json", R"({"loadSeconds": 3601})"); },
         "sdk/advertising.json.damaged", "advertising.json"},
        {"AdvertisingLoadOfAHugeReal",
         [](const fs::path& d) { put(d / "sdk/advertising.json", R"({"loadSeconds": 1e300})"); },
         "sdk/advertising.json.damaged", "advertising.json"},
        {"AdvertisingFillAsText", [](const fs::path& d) { put(d / "sdk/advertising.json", R"({"fillRate": "1"})"); },
         "sdk/advertising.json.damaged", "advertising.json"},
        {"AdvertisingThatIsANamedPipe", [](const fs::path& d) { pipeAt(d / "sdk/advertising.json"); },
         "sdk/advertising.json.damaged", "advertising.json"},
        {"AttributionKeyThatIsANamedPipe", [](const fs::path& d) { pipeAt(d / "sdk/attribution-key"); },
         "sdk/attribution-key.damaged", "attribution-key"},
        {"ServicesFolderThatIsAFile", [](const fs::path& d) { put(d / "sdk", "not a folder"); }, "sdk.damaged", "sdk"},
        {"ServicesFolderThatIsADanglingLink", [](const fs::path& d) { fs::create_symlink(d / "nowhere", d / "sdk"); },
         "sdk.damaged", "sdk"},
    };
}

class DamagedServiceFile : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedServiceFile, IsNamedKeptAsideAndTheServiceStartsFromItsDefaults) {
    const Case& c = GetParam();
    test::TempFolder temp;
    const fs::path data = temp.path() / "data";
    // Needed by the dangling link row, which creates its link directly in this folder and makes no
    // parents.
    fs::create_directories(data);
    c.make(data);
    // Stripping the extension turns "sdk/notifications.json.damaged" into "sdk/notifications.json"
    // and "sdk.damaged" into "sdk". The type is read without following links, so a dangling link
    // counts as a link and not as missing. It must be read before the host moves the file away.
    const fs::file_type before = fs::symlink_status(data / fs::path(c.keptAs).replace_extension()).type();
    {
        // The host lives only in this block, so the checks after it see the disk as a finished run
        // leaves it.
        quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
        std::string lines;
        for (const std::string& line : host.log().lines()) lines += line + "\n";
        // The whole log is joined into one text, so a failure prints all of it.
        EXPECT_NE(lines.find(c.named), std::string::npos) << lines;
        // The defaults: a one-second load that always fills, nobody logged in, no reminder.
        EXPECT_EQ(host.services().advertising().config().loadSeconds, 1.0f);
        EXPECT_EQ(host.services().advertising().config().fillRate, 1.0f);
        EXPECT_FALSE(host.services().social().isLoggedIn());
        EXPECT_TRUE(host.notifications().pending().empty());
        // The service works on: a reminder is kept and a record is written.
        host.notifications().send({});
        // In the rows where `sdk` itself was a file or a link, this write and the next succeed
        // only if a real folder has taken its place.
        EXPECT_TRUE(host.notifications().flush());
        host.services().attribution().client("key").connect();
        // Exactly one record: the connect above, with nothing carried over from an earlier run.
        EXPECT_EQ(RecordFile::read(data / "sdk/attribution-events.jsonl").size(), 1u);
    }
    // Never deleted: what was there is under the new name, as it was.
    EXPECT_EQ(fs::symlink_status(data / c.keptAs).type(), before) << c.keptAs;
    EXPECT_TRUE(fs::is_directory(data / "sdk"));
}

// GoogleTest accepts only letters and digits in these names and needs them unique, so the name of
// each row must be too.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedServiceFile, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandinServices, SoundFilesAreReadAsWritten) {
    test::TempFolder temp;
    const fs::path data = temp.path();
    // Both values lie at an edge that is still accepted: 3600 is the longest load, one below the
    // refused 3601, and a fill rate of 0 must not be taken for a missing one.
    put(data / "sdk/advertising.json", R"({"loadSeconds": 3600, "fillRate": 0})");
    put(data / "sdk/social-account.json", R"({"userId":"123","firstName":"Ada","loggedIn":true})");
    // This due time does not fit in 32 bits, where even an unsigned number ends at 4294967295, so
    // it shows that the full width survives. It is also late enough to be still pending.
    put(data / "sdk/notifications.json", schedule("due", "9000000000"));
    quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
    EXPECT_EQ(host.services().advertising().config().loadSeconds, 3600.0f);
    EXPECT_EQ(host.services().advertising().config().fillRate, 0.0f);
    EXPECT_TRUE(host.services().social().isLoggedIn());
    EXPECT_EQ(host.services().social().firstName(), "Ada");
    ASSERT_EQ(host.notifications().pending().size(), 1u);
    EXPECT_EQ(host.notifications().pending()[0].due, 9000000000);
    EXPECT_TRUE(host.log().lines().empty()) << host.log().lines()[0];
    for (const char* kept : {"advertising.json", "social-account.json", "notifications.json"})
        EXPECT_FALSE(fs::exists(data / "sdk" / (std::string(kept) + ".damaged"))) << kept;
}

TEST(StandinServices, AnEarlierDamagedCopyIsNeverOverwritten) {
    test::TempFolder temp;
    const fs::path data = temp.path();
    put(data / "sdk/advertising.json", "first");
    { quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr}); }
    // The first start moved its file away, so the plain name is free again. The second start finds
    // ".damaged" taken and has to go on to ".damaged.2".
    put(data / "sdk/advertising.json", "second");
    { quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr}); }
    EXPECT_EQ(qb::test::fileBytes(data / "sdk/advertising.json.damaged"), "first");
    EXPECT_EQ(qb::test::fileBytes(data / "sdk/advertising.json.damaged.2"), "second");
}

}  // namespace
}  // namespace qb
