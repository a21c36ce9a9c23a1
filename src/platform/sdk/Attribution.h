#pragma once
// The attribution service as the game sees it: one client per key, app starts and named events.
// Nothing is reported back; a failed send goes unnoticed by the caller.
#include <string>

namespace qb {

class AttributionClient {
public:
    virtual ~AttributionClient() = default;
    // Records an app start or resume.
    virtual void connect() = 0;
    virtual void sendEvent(const std::string& name) = 0;
    // `value` is decimal text.
    virtual void sendEvent(const std::string& name, const std::string& value) = 0;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    // The same client for the same key on every call.
    virtual AttributionClient& client(const std::string& apiKey) = 0;
};

}  // namespace qb
