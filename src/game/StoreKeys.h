#pragma once
// Every key the game keeps in the settings store, each named once. The texts are those that
// players' stored files already hold: changing one loses that part of every saved profile.
namespace StoreKeys {

// The profile, read when the game controller is created and written at every profile save.
inline constexpr const char* myLevel = "MyLevel";
inline constexpr const char* myCoins = "MyCoins";
inline constexpr const char* myDamage = "MyDamage";
inline constexpr const char* myHealth = "MyHealth";
inline constexpr const char* myEarning = "MyEarning";

// The rating prompt and the count of scene starts that opens it.
inline constexpr const char* rated = "Rated";
inline constexpr const char* timePlayed = "TimePlayed";

// The settings dialog's sound switch: 1 on, 0 off.
inline constexpr const char* gameSound = "GameSound";

// The upgrade panel's counters towards the next upgrade paid with a video.
inline constexpr const char* countDamage = "CountDamage";
inline constexpr const char* maxDamage = "MaxDamage";
inline constexpr const char* countHealth = "CountHealth";
inline constexpr const char* maxHealth = "MaxHealth";
inline constexpr const char* countEarning = "CountEarning";
inline constexpr const char* maxEarning = "MaxEarning";

// When the game last went to the background, for the offline earnings.
inline constexpr const char* oldTime = "OldTime";

}  // namespace StoreKeys
