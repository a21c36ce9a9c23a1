#pragma once
// A store medium that keeps the content in memory, for tests; it can be told to fail saves.
#include <optional>
#include <string>
#include <utility>

#include "platform/log/Log.h"
#include "platform/store/StoreMedium.h"

namespace qb {

class MemoryStoreMedium : public StoreMedium {
public:
    MemoryStoreMedium() = default;
    explicit MemoryStoreMedium(std::string content) : content_(std::move(content)) {}

    std::optional<std::string> load(Log&) override { return content_; }

    bool save(const std::string& content, Log& log) override {
        if (failSaves_) {
            log.print("memory store: save refused (simulated failure)");
            return false;
        }
        content_ = content;
        return true;
    }

    void setFailSaves(bool fail) { failSaves_ = fail; }
    const std::optional<std::string>& content() const { return content_; }

private:
    std::optional<std::string> content_;
    bool failSaves_ = false;
};

}  // namespace qb
