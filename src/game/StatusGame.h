#pragma once

// The game state: the menu, a level under way, a level that has ended.
enum class StatusGame { menu = 0, play = 1, over = 2 };
// How many values it has, for the field readers' range check.
constexpr int enumCount(StatusGame) { return 3; }
