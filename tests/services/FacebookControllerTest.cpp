// The social-network connector against a scripted social network whose answers the test hands
// over one by one, in the order it chooses; and once against the local stand-in, through the game.
#include <gtest/gtest.h>

#include "platform/render/PictureLibrary.h"
#include "platform/sdk/SdkServices.h"
#include "platform/ui/Widgets.h"
#include "services/FacebookController.h"
#include "services/Modules.h"
#include "support/FixtureGame.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

// Calls are recorded and left unanswered. A test sets the flags itself, then delivers callbacks
// through ready(), answer() or by taking loginCallback, so it can check the state between any two
// answers.
class ScriptedSocial : public SocialNetwork {
public:
    bool initialized = false;
    bool loggedIn = false;
    std::string userId = "4242";
    // Every callback asked for until the initialisation is done, as the real network keeps them.
    std::vector<std::function<void()>> onReady;
    // Holds the latest attempt's callback only; another login overwrites it. Running it does not
    // touch loggedIn, which the test sets separately.
    std::function<void(const SocialResult&)> loginCallback;
    // Requests in the order they were asked for. An answered entry stays with an empty callback,
    // so the size counts the requests made so far, not those still open.
    std::vector<std::pair<std::string, std::function<void(const GraphResult&)>>> graph;
    int activations = 0, logins = 0;
    std::vector<std::string> events;

    bool isInitialized() const override { return initialized; }
    // Keeps the callback even when initialized is already true. A test that sets the flag before
    // start() therefore sees an activation only if the controller checks isInitialized() and does
    // not wait for this callback.
    void initialize(std::function<void()> ready) override { onReady.push_back(std::move(ready)); }
    void activateApp() override { ++activations; }
    bool isLoggedIn() const override { return loggedIn; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialResult&)> callback) override {
        EXPECT_EQ(permissions, (std::vector<std::string>{"public_profile", "email"}));
        ++logins;
        loginCallback = std::move(callback);
    }
    void graphRequest(const std::string& path, HttpMethod method,
                      std::function<void(const GraphResult&)> callback) override {
        EXPECT_EQ(method, HttpMethod::get);
        graph.emplace_back(path, std::move(callback));
    }
    std::string accessTokenUserId() const override { return loggedIn ? userId : ""; }
    std::string graphEndpoint() const override { return "https://graph.example/"; }
    // Flattens an event to one string for comparison: the name alone without parameters, or the
    // name, a plus sign and the level, as in "level_achieved+7". An event with parameters must
    // carry "level".
    void logAppEvent(const std::string& name, std::optional<float> value, const AppEventParameters* p) override {
        EXPECT_FALSE(value);
        events.push_back(name + (p ? "+" + std::to_string(*p->at("level").number) : ""));
    }
    void feedShare(const FeedShare&, std::function<void(const SocialResult&)>) override {}
    void appRequest(const AppRequest&, std::function<void(const SocialResult&)>) override {}

    void ready() {
        // Set before the callbacks run, so that one asking isInitialized() gets true.
        initialized = true;
        // The list is taken out first: a callback that calls initialize() again then appends to
        // onReady without disturbing the loop over the waiting ones.
        auto waiting = std::move(onReady);
        // A moved-from vector has unspecified content, so it is emptied explicitly.
        onReady.clear();
        for (auto& r : waiting) r();
    }
    // Answers the oldest open request whose path begins with pathStart. "/me?" picks
    // "/me?fields=first_name" but not "/me/picture?type=square...", so the two profile requests
    // can be answered in either order. With no match the test fails.
    void answer(const std::string& pathStart, const GraphResult& result) {
        for (auto& [path, callback] : graph)
            if (path.rfind(pathStart, 0) == 0 && callback) {
                // The callback is moved out and its entry emptied before the call, because it may
                // send a new request and so reallocate graph, leaving these references dangling.
                // Returning straight after the call keeps the loop from going on over a changed
                // vector.
                auto c = std::move(callback);
                callback = nullptr;
                c(result);
                return;
            }
        ADD_FAILURE() << "no request for " << pathStart;
    }
};

Picture solid(int w, int h) {
    // Four bytes a pixel, each 200, alpha included. Widening to size_t before multiplying keeps
    // the product out of int range limits.
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 200)};
    return p;
}

