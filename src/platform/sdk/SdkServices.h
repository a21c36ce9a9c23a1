#pragma once
// The outside services the game talks to (advertising, social network, attribution, local
// notifications), reached through the world. The host installs a backend for each: local stand-ins
// on this machine, the real services on a phone. A pointer stays null only in tests that need none.
namespace qb {

class Advertising;
class SocialNetwork;
class Attribution;
class LocalNotifications;

struct SdkServices {
    Advertising* advertising = nullptr;
    SocialNetwork* social = nullptr;
    Attribution* attribution = nullptr;
    LocalNotifications* notifications = nullptr;
};

}  // namespace qb
