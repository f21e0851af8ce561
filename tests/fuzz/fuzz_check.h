// The fuzz targets' one way to fail: a line naming the broken promise, then
// abort(), which libFuzzer reports with the input that did it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace velune::fuzz {

inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace velune::fuzz
