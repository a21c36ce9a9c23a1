/*
 * Connects the game to the social network service, which network() looks up afresh on each use and
 * which may be absent; the methods then do nothing or report the player as logged out. Two paths
 * lead to the profile: a session found once initialization is done, and a login through FBlogin.
 * Both end in DealWithFBMenus, whose two requests are answered later by DisplayUsername and
 * DisplayProfilePic, which write to Modules. Callbacks hold a qb::Ref and test it first, because
 * an answer can arrive after the component is gone.
 */
#include "services/FacebookController.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/PictureLibrary.h"
#include "platform/sdk/SdkServices.h"
#include "services/Modules.h"

void FacebookController::describe(qb::TypeBuilder<FacebookController>& t) {
    t.method("IsLogin", &FacebookController::IsLogin);
    t.method("FBlogin", &FacebookController::FBlogin);
    t.method("ShareWithFriends", &FacebookController::ShareWithFriends);
    t.method("InviteFriends", &FacebookController::InviteFriends);
    t.method("LogLevel_achievedEvent", &FacebookController::LogLevel_achievedEvent);
    t.method("LogUnlocked_unitEvent", &FacebookController::LogUnlocked_unitEvent);
    t.method("LogRewarded_shownEvent", &FacebookController::LogRewarded_shownEvent);
}

qb::SocialNetwork* FacebookController::network() { return world().service<qb::SdkServices>().social; }

void FacebookController::onCreate() {
    world().keepAcrossScenes(gameObject());
    if (qb::SocialNetwork* social = network()) {
        if (social->isInitialized()) {
            social->activateApp();
            SetInit();
        } else {
            // A plain this would dangle if the object were destroyed before initialization
            // finishes; the tested reference turns the late callback into a no-op. The network is
            // looked up again inside for the same reason: time has passed.
            qb::Ref<FacebookController> self(this);
            social->initialize([self] {
                if (!self) return;
                if (qb::SocialNetwork* s = self->network()) s->activateApp();
                self->SetInit();
            });
        }
    }
    // Set outside the network check, so other code finds a controller even when there is no social
    // network, and possibly before initialization has finished.
    Modules::myFBController = this;
}

void FacebookController::onDestroy() {
    // A newer copy may have taken the pointer over; destroying an older one must leave it in
    // place.
    if (Modules::myFBController == this) Modules::myFBController = nullptr;
}

void FacebookController::onApplicationPause(bool paused) {
    // Only the resume counts. It reports the activation but does not fetch the profile again.
    if (paused) return;
    qb::SocialNetwork* social = network();
    if (!social) return;
    if (social->isInitialized()) {
        social->activateApp();
    } else {
        qb::Ref<FacebookController> self(this);
        social->initialize([self] {
            if (self)
                if (qb::SocialNetwork* s = self->network()) s->activateApp();
        });
    }
}

void FacebookController::SetInit() {
    qb::SocialNetwork* social = network();
    // A session that is already open gets its profile without a new login; a missing network
    // counts as logged out.
    DealWithFBMenus(social && social->isLoggedIn());
}

bool FacebookController::IsLogin() {
    qb::SocialNetwork* social = network();
    return social && social->isLoggedIn();
}

void FacebookController::FBlogin() {
    qb::SocialNetwork* social = network();
    if (!social || social->isLoggedIn()) return;
    qb::Ref<FacebookController> self(this);
    social->logInWithReadPermissions({"public_profile", "email"}, [self](const qb::SocialResult& result) {
        if (self) self->LoginReadCallback(result);
    });
}

void FacebookController::LoginReadCallback(const qb::SocialResult& result) {
    if (result.error) {
        world().log().print(*result.error);
        return;
    }
    // An answer without an error is not taken as proof of a login: the network itself is asked for
    // the state, and only a real session goes on to the profile requests.
    bool in = IsLogin();
    world().log().print(in ? "FB is logged in" : "FB is not logged in");
    DealWithFBMenus(in);
}

