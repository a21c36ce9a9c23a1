// The social stand-in's account file: a login is kept for the next start, written through the
// crash-safe writer, which never follows a link left under its temporary name; a leftover of a
// crash is removed at the start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "main/GameHost.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

namespace qb::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(QB_TEST_SCENES_DIR) / "host";

void logIn(quillbrook::GameHost& host) {
    host.services().social().setLoginAnswer(LoginAnswer::ask);
    host.services().social().logInWithReadPermissions({"public_profile"}, [](const SocialResult&) {});
    ASSERT_TRUE(host.services().social().answerLogin(true));
}

TEST(StandinSocialNetwork, ALoginIsKeptWithoutFollowingALinkLeftByAnotherProgram) {
    TempFolder temp;
    const fs::path data = temp.path();
    fs::create_directories(data / "sdk");
    // Names a crash or another program may leave: the temporary file as a link to the profile.
    fs::create_symlink("../settings.json", data / "sdk/social-account.json.new");
    {
        quillbrook::GameHost host(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
        host.store().setInt("coins", 7);
        ASSERT_TRUE(host.store().save());
        // The link was a leftover, removed at the start.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data / "sdk/social-account.json.new")));
        fs::create_symlink("../settings.json", data / "sdk/social-account.json.new");
        const std::string profile = qb::test::fileBytes(data / "settings.json");
        logIn(host);
        EXPECT_EQ(qb::test::fileBytes(data / "settings.json"), profile);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "sdk/social-account.json")));
    }
    quillbrook::GameHost again(quillbrook::HostConfig{kAssets, data, 1, false, nullptr});
    EXPECT_TRUE(again.services().social().isLoggedIn());
    EXPECT_EQ(again.store().getInt("coins", 0), 7);
}

}  // namespace
}  // namespace qb::test
