/*
 * Sets a lower resolution only when both sides of the screen are large enough, then asks for the
 * next scene in either case.
 */
#include "presentation/PageBoot.h"

#include "platform/core/World.h"
#include "platform/math/Rounding.h"

void PageBoot::describe(qb::TypeBuilder<PageBoot>&) {}

void PageBoot::onStart() {
    qb::PlatformServices& platform = world().platform();
    int width = platform.screenWidth();
    int height = platform.screenHeight();
    // A side of 720 pixels or less keeps the full resolution.
    if (width >= 721 && height >= 721) {
        float halfWidth = static_cast<float>(width) * 0.5f;
        float halfHeight = static_cast<float>(height) * 0.5f;
        // An odd side halves to a .5, which goes to the even neighbour: 1125 gives 562.5, so 562.
        platform.setResolution(qb::roundHalfEven(halfWidth), qb::roundHalfEven(halfHeight), true);
    }
    world().loadScene("Main");
}
