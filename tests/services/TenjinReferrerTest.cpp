// The attribution connector with the local attribution stand-in: events with and without a
// value, a connect per start and resume, one connector for the run, and a key kept out of logs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/TenjinReferrer.h"
#include "support/FileBytes.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

const char* kSceneKey = "TESTKEY0123456789ABCDEFGHIJKLMNO";

FixtureOptions scene(const std::filesystem::path& data = {}) {
    FixtureOptions o;
    o.scene = "services.json";
    o.dataDir = data;
    return o;
}

// Returns a copy, a snapshot of the moment; it has to be called again after each action to see new
// records.
std::vector<nlohmann::json> attributionRecords(FixtureGame& g) {
    return g.host().services().attribution().records().records();
}

int count(const std::vector<nlohmann::json>& records, const char* kind) {
    int n = 0;
    // The comparison adds 0 or 1, and a record without a kind reads as empty and is not counted.
    for (const auto& r : records) n += r.value("kind", "") == kind;
    return n;
}

struct ValueCase {
    const char* name;
    int value;
    std::optional<std::string> sent;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class CustomEvent : public ::testing::TestWithParam<ValueCase> {};

// Zero is the case to watch: it is a real value and goes out as "0", while -1 leaves the value
// field out of the record altogether.
TEST_P(CustomEvent, MinusOneMeansNoValueAndEveryOtherNumberIsSentAsText) {
    FixtureGame g(scene());
    g.start();
    // Empties the log of start-up lines, so the exact comparison at the end sees only the event's
    // line.
    g.run("log");
    TenjinReferrer::instane->MethodCustomEvent("Level_up", GetParam().value);
    nlohmann::json last = attributionRecords(g).back();
    EXPECT_EQ(last["kind"], "event");
    EXPECT_EQ(last["name"], "Level_up");
    if (GetParam().sent)
        EXPECT_EQ(last["value"], *GetParam().sent);
    else
        EXPECT_FALSE(last.contains("value"));
    // Equality, not a search: the name is logged alone, without the value, and nothing else is
    // logged with it.
    EXPECT_EQ(g.run("log"), "ok Level_up");
}

INSTANTIATE_TEST_SUITE_P(Values, CustomEvent,
                         ::testing::Values(ValueCase{"MinusOne", -1, std::nullopt}, ValueCase{"Zero", 0, "0"},
                                           ValueCase{"Seven", 7, "7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TenjinReferrer, ConnectsAtSceneStartAndOncePerResume) {
    FixtureGame g(scene());
    g.start();
    EXPECT_EQ(count(attributionRecords(g), "connect"), 1);
    auto& social = g.host().services().social();
    // The connect is recorded by the end of start(), but the activation is looked for only after
    // this wait.
    g.wait(0.5);  // the social network has initialised and reported the launch
    int activations = count(social.records().records(), "activate");
    EXPECT_EQ(activations, 1);
    g.run("pause");
    EXPECT_EQ(count(attributionRecords(g), "connect"), 1);
    g.run("resume");
    EXPECT_EQ(count(attributionRecords(g), "connect"), 2);
    EXPECT_EQ(count(social.records().records(), "activate"), activations + 1);
}

TEST(TenjinReferrer, SecondConnectorDestroysItself) {
    FixtureGame g(scene());
    g.start();
    TenjinReferrer* first = TenjinReferrer::instane;
    GameObject& copy = g.world().createObject("TenjinReferrer2");
    copy.addComponent<TenjinReferrer>();
    // The static pointer must still name the first connector right after the copy is added, before
    // any frame has run.
    EXPECT_EQ(TenjinReferrer::instane, first);
    // Destruction is not expected at once; the object has to be gone after these frames.
    g.frames(2);
    EXPECT_EQ(g.world().findPath("/TenjinReferrer2"), nullptr);
    g.run("resume");
    // One connect from the start and one from the resume; a surviving copy would have added a
    // third.
    EXPECT_EQ(count(attributionRecords(g), "connect"), 2) << "the copy never connected";
}

TEST(TenjinReferrer, KeyFromTheDataFolderOverridesTheScenesAndNeitherIsWrittenDown) {
    TempFolder data;
    std::filesystem::create_directories(data.path() / "sdk");
    // The file ends in a newline, yet the fingerprint expected below is that of the bare key, so
    // the line end must not count as part of it.
    std::ofstream(data.path() / "sdk" / "attribution-key") << "INSTALLKEY000000000000000000000X\n";
    {
        FixtureGame g(scene(data.path()));
        g.start();
        TenjinReferrer::instane->MethodCustomEvent("Rewarded_shown", -1);
        g.wait(1);
    }
    std::string events = qb::test::fileBytes(data.path() / "sdk" / "attribution-events.jsonl");
    std::string log = qb::test::fileBytes(data.path() / "log.txt");
    EXPECT_EQ(events.find(kSceneKey), std::string::npos);
    // Searching for the beginning alone also catches a key written down in shortened form.
    EXPECT_EQ(events.find("INSTALLKEY"), std::string::npos);
    EXPECT_EQ(log.find(kSceneKey), std::string::npos);
    EXPECT_EQ(log.find("INSTALLKEY"), std::string::npos);
    auto records = RecordFile::read(data.path() / "sdk" / "attribution-events.jsonl");
    // The connect at start, then the custom event. The first record identifies the key by
    // fingerprint, which shows which key was used without containing it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["client"], StandinAttribution::fingerprint("INSTALLKEY000000000000000000000X"));
}

}  // namespace
}  // namespace qb::test
