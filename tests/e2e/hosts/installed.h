// The program as installed: the tree that the install_layout test stages
// with the prefix /usr (VELUNE_STAGED_INSTALL), so a test runs the links
// that the hosts run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef VELUNE_STAGED_INSTALL
#error "VELUNE_STAGED_INSTALL must name the staged install tree"
#endif

namespace velune::e2e {

// The path of a file below the staged tree, e.g. "usr/bin/velune"; the test
// fails when it is not there (run the install_layout test first: CTest does).
inline std::string installed_path(const std::string& relative) {
  const std::filesystem::path path = std::filesystem::path(VELUNE_STAGED_INSTALL) / relative;
  EXPECT_TRUE(std::filesystem::exists(path)) << path << " is not installed";
  return path.string();
}

}  // namespace velune::e2e
