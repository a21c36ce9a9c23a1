#pragma once
// The attribution connector: connects when its scene starts and at every resume, and forwards
// named events with or without a value. The first one created lives for the run; a later copy
// destroys itself.
#include <string>

#include "platform/core/TypeBuilder.h"

class TenjinReferrer : public qb::Component {
    QB_COMPONENT(TenjinReferrer)
public:
    static inline TenjinReferrer* instane = nullptr;
    // The attribution service's key for this game. An installation may set its own (see
    // docs/standin-services.md); the key is never written to the log.
    std::string apiKey;

    static void describe(qb::TypeBuilder<TenjinReferrer>& t);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // A value of -1 sends the event without a value.
    void MethodCustomEvent(std::string eventName, int eventValue);

private:
    void Connect();
};
