/*
 * Keeps one component in charge of the attribution service: the first to be created claims
 * instane, and only that one connects. The service is optional; without it connecting does nothing
 * and an event is merely logged.
 */
#include "services/TenjinReferrer.h"

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/SdkServices.h"

void TenjinReferrer::describe(qb::TypeBuilder<TenjinReferrer>& t) {
    t.field("apiKey", &TenjinReferrer::apiKey);
    t.method("MethodCustomEvent", &TenjinReferrer::MethodCustomEvent);
}

void TenjinReferrer::onCreate() {
    if (instane && instane != this) {
        world().destroy(gameObject());
        gameObject().setActive(false);
        return;
    }
    instane = this;
    world().keepAcrossScenes(gameObject());
}

void TenjinReferrer::onDestroy() {
    // A rejected copy is destroyed too, and must not clear the pointer of the one in charge.
    if (instane == this) instane = nullptr;
}

void TenjinReferrer::onStart() {
    if (instane == this) Connect();
}

void TenjinReferrer::onApplicationPause(bool paused) {
    if (!paused && instane == this) Connect();
}

void TenjinReferrer::Connect() {
    if (qb::Attribution* service = world().service<qb::SdkServices>().attribution) service->client(apiKey).connect();
}

void TenjinReferrer::MethodCustomEvent(std::string eventName, int eventValue) {
    if (qb::Attribution* service = world().service<qb::SdkServices>().attribution) {
        qb::AttributionClient& client = service->client(apiKey);
        // Only -1 drops the value: 0 is still sent, as the text "0".
        if (eventValue == -1)
            client.sendEvent(eventName);
        else
            client.sendEvent(eventName, std::to_string(eventValue));
    }
    // Runs with or without a service, and prints the name without the value.
    world().log().print(eventName);
}
