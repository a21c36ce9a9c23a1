/*
 * Keeps settings as int or string values under one set of keys in memory, and moves them to and
 * from a store medium as a single JSON text. Construction loads whatever the medium has; getters
 * and setters then touch only memory, so a change lasts beyond the run only after save(). Bad
 * stored content costs the affected values or falls back to defaults, and exceptions derived from
 * std::exception during loading or saving end as a log line.
 */
#include "platform/store/SettingsStore.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/log/Log.h"

namespace qb {
namespace {

using Json = nlohmann::json;

// The JSON library checks UTF-8 when it writes text out, not when a string is stored, so a trial
// dump() that throws type_error reveals bad bytes.
bool isValidUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Gives nothing for fractions, non-numbers and values outside int: 2147483647 is kept, 2147483648
// is not. The unsigned case comes first because is_number_integer() is also true for unsigned
// values, and a huge one would wrap when read as int64_t.
std::optional<int> toInt(const Json& value) {
    if (value.is_number_unsigned()) {
        auto n = value.get<uint64_t>();
        if (n <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
    } else if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
    }
    return std::nullopt;
}

// Content this version can read: a JSON object of its own format version.
bool readableContent(const std::string& content) {
    Json root = Json::parse(content, nullptr, false);
    // The object test must precede value(), which throws on any other JSON type.
    return !root.is_discarded() && root.is_object() && root.value("version", Json()) == SettingsStore::kFormatVersion;
}

}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<StoreMedium> medium, Log& log) : medium_(std::move(medium)), log_(log) {
    // Installed before load(), so the medium can already judge the first content it reads by this
    // check.
    medium_->setContentCheck(readableContent);
    try {
        load();
    } catch (const std::exception& e) {
        // Drops values read before the exception, so a failed load never leaves a partial set.
        values_.clear();
        log_.print(std::string("settings: loading failed (") + e.what() + "); using defaults");
    }
}

void SettingsStore::load() {
    std::optional<std::string> content = medium_->load(log_);
    if (!content) return;
    Json root = Json::parse(*content, nullptr, false);
    if (root.is_discarded() || !root.is_object() || root.value("version", Json()) != kFormatVersion) {
        log_.print("settings: stored settings are not in a readable format; using defaults");
        return;
    }
    int skipped = 0;
    if (auto ints = root.find("ints"); ints != root.end() && ints->is_object()) {
        for (const auto& [key, value] : ints->items()) {
            if (auto number = toInt(value)) {
                values_[key] = *number;
            } else {
                ++skipped;
            }
        }
    }
    // Read after the ints into the same map, so a key present in both sections ends up as the
    // string.
    if (auto strings = root.find("strings"); strings != root.end() && strings->is_object()) {
        for (const auto& [key, value] : strings->items()) {
            if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else {
                ++skipped;
            }
        }
    }
    if (skipped > 0) log_.print("settings: skipped " + std::to_string(skipped) + " malformed stored values");
}

std::string SettingsStore::serialize() const {
    // Created as objects, since a default Json is null and an empty section would otherwise be
    // written as null.
    Json ints = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    return Json{{"version", kFormatVersion}, {"ints", std::move(ints)}, {"strings", std::move(strings)}}.dump();
}

bool SettingsStore::has(const std::string& key) const { return values_.count(key) != 0; }

int SettingsStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A value of the other type counts as absent: after setString("a", "5"), getInt("a", 1)
    // returns 1.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

// Checked on every set because one invalid string would make dump() throw in serialize() and so
// block saving all settings.
bool SettingsStore::acceptable(const std::string& key, const std::string* value) const {
    if (isValidUtf8(key) && (!value || isValidUtf8(*value))) return true;
    log_.print("settings: refused to set a key or value that is not valid UTF-8");
    return false;
}

bool SettingsStore::setInt(const std::string& key, int value) {
    if (!acceptable(key, nullptr)) return false;
    values_[key] = value;
    return true;
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    if (!acceptable(key, &value)) return false;
    // Replaces an int held under the same key, type included.
    values_[key] = value;
    return true;
}

bool SettingsStore::save() {
    try {
        return medium_->save(serialize(), log_);
    } catch (const std::exception& e) {
        log_.print(std::string("settings: save failed (") + e.what() + ")");
        return false;
    }
}

}  // namespace qb
