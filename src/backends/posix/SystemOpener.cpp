/*
 * Starts the opener program with posix_spawn and keeps its process id in running_ until the child
 * has been collected. Each open() first clears away children that have ended, so they do not pile
 * up as zombies; waitAll() is the one call that blocks.
 */
#include "backends/posix/SystemOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace qb {

// Collects finished children only; a program still running is left to go on.
SystemOpener::~SystemOpener() { reap(); }

std::vector<char*> SystemOpener::childEnvironment() {
    std::vector<char*> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view variable(*entry);
        // The game's secrets are its own: a browser or a store app never sees them.
        if (variable.starts_with("QUILLBROOK_ATTRIBUTION_KEY=")) continue;
        // Points at the process's own strings without copying them, so the list must be used
        // before the environment changes.
        env.push_back(*entry);
    }
    env.push_back(nullptr);
    return env;
}

bool SystemOpener::open(std::string_view address, std::string* error) {
    reap();
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (address.empty()) return refuse("no address");
    if (address.find('\0') != std::string_view::npos) return refuse("the address holds a NUL character");
    if (address.front() == '-') return refuse("an address cannot start with '-'");
    std::string program = program_;
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::vector<char*> env = childEnvironment();
    pid_t pid = 0;
    int rc = program.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, env.data())
                 : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data());
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) return refuse("cannot start " + program + ": " + std::strerror(rc));
    running_.push_back(pid);
    return true;
}

void SystemOpener::reap() {
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so the entry is dropped too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void SystemOpener::waitAll() {
    for (pid_t pid : running_) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

}  // namespace qb
