// The store keys are the names under which players' saved profiles already hold their values:
// a key whose text changes reads its default from then on, and the player loses that part.
#include <gtest/gtest.h>

#include <string>

#include "game/StoreKeys.h"

namespace {

TEST(StoreKeys, KeepTheTextsThatSavedProfilesHold) {
    const std::pair<const char*, const char*> keys[] = {
        {StoreKeys::myLevel, "MyLevel"},           {StoreKeys::myCoins, "MyCoins"},
        {StoreKeys::myDamage, "MyDamage"},         {StoreKeys::myHealth, "MyHealth"},
        {StoreKeys::myEarning, "MyEarning"},       {StoreKeys::rated, "Rated"},
        {StoreKeys::timePlayed, "TimePlayed"},     {StoreKeys::gameSound, "GameSound"},
        {StoreKeys::countDamage, "CountDamage"},   {StoreKeys::maxDamage, "MaxDamage"},
        {StoreKeys::countHealth, "CountHealth"},   {StoreKeys::maxHealth, "MaxHealth"},
        {StoreKeys::countEarning, "CountEarning"}, {StoreKeys::maxEarning, "MaxEarning"},
        {StoreKeys::oldTime, "OldTime"},
    };
    for (const auto& [key, stored] : keys) EXPECT_EQ(std::string(key), stored);
}

}  // namespace