class FacebookControllerTest : public ::testing::Test {
protected:
    // Installed before start() loads the scene, so the connector already meets the scripted
    // network when it is created.
    FacebookControllerTest() { g.world().service<SdkServices>().social = &social; }
    // Starts the scene with the connector on it.
    void start() { g.start(); }
    // Dereferences the global the connector registers itself in, so it may be called only after
    // start().
    FacebookController& controller() { return *Modules::myFBController; }
    FixtureGame g{[] {
        FixtureOptions o;
        o.scene = "services.json";
        return o;
    }()};
    ScriptedSocial social;
};

struct AnswerOrder {
    const char* name;
    bool pictureFirst;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// in place of its raw bytes.
void PrintTo(const AnswerOrder& c, std::ostream* os) { *os << c.name; }

class RestoredLogin : public FacebookControllerTest, public ::testing::WithParamInterface<AnswerOrder> {};

TEST_P(RestoredLogin, FetchesTheProfileWithoutAClickAndTakesTheAnswersInEitherOrder) {
    social.loggedIn = true;
    start();
    ASSERT_EQ(social.onReady.size(), 1u) << "initialisation started at creation";
    EXPECT_EQ(Modules::myFBController, &controller());
    social.ready();
    EXPECT_EQ(social.activations, 1);
    ASSERT_EQ(social.graph.size(), 2u);
    EXPECT_EQ(social.graph[0].first, "/me?fields=first_name");
    EXPECT_EQ(social.graph[1].first, "/me/picture?type=square&height=128&width=128");
    // No answer has been given yet, so the id comes from the access token and not from a graph
    // request.
    EXPECT_EQ(Modules::myFBId, "4242") << "set as soon as the requests are out";
    EXPECT_EQ(Modules::myFBName, "");
    EXPECT_TRUE(Modules::myFBAvatar.name.empty());

    GraphResult name;
    name.fields["first_name"] = "Ada";
    GraphResult picture;
    picture.image = solid(128, 128);
    // Each branch checks, after the first answer, that the other value is still empty: neither
    // answer may wait for or fill in the other.
    if (GetParam().pictureFirst) {
        social.answer("/me/picture", picture);
        EXPECT_EQ(Modules::myFBName, "");
        social.answer("/me?", name);
    } else {
        social.answer("/me?", name);
        EXPECT_TRUE(Modules::myFBAvatar.name.empty());
        social.answer("/me/picture", picture);
    }
    EXPECT_EQ(Modules::myFBName, "Ada");
    // The avatar global holds only a name; the pixels have to be found under that name in the
    // picture library.
    const Picture* avatar = g.world().service<PictureLibrary>().find(Modules::myFBAvatar.name);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->width, 128);
    EXPECT_EQ(avatar->height, 128);
    EXPECT_EQ(Modules::myFBAvatarLink, "https://graph.example/4242/picture?g&width=128&height=128");
    EXPECT_NE(g.run("log").find(Modules::myFBAvatarLink), std::string::npos);

    // The game controller's poll shows the picture in place of the login button.
    g.wait(1.25);
    EXPECT_EQ(g.run("active /Canvas/FacebookAvatar"), "ok 1");
    EXPECT_EQ(g.run("active /Canvas/FacebookLogin"), "ok 0");
    EXPECT_EQ(g.get<Image>("/Canvas/FacebookAvatar").sprite.name, Modules::myFBAvatar.name);

