// The social stand-in: answers that come on a later frame after their own delays (so two graph
// answers may come in either order), logins answered at once or by the player, the account file
// kept for the next start through the crash-safe writer (which never follows a link left under its
// temporary name), and every app event appended to the records file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/standin/StandinSocialNetwork.h"
#include "main/GameHost.h"
#include "support/FileBytes.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

// Runs the social service in two ways: inside a full GameHost, for the account file and the links
// around it, and alone on a fixture game's world, where SocialStandin steps frames and pumps the
// service so that delayed answers arrive. Requests note their answers through callbacks, and the
// tests look both straight after the call and after enough frames have passed. What is kept
// between runs is tested by building a second instance over the same folder. The account parser is
// also tested directly, without a service.
const fs::path kAssets = fs::path(QB_TEST_SCENES_DIR) / "host";

// Uses the dialog answer so that no frame has to run: answerLogin(true) completes the login and
// writes the account file inside the call, and the test that follows relies on that.
void logIn(quillbrook::GameHost& host) {
    host.services().social().setLoginAnswer(LoginAnswer::ask);
    host.services().social().logInWithReadPermissions({"public_profile"}, [](const SocialResult&) {});
    ASSERT_TRUE(host.services().social().answerLogin(true));
}

TEST(StandinSocialNetwork, ALoginIsKeptWithoutFollowingALinkLeftByAnotherProgram) {
    TempFolder temp;
    const fs::path data = temp.path();
    fs::create_directories(data / "sdk");
    // Names a crash or another program may leave: the temporary file as a link to the profile.
    fs::create_symlink("../settings.json", data / "sdk/social-account.json.new");
    {
        quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
        host.store().setInt("coins", 7);
        // The save puts settings.json on disk, which gives the planted link a real target that a
        // careless write would damage.
        ASSERT_TRUE(host.store().save());
        // The link was a leftover, removed at the start.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data / "sdk/social-account.json.new")));
        // Planted again because the start removed the first one; this time the account writer
        // itself meets the link. The target is relative to `sdk`, so it leads to the profile in
        // the data folder.
        fs::create_symlink("../settings.json", data / "sdk/social-account.json.new");
        // Taken after the save and before the login, so a write through the link would show up as
        // a difference.
        const std::string profile = qb::test::fileBytes(data / "settings.json");
        logIn(host);
        EXPECT_EQ(qb::test::fileBytes(data / "settings.json"), profile);
        // Asks about the name itself without following it, so an account file that had become a
        // link would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "sdk/social-account.json")));
    }
    quillbrook::GameHost again(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
    EXPECT_TRUE(again.services().social().isLoggedIn());
    EXPECT_EQ(again.store().getInt("coins", 0), 7);
}

// A stand-in of its own on a fixture game's world, pumped after each frame as the services are.
class SocialStandin {
public:
    // With the default empty folder a test plants no account; the tests that look at files pass a
    // folder of their own. The seed fixes the delays, so a run can be repeated.
    explicit SocialStandin(const fs::path& folder = {}, LoginAnswer answer = LoginAnswer::accept, uint64_t seed = 1)
        : social(g.world(), g.host().log(), folder, answer, seed) {}
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The frame comes first because it moves the world's time on; the pump then delivers
            // the answers that have fallen due.
            g.frame();
            social.pump();
        }
    }
    // Counts in frames of 0.125 seconds, and adding 0.5 rounds to the nearest: 0.25 gives 2
    // frames, 0.5 gives 4 and 1 gives 8.
    void wait(double seconds) { step(static_cast<int>(seconds / 0.125 + 0.5)); }
    // Logs in only when the service was set to accept. With `ask` nobody would answer, and the
    // wait would end with the login still open.
    void logIn() {
        social.logInWithReadPermissions({"public_profile"}, [](const SocialResult&) {});
        wait(0.5);
    }

    // Must stay declared before `social`, whose constructor takes the world and the log from it.
    // Members are built in this order and destroyed in reverse.
    FixtureGame g;
    StandinSocialNetwork social;
};

TEST(StandinSocialNetwork, EveryoneWaitingForTheStartIsToldOnceOnALaterFrame) {
    SocialStandin s;
    int first = 0, second = 0;
    s.social.initialize([&] { ++first; });
    s.social.initialize([&] { ++second; });
    EXPECT_FALSE(s.social.isInitialized());
    EXPECT_EQ(first + second, 0);
    s.wait(0.25);
    EXPECT_TRUE(s.social.isInitialized());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // Eight more frames show that a callback is dropped once it has been told, and not called
    // again on later pumps.
    s.wait(1);
    EXPECT_EQ(first, 1);
}

