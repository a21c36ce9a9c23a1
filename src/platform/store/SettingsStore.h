#pragma once
// Integers and strings by key, read with a named default, kept in a store medium and written
// only on an explicit save.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/store/StoreMedium.h"

namespace qb {

class Log;

class SettingsStore {
public:
    // Loads from the medium at once; unreadable content leaves the store empty with one log line.
    SettingsStore(std::unique_ptr<StoreMedium> medium, Log& log);

    bool has(const std::string& key) const;
    // The fallback when the key is absent or holds the other type.
    int getInt(const std::string& key, int fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    // Replaces the key's value, whichever type it held. A key or value that is not valid UTF-8
    // cannot be saved faithfully, so it is refused with one log line.
    // True when the value was taken.
    bool setInt(const std::string& key, int value);
    bool setString(const std::string& key, const std::string& value);
    // Writes everything to the medium. False, with one log line, when that failed; never throws.
    [[nodiscard]] bool save();

    static constexpr int kFormatVersion = 1;

private:
    using Value = std::variant<int, std::string>;
    void load();
    std::string serialize() const;
    bool acceptable(const std::string& key, const std::string* value) const;

    std::unique_ptr<StoreMedium> medium_;
    Log& log_;
    std::map<std::string, Value> values_;
};

}  // namespace qb
