#pragma once

// What a combat unit is doing.
enum class StateHero { idle = 0, run = 1, attack = 2, getHit = 3, die = 4 };
// How many values it has, for the field readers' range check.
constexpr int enumCount(StateHero) { return 5; }
