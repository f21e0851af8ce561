// Key pairs and signatures made by the minisign program itself, in a
// folder of their own, for the tests of signed lists.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace velune::testing_support {

class MinisignKeys {
 public:
  // Makes a key pair (no password) for each name.
  explicit MinisignKeys(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      run("minisign -G -W -p " + base(name) + ".pub -s " + base(name) + ".key");
    }
  }

  // The second line of the key's minisign.pub.
  std::string public_key(const char* name) const {
    const std::string text = read_text_file(base(name) + ".pub");
    const auto start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
  }

  // The .minisig text minisign makes of `data` with the key, with that
  // trusted comment (-l: its legacy form).
  std::string sign(std::string_view data, const char* name, std::string_view trusted_comment,
                   bool legacy = false) const {
    const std::filesystem::path file = folder_.write("signed-" + std::to_string(++count_), data);
    run(std::string("minisign -S") + (legacy ? " -l" : "") + " -s " + base(name) + ".key -m " +
        file.string() + " -t '" + std::string(trusted_comment) + "'");
    return read_text_file(file.string() + ".minisig");
  }

  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  std::string base(const char* name) const { return (folder_.path() / name).string(); }

  static void run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0) << command;
  }

  TempDir folder_{"velune-minisign"};
  mutable int count_ = 0;
};

}  // namespace velune::testing_support