TEST(StandinSocialNetwork, ALoginIsAnsweredTheWayItIsSetUpAndNeverInsideTheCall) {
    struct Case {
        LoginAnswer answer;
        // For `ask`: the player's answer in the dialog.
        bool player;
        bool loggedIn;
    };
    const Case cases[] = {
        {LoginAnswer::accept, false, true},
        {LoginAnswer::cancel, false, false},
        {LoginAnswer::ask, true, true},
        {LoginAnswer::ask, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.answer) << (c.player ? " accepted" : ""));
        SocialStandin s({}, c.answer);
        std::vector<SocialResult> answers, busy;
        s.social.logInWithReadPermissions({"public_profile"}, [&](const SocialResult& r) { answers.push_back(r); });
        // Made while the first login is still open, so it is refused. The refusal also arrives
        // through its callback on a later frame, and leaves the first login to finish.
        s.social.logInWithReadPermissions({"public_profile"}, [&](const SocialResult& r) { busy.push_back(r); });
        EXPECT_TRUE(answers.empty());
        s.step();
        ASSERT_EQ(busy.size(), 1u);
        EXPECT_EQ(busy[0].error.value_or(""), "a login is already in progress");
        if (c.answer == LoginAnswer::ask) {
            // Forty frames with no answer: a login left to the player does not time out.
            s.wait(5);
            EXPECT_TRUE(answers.empty()) << "the dialog waits for the player";
            EXPECT_TRUE(s.social.loginWaiting());
            EXPECT_TRUE(s.social.answerLogin(c.player));
        }
        s.wait(0.5);
        ASSERT_EQ(answers.size(), 1u);
        // Cancelling comes back as a field of the result, not as an error.
        EXPECT_EQ(answers[0].fields.count("cancelled"), c.loggedIn ? 0u : 1u);
        EXPECT_EQ(s.social.isLoggedIn(), c.loggedIn);
        EXPECT_EQ(s.social.accessTokenUserId().empty(), !c.loggedIn);
        EXPECT_FALSE(s.social.loginWaiting());
        // With no login waiting, an answer sets how the next one is answered.
        EXPECT_FALSE(s.social.answerLogin(!c.loggedIn));
    }
}

TEST(StandinSocialNetwork, GraphAnswersComeInEitherOrderWithWhatWasAskedFor) {
    std::set<std::string> orders;
    // Only the seed differs between the rounds. Twelve of them are enough for both orders to turn
    // up, which the set's size checks after the loop.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SocialStandin s({}, LoginAnswer::accept, seed);
        s.logIn();
        std::string order;
        GraphResult me, picture;
        s.social.graphRequest("/me", HttpMethod::get, [&](const GraphResult& r) { me = r, order += "name "; });
        s.social.graphRequest("/me/picture?type=square&width=64&height=32", HttpMethod::get,
                              [&](const GraphResult& r) { picture = r, order += "picture "; });
        s.wait(1);
        // "name picture " and "picture name " both have 13 characters, so the length shows that
        // each answer came once without fixing their order.
        ASSERT_EQ(order.size(), std::string("name picture ").size()) << "both answered within a second";
        orders.insert(order);
        EXPECT_EQ(me.fields["id"], s.social.accessTokenUserId());
        EXPECT_EQ(me.fields["first_name"], "Robin");
        ASSERT_TRUE(picture.image);
        EXPECT_EQ(picture.image->width, 64);
        EXPECT_EQ(picture.image->height, 32);
    }
    EXPECT_EQ(orders.size(), 2u) << "the name and the picture in both orders over the seeds";

    struct Case {
        const char* path;
        bool logIn;
        const char* error;
        int width;
    };
    // An empty error means success, and a width of 0 means no picture. A width of 99999 is cut to
    // 512, while one that is not a number, or is left out, gives 128.
    const Case cases[] = {
        {"/me", false, "nobody is logged in", 0},
        {"/me/friends", true, "unknown graph path /me/friends", 0},
        {"/me/picture?width=99999&height=1", true, "", 512},
        {"/me/picture?width=lots", true, "", 128},
        {"/me/picture", true, "", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SocialStandin s;
        if (c.logIn) s.logIn();
        GraphResult result;
        // A result that has not been filled in carries no error and would look like success, so
        // the answer's arrival is noted separately.
        bool answered = false;
        s.social.graphRequest(c.path, HttpMethod::get, [&](const GraphResult& r) { result = r, answered = true; });
        s.wait(1);
        ASSERT_TRUE(answered);
        EXPECT_EQ(result.error.value_or(""), c.error);
        EXPECT_EQ(result.image ? result.image->width : 0, c.width);
    }
}

