/*
 * Builds the folder's path from the temporary directory, the process id and the running test's
 * suite and test name, which keeps concurrent test processes and separate tests apart. It wipes
 * any leftover folder of that name before creating it. The destructor removes it through the
 * error_code overload, so a failure there cannot throw.
 */
#pragma once
// A fresh folder for the files one test writes, removed with everything in it afterwards.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace arvelle::test {

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised test names hold '/', which would otherwise nest the path.
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() /
            ("arvelle_export_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace arvelle::test
