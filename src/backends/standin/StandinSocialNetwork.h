#pragma once
// The social network on this machine: a local account in sdk/social-account.json (a login is
// kept there for the next run), graph answers after a short real-time delay each (so the name and
// the picture may come in either order), a generated profile picture, and every app activation and
// app event appended to sdk/social-events.jsonl.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "backends/posix/SafeFileWriter.h"
#include "backends/standin/RecordFile.h"
#include "backends/standin/TimerQueue.h"
#include "platform/core/Ref.h"
#include "platform/random/Random.h"
#include "platform/sdk/SocialNetwork.h"

namespace qb {

class World;
class Log;
class LoginDialog;

// How a login attempt is answered: by the player in a small dialog, or at once.
enum class LoginAnswer { ask, accept, cancel };

class StandinSocialNetwork : public SocialNetwork {
public:
    // An empty folder keeps the account and the records in memory.
    StandinSocialNetwork(World& world, Log& log, const std::filesystem::path& sdkFolder, LoginAnswer answer,
                         uint64_t seed);
    ~StandinSocialNetwork() override;

    bool isInitialized() const override { return initialized_; }
    void initialize(std::function<void()> onReady) override;
    void activateApp() override;
    bool isLoggedIn() const override { return loggedIn_; }
    void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialResult&)> callback) override;
    void graphRequest(const std::string& path, HttpMethod method,
                      std::function<void(const GraphResult&)> callback) override;
    std::string accessTokenUserId() const override { return loggedIn_ ? userId_ : std::string(); }
    std::string graphEndpoint() const override { return "http://localhost/graph/"; }
    void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AppEventParameters* parameters) override;
    void feedShare(const FeedShare& share, std::function<void(const SocialResult&)> callback) override;
    void appRequest(const AppRequest& request, std::function<void(const SocialResult&)> callback) override;

    void pump();
    // Answers the login that waits for the player (true: accepted); false when none waits. With
    // none waiting, sets how the next attempts are answered instead.
    bool answerLogin(bool accept);
    void setLoginAnswer(LoginAnswer answer) { answer_ = answer; }
    bool loginWaiting() const { return static_cast<bool>(pendingLogin_); }
    const RecordFile& records() const { return records_; }
    const std::string& firstName() const { return firstName_; }

    // The account file's fields. parseAccount takes the text of a file, keeping the defaults of
    // absent fields; false for text that is not a JSON object or a field of the wrong type.
    struct Account {
        std::string userId;
        std::string firstName = "Robin";
        bool loggedIn = false;
    };
    static bool parseAccount(const std::string& text, Account& account);
    static std::string accountText(const Account& account);

    // The generated profile picture of an account: a face on a colour of its own.
    static Picture avatarFor(const std::string& userId, int width, int height);

private:
    void finishLogin(bool accepted);
    void saveAccount();
    double now() const;

    World& world_;
    Log& log_;
    std::filesystem::path accountFile_;
    SafeFileWriter writer_;
    RecordFile records_;
    LoginAnswer answer_;
    Random random_;
    TimerQueue timers_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::function<void()>> onReady_;
    bool loggedIn_ = false;
    std::string userId_;
    std::string firstName_ = "Robin";
    std::function<void(const SocialResult&)> pendingLogin_;
    Ref<LoginDialog> dialog_;
};

}  // namespace qb
