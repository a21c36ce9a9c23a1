#pragma once
// Copies of what a fight spawns, made before it starts so that the fight allocates nothing: every
// fighter's shots and skill shots, death and coin effects, the floating texts of the hits and any
// other effect, counted per template over all the fighters that spawn it.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/TypeBuilder.h"

class GameManager;
class PlayerManager;

class FightPools {
public:
    // Shots of one unit in flight at once: a shot lives for its flight and half a second after its
    // hit, and a unit fires about once a second.
    static constexpr size_t kShotsInFlight = 3;
    // Floating texts per fighter alive at once: one a hit or a miss, each rising for a second.
    static constexpr size_t kTextsPerFighter = 2;

    // `count` copies of the template (nothing for an empty one).
    void Add(const qb::Template& spawned, size_t count);
    // What `units` units like `unit` spawn, each with up to `targets` enemies in range (a skill
    // shoots every one of them).
    void AddUnit(const PlayerManager& unit, size_t units, size_t targets);
    // The game's floating texts for a fight of `fighters` fighters.
    void AddTexts(const GameManager& game, size_t fighters);
    // Fills the world's pools with what was added.
    void Warm(qb::World& world) const;

private:
    std::vector<std::pair<const qb::GameObject*, size_t>> counts_;
};
