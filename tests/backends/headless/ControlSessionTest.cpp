// The text control protocol, one command per line and one answer line each.
#include <gtest/gtest.h>

#include "support/FixtureGame.h"

using qb::test::FixtureGame;
using qb::test::FixtureOptions;

namespace {

// A pattern such as "error*" accepts every answer that begins with "error", which leaves the rest
// of the wording free to change.
struct Exchange {
    const char* command;
    const char* answer;  // exact, or a prefix when it ends in '*'
};

// Runs the script in order against one game, so each command sees what the earlier ones changed. A
// wrong answer is recorded with EXPECT and the rest still runs, so one mismatch can bring others
// after it.
void play(FixtureGame& g, std::initializer_list<Exchange> script) {
    for (const Exchange& e : script) {
        std::string answer = g.run(e.command);
        std::string expected = e.answer;
        // The empty check comes first because back() on an empty string is undefined. For "error*"
        // the size is 6, so the first 5 characters are compared; substr clamps a shorter answer,
        // which then compares unequal.
        if (!expected.empty() && expected.back() == '*')
            EXPECT_EQ(answer.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << e.command;
        else
            EXPECT_EQ(answer, expected) << e.command;
    }
}

// One continuous session whose order matters. The refused ShowGameOver calls come first, and
// gameState still reading 0 shows that they ran nothing. The accepted call then moves gameState to
// 2, raises myScore from 25 to 27 and leaves MyLevel at 2 in the store, which the later reads
// expect.
TEST(ControlSession, AnswersEveryCommandOnTheGameScene) {
    FixtureGame g;
    g.start();
    // An address that starts with '/' is an object's path in the scene, PATH:TYPE.FIELD reads a
    // component on that object, and @TYPE.FIELD means the object a field refers to, which is an
    // error when the field is none.
    play(g,
         {
             {"frames 3", "ok"},
             {"frames -1", "error expected a whole number from 0*"},
             {"frames two", "error*"},
             {"wait x", "error wait SECONDS*"},
             {"get GameManager.myLevel", "ok 1"},
             {"get GameManager.nope", "error GameManager has no field 'nope'"},
             {"get Nope.x", "error unknown type 'Nope'"},
             {"get GameManager", "error expected TYPE.FIELD"},
             {"get /Canvas/WatchX2:ButtonWatchX2.timeCooldown", "ok 300"},
             {"get /Canvas:GameManager.myLevel", "error object /Canvas has no GameManager"},
             {"get /Nowhere:GameManager.myLevel", "error no object at path '/Nowhere'"},
             {"get GameManager.formMenu", "ok /Canvas/FormMenu"},
             {"get GameManager.facebookAvatar", "ok none"},
             {"set GameManager.myScore 25", "ok"},
             {"set GameManager.myScore lots", "error*"},
             {"get GameManager.myScore", "ok 25"},
             {"call GameManager.GetCostEarningByLevel", "ok 300"},
             {"call GameManager.ShowGameOver 1 2", "error GameManager.ShowGameOver takes another number of arguments"},
             {"call GameManager.ShowGameOver maybe", "error*"},
             {"call GameManager.Nope", "error Method 'Nope' not found on GameManager"},
             {"get GameManager.gameState", "ok 0"},
             {"call GameManager.ShowGameOver true", "ok"},
             {"get GameManager.gameState", "ok 2"},
             {"get GameManager.myScore", "ok 27"},
             {"active /Canvas/BoxCleared", "ok 1"},
             {"active @GameManager.boxRateMe", "ok 0"},
             {"active @GameManager.facebookAvatar", "error GameManager.facebookAvatar is none"},
             {"active /Canvas/Nope", "error no object at path '/Canvas/Nope'"},
             {"text @GameManager.textLevelCleared", "ok 1"},
             {"text @GameManager.textMyCoins", "ok 2"},
             {"text /Squad", "error /Squad has no text"},
             {"count /Squad", "ok 3"},
             {"count @GameManager.playerContain", "ok 3"},
             {"store get MyLevel", "ok 2"},
             {"store get Missing", "ok none"},
             {"store set Name Quill", "ok"},
             {"store get Name", "ok Quill"},
             {"store set Number -5", "ok"},
             {"store get Number", "ok -5"},
             {"store save", "ok"},
             {"store drop Name", "error*"},
             {"pause", "ok"},
             {"resume", "ok"},
             {"ad reward", "error no rewarded video is playing"},
             {"ad sideways", "error ad takes reward, close or fail"},
             {"login maybe", "error login takes accept or cancel"},
             {"login cancel", "ok next"},
             {"dance", "error unknown command 'dance'"},
             {"", "error empty command"},
         });
    // Reading the log uses it up: the first log command returns this line and the second answers a
    // bare ok. The search by find allows for other lines logged during the script.
    g.world().log().print("a line for the log");
    EXPECT_NE(g.run("log").find("a line for the log"), std::string::npos);
    EXPECT_EQ(g.run("log"), "ok");
    EXPECT_EQ(g.run("quit"), "ok");
}

// Numbers at the edges: every argument that is not a number in range is an error, and the
// game is left as it was.
TEST(ControlSession, RefusesNumbersThatDoNotParseOrAreOutOfRange) {
    FixtureGame g;
    g.start();
    // Taken after start, so the comparison at the end covers the refused commands alone.
    const long before = g.world().time().frameCount;
    // The large numbers sit just past a limit: 2147483648 for a signed 32-bit integer, 4294967296
    // for a 32-bit mask, and 1e39 for a float, which ends near 3.4e38. 1e308 still fits a double
    // but is refused as a wait. The last two lines are valid and put gameState back to 0.
    play(g, {
                {"frames -1", "error*"},
                {"frames 1.5", "error*"},
                {"frames 99999999999999999999", "error*"},
                {"frames 1e3", "error*"},
                {"frames +3", "error*"},
                {"wait nan", "error wait SECONDS*"},
                {"wait inf", "error wait SECONDS*"},
                {"wait -inf", "error wait SECONDS*"},
                {"wait 1e308", "error wait SECONDS*"},
                {"wait 1e999", "error wait SECONDS*"},
                {"wait -1", "error wait SECONDS*"},
                {"wait 0x10", "error wait SECONDS*"},
                {"wait", "error wait SECONDS*"},
                {"set GameManager.myScore abc", "error 'abc' is not a whole number in range"},
                {"set GameManager.myScore 2147483648", "error*"},
                {"set GameManager.myScore 1.5", "error*"},
                {"set PlayerManager.layerEnemy abc", "error 'abc' is not a 32-bit layer mask"},
                {"set PlayerManager.layerEnemy 4294967296", "error*"},
                {"set PlayerManager.speedMove 1e39", "error*"},
                {"set PlayerManager.speedMove nan", "error*"},
                {"set GameManager.gameState 3", "error 3 is not a value of the enumeration (0 to 2)"},
                {"set GameManager.gameState -1", "error*"},
                {"set GameManager.gameState 2", "ok"},
                {"set GameManager.gameState 0", "ok"},
            });
    // Not even a number with a usable beginning may advance the game: reading 1.5 or 1e3 as 1
    // would show up here as an extra frame.
    EXPECT_EQ(g.world().time().frameCount, before);
    EXPECT_EQ(g.run("get GameManager.myScore"), "ok 0");
    // A value the store refuses (not valid UTF-8) is an error, not a silent ok.
    EXPECT_EQ(g.run(std::string("store set Bad caf") + char(0xe9)),
              "error the store refused the key or value (not valid UTF-8)");
    // In UTF-8 the byte 0xe9 opens a three-byte sequence and nothing follows it here. The refusal
    // must leave the key absent, not stored with altered text.
    EXPECT_EQ(g.run("store get Bad"), "ok none");
}

// The count depends on the fixture's frame length: 12 frames for 1.5 seconds is 0.125 seconds a
// frame.
TEST(ControlSession, WaitAdvancesThatManySecondsOfFrames) {
    FixtureGame g;
    g.start();
    long before = g.world().time().frameCount;
    // Fatal on failure, since the frame count means nothing after a refused wait.
    ASSERT_EQ(g.run("wait 1.5"), "ok");
    EXPECT_EQ(g.world().time().frameCount - before, 12);
}

FixtureOptions uiScene() {
    FixtureOptions o;
    o.scene = "ui.json";
    return o;
}

// Pressing Plain or Blocker turns its target object off, so active answers 0 after a press that
// worked. The targets of the refused buttons are read before Blocker is clicked; after that click,
// BlockerTarget would be off anyway and could not reveal a stray press.
TEST(ControlSession, ClickPressesOnlyTheButtonAPointerWouldReach) {
    FixtureGame g(uiScene());
    g.start();
    play(g, {
                {"click /Canvas/Plain", "ok"},
                {"active /PlainTarget", "ok 0"},
                {"click /Canvas/Hidden", "error /Canvas/Hidden is covered*"},
                {"click /Canvas/Locked", "error /Canvas/Locked is not interactable"},
                {"click /Canvas/Off", "error /Canvas/Off is not active"},
                {"click /PlainTarget", "error*"},
                {"click /Canvas/Nope", "error no object at path '/Canvas/Nope'"},
                // A refused click changes nothing, not even on the button that covers the target.
                {"active /HiddenTarget", "ok 1"},
                {"active /BlockerTarget", "ok 1"},
                {"active /LockedTarget", "ok 1"},
                {"click /Canvas/Blocker", "ok"},
                {"active /BlockerTarget", "ok 0"},
            });
}

}  // namespace
