// A fresh folder under the system's temporary folder, removed with
// everything in it at the end; the one such helper of all the tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velune::testing_support {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "velune-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file below the folder (creating its folders) and gives its path.
  std::filesystem::path write(const std::filesystem::path& relative,
                              std::string_view content) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace velune::testing_support