void FacebookController::DealWithFBMenus(bool isLoggedIn) {
    if (!isLoggedIn) return;
    qb::SocialNetwork* social = network();
    if (!social) return;
    qb::Ref<FacebookController> self(this);
    // The two requests are independent, so the code must not rely on the name arriving before the
    // picture or on both arriving.
    social->graphRequest("/me?fields=first_name", qb::HttpMethod::get, [self](const qb::GraphResult& result) {
        if (self) self->DisplayUsername(result);
    });
    social->graphRequest("/me/picture?type=square&height=128&width=128", qb::HttpMethod::get,
                         [self](const qb::GraphResult& result) {
                             if (self) self->DisplayProfilePic(result);
                         });
    // Taken from the session at once, without waiting for either answer, so the id can be set
    // while name and avatar are still empty.
    Modules::myFBId = social->accessTokenUserId();
}

void FacebookController::DisplayUsername(const qb::SocialResult& result) {
    if (result.error) {
        world().log().print(*result.error);
        return;
    }
    auto it = result.fields.find("first_name");
    // An answer lacking the field empties the name, whereas an error above leaves the earlier name
    // standing.
    Modules::myFBName = it == result.fields.end() ? std::string() : it->second;
}

qb::Picture FacebookController::cutAvatar(const qb::Picture& image) {
    qb::Picture cut;
    cut.width = std::min(image.width, kAvatarSize);
    cut.height = std::min(image.height, kAvatarSize);
    cut.rgba.resize(static_cast<size_t>(cut.width) * cut.height * 4);
    // Rows are stored top first and the origin is the bottom-left corner: the cut takes the
    // bottom rows of the picture.
    int firstRow = image.height - cut.height;
    // Source rows are image.width pixels apart and target rows cut.width, at four bytes a pixel. A
    // 200 x 150 picture gives a 128 x 128 cut with firstRow 22: rows 22 to 149 are copied, the
    // first 128 pixels of each. A 100 x 90 picture is copied whole, with firstRow 0.
    for (int y = 0; y < cut.height; ++y) {
        const std::uint8_t* from = &image.rgba[(static_cast<size_t>(firstRow + y) * image.width) * 4];
        std::copy(from, from + static_cast<size_t>(cut.width) * 4, &cut.rgba[static_cast<size_t>(y) * cut.width * 4]);
    }
    return cut;
}

void FacebookController::DisplayProfilePic(const qb::GraphResult& result) {
    // Without a usable picture the earlier avatar and link both stay as they were; the check also
    // keeps cutAvatar from indexing an invalid picture.
    if (!result.image || !result.image->valid()) return;
    Modules::myFBAvatar.name = world().service<qb::PictureLibrary>().add("avatar", cutAvatar(*result.image));
    qb::SocialNetwork* social = network();
    // With no network both parts are empty and the link is reduced to its path and query.
    std::string id = social ? social->accessTokenUserId() : std::string();
    std::string endpoint = social ? social->graphEndpoint() : std::string();
    Modules::myFBAvatarLink = endpoint + id + "/picture?g&width=128&height=128";
    world().log().print(Modules::myFBAvatarLink);
}

void FacebookController::ShareWithFriends() {
    // The null argument means no callback: nothing here learns whether the player shared.
    if (qb::SocialNetwork* social = network()) social->feedShare({"", "", "Name", "CAP", "DES", "", ""}, nullptr);
}

void FacebookController::InviteFriends() {
    qb::SocialNetwork* social = network();
    if (!social) return;
    qb::AppRequest request;
    request.message = "This game is awesome, join me. now.";
    request.title = "Invite your friends to join you";
    social->appRequest(request, nullptr);
}

void FacebookController::LogLevel_achievedEvent(int level) {
    qb::SocialNetwork* social = network();
    if (!social) return;
    qb::AppEventParameters parameters;
    // The level travels as a numeric parameter of the event; the event's own value stays unset.
    parameters["level"].number = level;
    social->logAppEvent("level_achieved", std::nullopt, &parameters);
}

void FacebookController::LogUnlocked_unitEvent() {
    if (qb::SocialNetwork* social = network()) social->logAppEvent("unlocked_unit", std::nullopt, nullptr);
}

void FacebookController::LogRewarded_shownEvent() {
    if (qb::SocialNetwork* social = network()) social->logAppEvent("rewarded_shown", std::nullopt, nullptr);
}
