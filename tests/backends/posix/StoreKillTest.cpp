// A child process saves in a loop and is killed with SIGKILL at a random moment, many times: after
// each kill the folder loads, holds the last save the child saw succeed or a newer one, and is
// never torn (a torn file would fall back to an older backup or to defaults).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "backends/posix/FileStoreMedium.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/store/SettingsStore.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

// Saves 1, 2, 3, ... writing each number to `ack` once its save returned true. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int ack) {
    Log log;
    SettingsStore store(std::make_unique<FileStoreMedium>(folder), log);
    for (int n = store.getInt("n", 0) + 1;; ++n) {
        store.setInt("n", n);
        // A second key whose value must always match, so a mix of two saves shows up.
        store.setString("copy", std::to_string(n));
        if (!store.save()) _exit(2);
        if (write(ack, &n, sizeof n) != sizeof n) _exit(3);
    }
}

TEST(StoreKill, AKilledSaveLeavesTheLastAcknowledgedContentOrNewer) {
    constexpr int kKills = 300;
    test::TempFolder folder;
    Random random(2024);
    int lastAcked = 0;
    for (int round = 0; round < kKills; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            saveForever(folder.path(), pipeEnds[1]);
        }
        close(pipeEnds[1]);
        // Wait for at least one acknowledged save, then let it run a random while more.
        int n = 0;
        ASSERT_EQ(read(pipeEnds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
        lastAcked = n;
        usleep(random.range(0, 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
        while (read(pipeEnds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastAcked = n;
        close(pipeEnds[0]);

        Log log;
        SettingsStore store(std::make_unique<FileStoreMedium>(folder.path()), log);
        const int stored = store.getInt("n", -1);
        ASSERT_GE(stored, lastAcked) << "kill " << round << ": an acknowledged save was lost";
        ASSERT_EQ(store.getString("copy", ""), std::to_string(stored)) << "kill " << round << ": torn content";
        // A damaged main file may fall back to the backup (still no older than acknowledged), never to nothing.
        for (const std::string& line : log.lines()) ASSERT_EQ(line.find("using defaults"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace qb
