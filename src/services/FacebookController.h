#pragma once
// The social-network connector: reports every launch and resume, logs the player in with read
// permissions and, once someone is logged in, fetches the first name and a 128 x 128 profile
// picture into Modules. Also sends the game's named app events. Every copy survives scene loads;
// the last one created is the one in Modules.myFBController.
#include "platform/core/TypeBuilder.h"
#include "platform/sdk/SocialNetwork.h"

class FacebookController : public qb::Component {
    QB_COMPONENT(FacebookController)
public:
    static constexpr int kAvatarSize = 128;

    static void describe(qb::TypeBuilder<FacebookController>& t);

    void onCreate() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    bool IsLogin();
    void FBlogin();
    void ShareWithFriends();
    void InviteFriends();
    void LogLevel_achievedEvent(int level);
    void LogUnlocked_unitEvent();
    void LogRewarded_shownEvent();

    // The answers of the social network (public so that tests can hand them over directly).
    void LoginReadCallback(const qb::SocialResult& result);
    void DisplayUsername(const qb::SocialResult& result);
    void DisplayProfilePic(const qb::GraphResult& result);

    // The part of a picture that the avatar is cut from: the square of kAvatarSize at the origin
    // (bottom left), or as much of it as the picture has.
    static qb::Picture cutAvatar(const qb::Picture& image);

private:
    void SetInit();
    void DealWithFBMenus(bool isLoggedIn);
    qb::SocialNetwork* network();
};
