#pragma once
// Where the settings store keeps its serialised content: a file on desktop, the browser's
// storage on the web, memory in tests. The medium treats the content as opaque text.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qb {

class Log;

class StoreMedium {
public:
    using ContentCheck = std::function<bool(const std::string&)>;

    virtual ~StoreMedium() = default;
    // The last saved content, or nothing when none is usable. A medium that had to skip damaged
    // data says so in one log line; a medium that simply holds nothing yet logs nothing.
    virtual std::optional<std::string> load(Log& log) = 0;
    // Replaces the content. On failure logs one line naming the problem and returns false.
    [[nodiscard]] virtual bool save(const std::string& content, Log& log) = 0;

    // What the store can read: content that is intact but fails this check (a format from a
    // later version, say) counts as damaged, so a medium with a previous copy falls back to it
    // and never lets it be replaced by the unreadable one.
    void setContentCheck(ContentCheck check) { check_ = std::move(check); }

protected:
    bool readable(const std::string& content) const { return !check_ || check_(content); }

private:
    ContentCheck check_;
};

}  // namespace qb
