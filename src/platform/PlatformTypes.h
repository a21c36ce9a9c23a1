#pragma once
// Registers the engine's own component types (widgets, camera, physics, animation, audio).

namespace qb {
class TypeRegistry;
void registerPlatformTypes(TypeRegistry& registry);
}  // namespace qb
