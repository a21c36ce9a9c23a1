/*
 * Builds the folder's name from the running test, the process id and a counter, so parallel
 * processes and several folders in one test stay apart. An object must be created inside a running
 * test, since current_test_info() is null elsewhere, and it cannot be copied, so one object owns
 * one folder.
 */
#pragma once
// A fresh, empty folder under the system's temporary folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qb::test {

class TempFolder {
public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("qb-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter_++);
        // Parameterised tests have slashes in their names, which would otherwise create nested
        // folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing, as a destructor needs.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

}  // namespace qb::test
