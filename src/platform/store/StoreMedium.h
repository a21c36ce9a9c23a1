#pragma once
// Where the settings store keeps its serialised content: a file on desktop, the browser's
// storage on the web, memory in tests. The medium treats the content as opaque text.
#include <optional>
#include <string>

namespace qb {

class Log;

class StoreMedium {
public:
    virtual ~StoreMedium() = default;
    // The last saved content, or nothing when none is usable. A medium that had to skip damaged
    // data says so in one log line; a medium that simply holds nothing yet logs nothing.
    virtual std::optional<std::string> load(Log& log) = 0;
    // Replaces the content. On failure logs one line naming the problem and returns false.
    virtual bool save(const std::string& content, Log& log) = 0;
};

} // namespace qb
