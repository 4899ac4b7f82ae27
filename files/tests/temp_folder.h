/*
 * Gives each test its own empty folder under the system temp directory, named from the process id,
 * test suite and test name. The folder is removed before use and again on destruction. File names
 * resolve inside it, and text is written and read in binary mode so CRLF line ends pass unchanged.
 */
#pragma once
// A fresh folder per test for the files written and read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dirov::files::testing {

class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("dirov_files_" + std::to_string(::getpid()) + "_" +
                  std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
        return file(name);
    }
    // A path that cannot be opened gives an empty string, because the stream iterator starts at
    // its end.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int fileCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_path)) ++n;
        return n;
    }

  private:
    std::filesystem::path m_path;
};

}  // namespace dirov::files::testing
