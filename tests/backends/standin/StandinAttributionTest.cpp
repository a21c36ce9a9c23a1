// The attribution stand-in's records: a client per key, each record on disk before the call
// returns, and a torn last line (a crash in the middle of a write) costing only that line.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/standin/StandinAttribution.h"
#include "platform/log/Log.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

TEST(StandinAttribution, SameKeySameClientAndEveryRecordIsInTheFileAtOnce) {
    TempFolder data;
    Log log;
    StandinAttribution service(data.path() / "sdk", log);
    AttributionClient& a = service.client("KEYA");
    EXPECT_EQ(&service.client("KEYA"), &a);
    EXPECT_NE(&service.client("KEYB"), &a);
    a.connect();
    a.sendEvent("first");
    // Read while the service is still running, as after a crash right here.
    auto records = RecordFile::read(data.path() / "sdk" / "attribution-events.jsonl");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["kind"], "connect");
    EXPECT_EQ(records[1]["name"], "first");
    a.sendEvent("second", "5");
    records = RecordFile::read(data.path() / "sdk" / "attribution-events.jsonl");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2]["value"], "5");
}

TEST(StandinAttribution, TornLastLineLosesOnlyItself) {
    TempFolder data;
    Log log;
    std::filesystem::path file = data.path() / "sdk" / "attribution-events.jsonl";
    {
        StandinAttribution service(data.path() / "sdk", log);
        service.client("K").sendEvent("kept");
    }
    std::ofstream(file, std::ios::app) << "{\"client\":\"x\",\"kind\":\"ev";
    {
        StandinAttribution service(data.path() / "sdk", log);
        service.client("K").sendEvent("after");
    }
    auto records = RecordFile::read(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["name"], "kept");
    EXPECT_EQ(records[1]["name"], "after");
}

}  // namespace
}  // namespace qb::test
