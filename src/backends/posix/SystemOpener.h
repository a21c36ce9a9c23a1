#pragma once
// Opens an address with the system's handler (a browser, the store app): starts the opener program
// directly, without a shell, the address its one argument, so no character of the address can
// change what runs, and the game's secrets stay out of its environment. Nothing waits for the
// program; finished ones are reaped later.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qb {

class SystemOpener {
public:
    // `program` is looked up on PATH unless it holds a slash.
    explicit SystemOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~SystemOpener();
    SystemOpener(const SystemOpener&) = delete;
    SystemOpener& operator=(const SystemOpener&) = delete;

    // False with a message when the address is refused (empty, holding a NUL, or starting with '-',
    // which the opener would read as an option) or the program cannot be started.
    bool open(std::string_view address, std::string* error);
    // Waits for every started program (tests, and the end of the run).
    void waitAll();
    // The environment a started program gets: this process's, without the game's secrets
    // (QUILLBROOK_ATTRIBUTION_KEY). Ends with a null entry.
    static std::vector<char*> childEnvironment();

private:
    void reap();
    std::string program_;
    std::vector<pid_t> running_;
};

}  // namespace qb
