// Any bytes as the social stand-in's account file: never a crash, and an account that reads
// writes back to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/standin/StandinSocialNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Network = qb::StandinSocialNetwork;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Network::Account account;
    if (!Network::parseAccount(bytes, account)) return 0;
    if (account.loggedIn && account.userId.empty()) __builtin_trap();
    Network::Account back;
    if (!Network::parseAccount(Network::accountText(account), back)) __builtin_trap();
    if (back.userId != account.userId || back.firstName != account.firstName || back.loggedIn != account.loggedIn)
        __builtin_trap();
    return 0;
}
