// A control session starts where a player does: on the game scene after its first frame.
#include <gtest/gtest.h>

#include "backends/headless/ControlSession.h"
#include "backends/headless/HeadlessRunner.h"
#include "main/GameHost.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

struct StartCase {
    const char* name;
    const char* command;
    const char* answer;  // exact, or a prefix when it ends in '*'
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FirstCommand : public testing::TestWithParam<StartCase> {};

// The shipped boot scene hands over to the game scene at the end of its first frame; the game
// scene's start steps (upgrade labels, the play counter) must have run before the first command.
TEST_P(FirstCommand, SeesTheGameSceneAfterItsStartSteps) {
    const StartCase& c = GetParam();
    test::TempFolder folder;
    quillbrook::GameHost host(quillbrook::HostConfig{QB_ASSETS_DIR, folder.path(), 1, false, nullptr});
    host.start("Boot");
    HeadlessRunner runner(host.world(), 1.0f / 60.0f);
    ControlSession session(runner, host.store(), host.log());
    session.begin();
    std::string expected = c.answer, answer = session.execute(c.command);
    if (expected.back() == '*') {
        EXPECT_EQ(answer.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << c.command;
    } else {
        EXPECT_EQ(answer, expected) << c.command;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, FirstCommand,
                         testing::Values(StartCase{"PlayCounterWritten", "store get TimePlayed", "ok 2"},
                                         StartCase{"DamageLabel", "text @UpgradeButtons.textDamage", "ok 1*"},
                                         StartCase{"DamageCostLabel", "text @UpgradeButtons.textCostDamage", "ok 1*"},
                                         StartCase{"GameSceneIsThere", "active @GameManager.formMenu", "ok 1"}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
