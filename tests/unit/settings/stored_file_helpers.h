// What the tests of the stored files share: their bytes, a folder's names,
// and the error stream caught while a save runs.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velune::stored_file_helpers {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The standard error stream of the process while it lives, through a pipe
// (a pipe is no file, so a limit on file sizes does not cut it short).
class StderrPipe {
 public:
  StderrPipe() {
    std::fflush(stderr);
    if (pipe(fds_) != 0) throw std::runtime_error("pipe failed");
    saved_ = dup(STDERR_FILENO);
    dup2(fds_[1], STDERR_FILENO);
  }
  StderrPipe(const StderrPipe&) = delete;
  StderrPipe& operator=(const StderrPipe&) = delete;
  ~StderrPipe() { restore(); }

  // What was written, once the stream is back in place.
  std::string text() {
    restore();
    std::string out;
    char buffer[4096];
    for (ssize_t count; (count = read(fds_[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(count));
    }
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

}  // namespace velune::stored_file_helpers
