#pragma once
// The rating prompt: five stars. A chosen star marks the game as rated for good ("Rated"), lights
// the stars up to it and, half a second later, opens the store page for four or five stars; then
// the prompt closes.
#include "platform/core/TypeBuilder.h"

class BoxRateMe : public qb::Component {
    QB_COMPONENT(BoxRateMe)
public:
    qb::ObjectRef listStars;
    int starRated = 5;

    static void describe(qb::TypeBuilder<BoxRateMe>& t);
    // Every star needs its lit mark as first child.
    void checkLoaded() override;

    void CallStart();
    void ButStarClick(int index);
    void ButClose();

private:
    void CheckShowStar();
};