TEST(StandinSocialNetwork, TheAccountAndEveryEventAreInTheirFilesForTheNextStart) {
    TempFolder temp;
    std::string user;
    {
        SocialStandin s(temp.path());
        s.logIn();
        user = s.social.accessTokenUserId();
        ASSERT_FALSE(user.empty());
        s.social.activateApp();
        AppEventParameters parameters;
        // A parameter holds a number or a text. The records below show the first written as 4.0
        // and the second as a string.
        parameters["level"].number = 4;
        parameters["hero"].text = "archer";
        s.social.logAppEvent("level_won", 250.0f, &parameters);
        FeedShare share;
        share.linkName = "Quillbrook";
        share.linkCaption = "a caption";
        // No callback is given and no frame runs after these calls, yet the records must be in the
        // file.
        s.social.feedShare(share, nullptr);
        AppRequest invite;
        invite.title = "Join";
        invite.message = "come and play";
        s.social.appRequest(invite, nullptr);
    }
    // Set to cancel, so being logged in can only come from the account file and not from a new
    // login.
    SocialStandin again(temp.path(), LoginAnswer::cancel);
    EXPECT_TRUE(again.social.isLoggedIn());
    EXPECT_EQ(again.social.accessTokenUserId(), user);

    std::vector<nlohmann::json> records = RecordFile::read(temp.path() / "social-events.jsonl");
    // Four calls give four records in the order of the calls; the login before them adds none.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], nlohmann::json({{"kind", "activate"}}));
    EXPECT_EQ(records[1]["name"], "level_won");
    EXPECT_EQ(records[1]["valueToSum"], 250.0);
    EXPECT_EQ(records[1]["parameters"], nlohmann::json({{"level", 4.0}, {"hero", "archer"}}));
    EXPECT_EQ(records[2]["kind"], "share");
    EXPECT_EQ(records[2]["linkName"], "Quillbrook");
    EXPECT_EQ(records[3]["kind"], "invite");
    EXPECT_EQ(records[3]["message"], "come and play");
}

TEST(StandinSocialNetwork, AnAccountFileIsReadOnlyWhenEveryFieldHasItsType) {
    struct Case {
        const char* text;
        bool read;
        const char* userId;
        const char* firstName;
        bool loggedIn;
    };
    // A missing field takes its default, "Robin" or logged out, but a field of the wrong type
    // refuses the whole text. In the refused rows the last three columns are not compared.
    const Case cases[] = {
        {R"({"userId": "12", "firstName": "Ada", "loggedIn": true})", true, "12", "Ada", true},
        {R"({"userId": "12"})", true, "12", "Robin", false},
        {R"({"loggedIn": true})", true, "", "Robin", false},  // logged in needs somebody
        {R"({"userId": 12, "loggedIn": true})", false, "", "Robin", false},
        {R"({"userId": "12", "loggedIn": "yes"})", false, "", "Robin", false},
        {R"({"firstName": null})", false, "", "Robin", false},
        {R"(["12"])", false, "", "Robin", false},
        {"", false, "", "Robin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StandinSocialNetwork::Account account;
        EXPECT_EQ(StandinSocialNetwork::parseAccount(c.text, account), c.read);
        if (!c.read) continue;
        EXPECT_EQ(account.userId, c.userId);
        EXPECT_EQ(account.firstName, c.firstName);
        EXPECT_EQ(account.loggedIn, c.loggedIn);
        // What is written reads back the same.
        StandinSocialNetwork::Account back;
        // For {"loggedIn": true} the first parse gives no user and logged out, and that corrected
        // state is what must be written and read back.
        ASSERT_TRUE(StandinSocialNetwork::parseAccount(StandinSocialNetwork::accountText(account), back));
        EXPECT_EQ(back.userId, account.userId);
        EXPECT_EQ(back.loggedIn, account.loggedIn);
    }
}

}  // namespace
}  // namespace qb::test
