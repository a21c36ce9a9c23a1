#pragma once

// What the next rewarded video watched to its reward grants.
enum class TypeReward { score = 0, upDamage = 1, upHealth = 2, upEarning = 3, doubleCoin = 4 };
// How many values it has, for the field readers' range check.
constexpr int enumCount(TypeReward) { return 5; }
