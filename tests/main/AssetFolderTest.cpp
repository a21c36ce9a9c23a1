/*
 * Builds small folder trees in temporary folders and checks which assets folder is chosen for an
 * executable's folder. A candidate counts only if it holds a scenes folder; share/quillbrook next
 * to the executable's folder comes before assets inside it, and there is no answer when neither
 * qualifies.
 */
#include <gtest/gtest.h>

#include "main/AssetFolder.h"
#include "support/TempFolder.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

void makeAssets(const fs::path& folder) { fs::create_directories(folder / "scenes"); }

TEST(AssetFolderTest, AnInstalledCopyReadsShareBesideItsBinFolder) {
    test::TempFolder prefix;
    fs::create_directories(prefix.path() / "bin");
    makeAssets(prefix.path() / "share" / "quillbrook");
    EXPECT_EQ(assetsBeside(prefix.path() / "bin"), prefix.path() / "share" / "quillbrook");
}

TEST(AssetFolderTest, ABuildFolderReadsItsAssetsLink) {
    test::TempFolder checkout;
    makeAssets(checkout.path() / "assets");
    fs::create_directories(checkout.path() / "build" / "release");
    // A link target is resolved from the folder that holds the link, so two steps up from
    // build/release lead to the checkout.
    fs::create_directory_symlink("../../assets", checkout.path() / "build" / "release" / "assets");
    EXPECT_EQ(assetsBeside(checkout.path() / "build" / "release"), checkout.path() / "build" / "release" / "assets");

    // The link is relative: the checkout moved elsewhere still finds its own assets.
    test::TempFolder elsewhere;
    // The whole tree moves and the old path is gone, so an absolute link would now dangle.
    fs::rename(checkout.path(), elsewhere.path() / "moved");
    fs::path moved = elsewhere.path() / "moved" / "build" / "release";
    ASSERT_TRUE(assetsBeside(moved));
    EXPECT_TRUE(fs::is_directory(*assetsBeside(moved) / "scenes"));
}

TEST(AssetFolderTest, TheInstalledCopyWinsOverALooseAssetsFolder) {
    test::TempFolder prefix;
    makeAssets(prefix.path() / "bin" / "assets");
    makeAssets(prefix.path() / "share" / "quillbrook");
    EXPECT_EQ(assetsBeside(prefix.path() / "bin"), prefix.path() / "share" / "quillbrook");
}

TEST(AssetFolderTest, FoldersWithoutScenesAreNotTheGamesData) {
    test::TempFolder prefix;
    fs::create_directories(prefix.path() / "bin" / "assets");
    fs::create_directories(prefix.path() / "share" / "quillbrook");
    EXPECT_FALSE(assetsBeside(prefix.path() / "bin"));
    EXPECT_FALSE(assetsBeside({}));
}

TEST(AssetFolderTest, TheRunningExecutableHasAFolder) {
    fs::path folder = executableFolder();
    // The running executable is the test program itself, so renaming its build target breaks this
    // check.
    EXPECT_TRUE(fs::exists(folder / "quillbrook_tests")) << folder;
}

}  // namespace
}  // namespace qb
