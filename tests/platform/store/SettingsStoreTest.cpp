/*
 * Exercises SettingsStore over a medium held in memory: typed reads, saving and reloading, and
 * what happens to damaged content or refused text. Each test opens its store through Fixture,
 * which hands the medium over but keeps a raw pointer to it. Through that pointer a test sees what
 * a save stored, or makes saves fail. The shared Log is how tests check that a problem is reported
 * once and that a good reload reports nothing.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/log/Log.h"
#include "platform/store/MemoryStoreMedium.h"
#include "platform/store/SettingsStore.h"

namespace qb {
namespace {

// A store over a memory medium; `medium` points into the most recently opened store.
struct Fixture {
    // Tests declare the Fixture before the store, so the log outlives the store that was given it.
    Log log;
    // Not owned: it dangles once the store that took the medium is destroyed.
    MemoryStoreMedium* medium = nullptr;

    // No argument means a medium without content, which is not the same as an empty string: that
    // counts as unreadable content and is logged.
    SettingsStore open(std::optional<std::string> content = std::nullopt) {
        auto owned = content ? std::make_unique<MemoryStoreMedium>(*content) : std::make_unique<MemoryStoreMedium>();
        // Taken before the move, which leaves `owned` null.
        medium = owned.get();
        return SettingsStore(std::move(owned), log);
    }
};

TEST(SettingsStore, ReadsGiveTheFallbackForAbsentKeysAndForTheOtherType) {
    Fixture f;
    SettingsStore store = f.open();
    store.setInt("coins", 250);
    store.setString("name", "Pip");
    EXPECT_EQ(store.getInt("coins", -1), 250);
    EXPECT_EQ(store.getString("name", "x"), "Pip");
    EXPECT_EQ(store.getInt("absent", 7), 7);
    EXPECT_EQ(store.getString("absent", "dflt"), "dflt");
    // The key exists as an integer, yet a string read gives the fallback and not "250". There is
    // no conversion either way.
    EXPECT_EQ(store.getString("coins", "dflt"), "dflt");
    EXPECT_EQ(store.getInt("name", 7), 7);
    EXPECT_TRUE(store.has("coins"));
    EXPECT_FALSE(store.has("absent"));
}

TEST(SettingsStore, SettingAKeyReplacesItsValueOfEitherType) {
    Fixture f;
    SettingsStore store = f.open();
    store.setString("level", "three");
    store.setInt("level", 3);
    EXPECT_EQ(store.getInt("level", 0), 3);
    // A key holds one value across both types, so the integer has removed the earlier string.
    EXPECT_EQ(store.getString("level", "none"), "none");
}

TEST(SettingsStore, SavedValuesComeBackInANewStoreExactly) {
    // The entry with a nul passes its length, 3 + 1 + 6 = 10, because a plain literal would end at
    // the nul.
    const std::string awkward[] = {"",
                                   "plain",
                                   "quote \" backslash \\ slash /",
                                   "line\nbreak\ttab\r",
                                   "\x01\x1f control",
                                   std::string("nul\0inside", 10),
                                   "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xae"};
    Fixture f;
    std::optional<std::string> saved;
    {
        SettingsStore store = f.open();
        for (std::size_t i = 0; i < std::size(awkward); ++i) {
            // Each text serves as key and as value, so both go through the escaping. The prefixes
            // keep the two entries apart, as setting one key twice would replace the string.
            store.setString("s:" + awkward[i], awkward[i]);
            // Seven texts give -3 to 3, so negative numbers and zero are saved too.
            store.setInt("i:" + awkward[i], static_cast<int>(i) - 3);
        }
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        ASSERT_TRUE(store.save());
        // Copied out here because the store, and the medium with it, goes at the end of this
        // block.
        saved = f.medium->content();
    }
    SettingsStore reloaded = f.open(saved);
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        EXPECT_EQ(reloaded.getString("s:" + awkward[i], "?"), awkward[i]) << i;
        EXPECT_EQ(reloaded.getInt("i:" + awkward[i], 99), static_cast<int>(i) - 3) << i;
    }
    EXPECT_EQ(reloaded.getInt("min", 0), INT_MIN);
    EXPECT_EQ(reloaded.getInt("max", 0), INT_MAX);
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(SettingsStore, NothingIsWrittenUntilSave) {
    Fixture f;
    SettingsStore store = f.open();
    store.setInt("coins", 1);
    // No content at all, as opposed to empty content.
    EXPECT_FALSE(f.medium->content().has_value());
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(f.medium->content().has_value());
}

TEST(SettingsStore, FailedSaveReturnsFalseWithOneLogLine) {
    Fixture f;
    SettingsStore store = f.open();
    store.setInt("coins", 1);
    f.medium->setFailSaves(true);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(f.log.lines().size(), 1u);
}

TEST(SettingsStore, UnreadableContentGivesDefaultsWithOneLogLine) {
    // The last three hold an "a" that could be picked out, but content is refused whole. Each case
    // is expected to log exactly one line.
    const char* contents[] = {
        "",
        "not json",
        "{\"version\":1,\"ints\":{\"a\":1}",  // truncated
        "[1,2]",
        "{\"ints\":{\"a\":1}}",                // no version
        "{\"version\":2,\"ints\":{\"a\":1}}",  // a newer format this build cannot read
    };
    for (const char* content : contents) {
        // A new log for each case, so the count starts from zero.
        Fixture f;
        SettingsStore store = f.open(std::string(content));
        EXPECT_FALSE(store.has("a")) << content;
        EXPECT_EQ(f.log.lines().size(), 1u) << content;
    }
}

TEST(SettingsStore, MalformedEntriesAreSkippedAndTheRestKept) {
    Fixture f;
    // 4294967296 is 2 to the 32nd, too big for an int. The other bad entries have a value of the
    // wrong kind for their section. Four are skipped, with one log line for them together.
    SettingsStore store = f.open(std::string(
        R"({"version":1,"ints":{"ok":5,"big":4294967296,"text":"x","real":1.5},"strings":{"name":"Pip","n":3}})"));
    EXPECT_EQ(store.getInt("ok", 0), 5);
    EXPECT_EQ(store.getString("name", ""), "Pip");
    for (const char* key : {"big", "text", "real", "n"}) EXPECT_FALSE(store.has(key)) << key;
    EXPECT_EQ(f.log.lines().size(), 1u);
}

TEST(SettingsStore, InvalidUtf8IsRefusedSoSavesNeverFail) {
    Fixture f;
    SettingsStore store = f.open();
    // The byte ff never occurs in UTF-8, and the c3 in the key below needs a continuation byte
    // where a space follows. Each refused call logs its own line, hence two.
    store.setString("name", "bad \xff byte");
    store.setInt("bad \xc3 key", 1);
    EXPECT_FALSE(store.has("name"));
    EXPECT_EQ(f.log.lines().size(), 2u);
    EXPECT_TRUE(store.save());
}

}  // namespace
}  // namespace qb
