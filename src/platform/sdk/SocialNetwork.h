#pragma once
// The social network as the game sees it: initialisation, app activations, login with read
// permissions, graph requests, app events and the share and invitation dialogs. Callbacks run on
// the main loop, later than the call that asked for them, in any order relative to each other.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/Picture.h"

namespace qb {

// The answer to a login or a graph request: an error text, or a map of fields.
struct SocialResult {
    std::optional<std::string> error;
    std::map<std::string, std::string> fields;
};

struct GraphResult : SocialResult {
    std::optional<Picture> image;  // for picture requests that downloaded one
};

enum class HttpMethod { get, post };

// An app event's parameters: name to integer or text.
struct AppEventParameter {
    std::optional<long long> number;
    std::string text;
};
using AppEventParameters = std::map<std::string, AppEventParameter>;

struct FeedShare {
    std::string toId, link, linkName, linkCaption, linkDescription, picture, mediaSource;
};

struct AppRequest {
    std::string message;
    std::vector<std::string> to;
    std::vector<std::string> filters;
    std::vector<std::string> excludeIds;
    std::optional<int> maxRecipients;
    std::string data;
    std::string title;
};

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize(std::function<void()> onReady) = 0;
    // Records an app launch or resume.
    virtual void activateApp() = 0;
    // Also true for a login restored from an earlier run.
    virtual bool isLoggedIn() const = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const SocialResult&)> callback) = 0;
    virtual void graphRequest(const std::string& path, HttpMethod method,
                              std::function<void(const GraphResult&)> callback) = 0;
    // The logged-in user's id from the current access token; empty when nobody is logged in.
    virtual std::string accessTokenUserId() const = 0;
    // The graph endpoint's base address, ending with a slash.
    virtual std::string graphEndpoint() const = 0;
    virtual void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AppEventParameters* parameters) = 0;
    virtual void feedShare(const FeedShare& share, std::function<void(const SocialResult&)> callback) = 0;
    virtual void appRequest(const AppRequest& request, std::function<void(const SocialResult&)> callback) = 0;
};

}  // namespace qb