    controller().FBlogin();
    EXPECT_EQ(social.logins, 0) << "already logged in: nothing sent";
    EXPECT_EQ(social.graph.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Orders, RestoredLogin,
                         ::testing::Values(AnswerOrder{"NameFirst", false}, AnswerOrder{"PictureFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// accepted becomes the network's login state, and error goes into the result handed to the
// callback. The remaining fields are what the test expects to find in the log and in the number of
// graph requests.
struct LoginCase {
    const char* name;
    std::optional<std::string> error;
    bool accepted;
    const char* logLine;
    size_t requests;
};
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class LoginAttempt : public FacebookControllerTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginAttempt, LogsTheOutcomeAndFetchesOnlyWhenLoggedIn) {
    const LoginCase& c = GetParam();
    social.initialized = true;
    start();
    EXPECT_EQ(social.activations, 1);
    // Reads off the lines logged so far, so the later log command returns only what the attempt
    // adds.
    g.run("log");
    g.run("call GameManager.FacebookLogin");
    ASSERT_EQ(social.logins, 1);
    // Must be set before the callback runs. The accepted and cancelled cases hand over identical
    // results without an error, so isLoggedIn() is all the controller can tell them apart by.
    social.loggedIn = c.accepted;
    SocialResult result;
    result.error = c.error;
    // Moved out first, so that a new login made from within the callback could not overwrite the
    // function while it runs.
    auto callback = std::move(social.loginCallback);
    callback(result);
    EXPECT_NE(g.run("log").find(c.logLine), std::string::npos);
    EXPECT_EQ(social.graph.size(), c.requests);
    EXPECT_EQ(Modules::myFBId, c.accepted && !c.error ? "4242" : "");
    g.wait(1.25);
    EXPECT_EQ(g.run("active /Canvas/FacebookLogin"), c.accepted && !c.error ? "ok 0" : "ok 1");
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoginAttempt,
                         ::testing::Values(LoginCase{"Accepted", std::nullopt, true, "FB is logged in", 2},
                                           LoginCase{"Cancelled", std::nullopt, false, "FB is not logged in", 0},
                                           LoginCase{"Failed", std::string("network down"), false, "network down", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookControllerTest, FailedNameAnswerKeepsTheNameAndPictureWithoutImageChangesNothing) {
    social.initialized = true;
    social.loggedIn = true;
    start();
    GraphResult failed;
    failed.error = "timeout";
    social.answer("/me?", failed);
    // This result has neither an error nor an image, so a missing image alone must leave both the
    // avatar and its link empty.
    social.answer("/me/picture", GraphResult{});
    EXPECT_EQ(Modules::myFBName, "");
    EXPECT_TRUE(Modules::myFBAvatar.name.empty());
    EXPECT_TRUE(Modules::myFBAvatarLink.empty());
    EXPECT_EQ(Modules::myFBId, "4242");
    EXPECT_NE(g.run("log").find("timeout"), std::string::npos);
}

TEST_F(FacebookControllerTest, AppEventsGoToTheSocialNetwork) {
    social.initialized = true;
    start();
    controller().LogRewarded_shownEvent();
    controller().LogLevel_achievedEvent(7);
    controller().LogUnlocked_unitEvent();
    EXPECT_EQ(social.events, (std::vector<std::string>{"rewarded_shown", "level_achieved+7", "unlocked_unit"}));
}

TEST_F(FacebookControllerTest, ResumeActivatesOnceAndPauseSendsNothing) {
    social.initialized = true;
    start();
    // Taken after start(), which already activated once, so the checks below measure only what
    // pause and resume add.
    int before = social.activations;
    g.run("pause");
    EXPECT_EQ(social.activations, before);
    g.run("resume");
    EXPECT_EQ(social.activations, before + 1);
}

// Both callbacks wait for the one initialisation: the creation's activates and fetches the profile,
// the resume's only activates.
TEST_F(FacebookControllerTest, ResumeBeforeInitialisationAddsOnlyAnActivation) {
    social.loggedIn = true;
    start();
    g.run("resume");
    ASSERT_EQ(social.onReady.size(), 2u);
    social.ready();
    EXPECT_EQ(social.activations, 2);
    ASSERT_EQ(social.graph.size(), 2u) << "one profile fetch, the creation's";
    EXPECT_EQ(social.graph[0].first, "/me?fields=first_name");
    EXPECT_EQ(social.graph[1].first, "/me/picture?type=square&height=128&width=128");
}

// The id is known as soon as the requests are out, the picture later: the game controller's poll
// goes on until the picture is there, and then shows it.
TEST_F(FacebookControllerTest, ThePollWaitsForThePictureNotJustTheId) {
    social.loggedIn = true;
    start();
    social.ready();
    GraphResult name;
    name.fields["first_name"] = "Ada";
    social.answer("/me?", name);
    g.wait(1.25);
    ASSERT_EQ(g.run("active /Canvas/FacebookAvatar"), "ok 1") << "the id alone switches the login button off";
    // The avatar object is already active but has no sprite, which is the state a poll stopping at
    // the id would leave for good.
    EXPECT_TRUE(g.get<Image>("/Canvas/FacebookAvatar").sprite.name.empty());
    GraphResult picture;
    picture.image = solid(128, 128);
    social.answer("/me/picture", picture);
    ASSERT_FALSE(Modules::myFBAvatar.name.empty());
    // The picture reaches the screen only if the poll is still running after the earlier wait.
    g.wait(1.25);
    EXPECT_EQ(g.get<Image>("/Canvas/FacebookAvatar").sprite.name, Modules::myFBAvatar.name);
}

struct CutCase {
    const char* name;
    int width, height;
    int cutWidth, cutHeight;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class AvatarCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(AvatarCut, TakesTheSquareAtTheOriginOrWhatThePictureHas) {
    const CutCase& c = GetParam();
    Picture image = solid(c.width, c.height);
    // Mark the bottom-left pixel, the origin of the cut.
    image.rgba[(static_cast<size_t>(c.height - 1) * c.width) * 4] = 7;
    Picture cut = FacebookController::cutAvatar(image);
    EXPECT_EQ(cut.width, c.cutWidth);
    EXPECT_EQ(cut.height, c.cutHeight);
    ASSERT_TRUE(cut.valid());
    // The other bytes are 200, so a cut taken from the top or from the middle would show 200 here.
    EXPECT_EQ(cut.rgba[(static_cast<size_t>(cut.height - 1) * cut.width) * 4], 7);
}

// Each side is limited to 128 on its own: 20 by 300 gives 20 by 128, neither scaled nor padded to
// a square.
INSTANTIATE_TEST_SUITE_P(Sizes, AvatarCut,
                         ::testing::Values(CutCase{"Exact", 128, 128, 128, 128}, CutCase{"Smaller", 50, 40, 50, 40},
                                           CutCase{"Narrow", 20, 300, 20, 128}, CutCase{"Larger", 256, 200, 128, 128}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FacebookControllerStandin, LoginThroughTheGameShowsTheGeneratedAvatarAndIsRestoredNextRun) {
    TempFolder data;
    std::string avatar;
    {
        FixtureOptions o;
        o.scene = "services.json";
        o.dataDir = data.path();
        FixtureGame g(o);
        g.start();
        g.wait(1);
        EXPECT_EQ(g.run("active /Canvas/FacebookLogin"), "ok 1");
        EXPECT_EQ(g.run("click /Canvas/FacebookLogin"), "ok");
        g.wait(3);
        EXPECT_EQ(g.run("active /Canvas/FacebookAvatar"), "ok 1");
        avatar = g.get<Image>("/Canvas/FacebookAvatar").sprite.name;
        const Picture* picture = g.world().service<PictureLibrary>().find(avatar);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 128);
    }
    FixtureOptions o;
    o.scene = "services.json";
    o.dataDir = data.path();
    FixtureGame g(o);
    g.start();
    g.wait(3);
    EXPECT_EQ(g.run("active /Canvas/FacebookAvatar"), "ok 1") << "the login was kept";
    EXPECT_FALSE(Modules::myFBName.empty());
    // The file collects both runs, hence two activations in the count below.
    auto records = RecordFile::read(data.path() / "sdk" / "social-events.jsonl");
    int activations = 0;
    for (const auto& r : records) activations += r.value("kind", "") == "activate";
    EXPECT_EQ(activations, 2) << "one per launch";
}

TEST(FacebookControllerStandin, CancelledLoginKeepsTheButton) {
    FixtureOptions o;
    o.scene = "services.json";
    // The login now opens a dialog and waits for an answer, whereas the test above gets its login
    // without one.
    o.services.login = LoginAnswer::ask;
    FixtureGame g(o);
    g.start();
    g.wait(1);
    g.run("click /Canvas/FacebookLogin");
    // The dialog is looked for after a frame has run, not straight after the click.
    g.frame();
    EXPECT_EQ(g.run("active /LoginDialog"), "ok 1");
    EXPECT_EQ(g.run("click /LoginDialog/Panel/ButCancel"), "ok");
    g.wait(2);
    EXPECT_EQ(g.run("active /Canvas/FacebookLogin"), "ok 1");
    EXPECT_EQ(Modules::myFBId, "");
    EXPECT_NE(g.run("log").find("FB is not logged in"), std::string::npos);
    // The protocol answers the next attempt instead of the dialog.
    g.run("click /Canvas/FacebookLogin");
    g.frame();
    // Accepted while the second dialog is open, which also shows that a cancelled attempt does not
    // block the next.
    EXPECT_EQ(g.run("login accept"), "ok answered");
    g.wait(2);
    EXPECT_EQ(g.run("active /Canvas/FacebookAvatar"), "ok 1");
}

}  // namespace
}  // namespace qb::test
