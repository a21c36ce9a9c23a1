#pragma once
// Registers the game's component types with the engine, and resets the game's singletons.

namespace qb {
class TypeRegistry;
}

void registerGameTypes(qb::TypeRegistry& registry);
// Back to a fresh run: the singletons and shared values of the game (tests build many games).
void resetGameSingletons();
