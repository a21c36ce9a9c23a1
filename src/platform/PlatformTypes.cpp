/*
 * Fills a type registry with the engine's component types through one add call for each, which is
 * why it includes the header of every type it names.
 */
#include "platform/PlatformTypes.h"

#include "platform/animation/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/ActiveSwitch.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/LayerCollisions.h"
#include "platform/physics/Volume.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "platform/scene/SceneLauncher.h"
#include "platform/ui/BringToFront.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace qb {

// The registry belongs to the caller and is only added to. A new engine component needs its header
// included above and a line here; without that line, this call leaves the type out of the
// registry.
void registerPlatformTypes(TypeRegistry& registry) {
    registry.add<UiRect>();
    registry.add<Canvas>();
    registry.add<SafeArea>();
    registry.add<BringToFront>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<Slider>();
    registry.add<TexturedImage>();
    registry.add<Text3D>();
    registry.add<Camera>();
    registry.add<MeshShape>();
    registry.add<MeshTint>();
    registry.add<Light>();
    registry.add<WorldBar>();
    registry.add<SoundSource>();
    registry.add<SceneLauncher>();
    registry.add<SphereVolume>();
    registry.add<BoxVolume>();
    registry.add<CapsuleVolume>();
    registry.add<Body>();
    registry.add<LayerCollisions>();
    registry.add<Animator>();
    registry.add<ActiveSwitch>();
}

}  // namespace qb
