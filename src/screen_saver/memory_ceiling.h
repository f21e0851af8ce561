// How much memory a saver page may use, and what happens when its web
// process outgrows it: a page that allocates without end would otherwise
// grow until the desktop swaps or the kernel's out-of-memory killer ends it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velune {

// The ceiling of each saver page's web process: an eighth of the machine's
// memory, at least 768 MiB and at most 3 GiB. A full-screen page at
// 1920 x 1080 uses 160 to 300 MiB, a heavy dashboard 500 to 700; every
// monitor runs a web process of its own, so four of them at the ceiling
// still leave half of the memory to the desktop. The floor keeps small
// machines able to show real pages; the cap, pages on large ones from
// taking gigabytes no screen saver needs.
std::uint64_t page_memory_ceiling_mib(std::uint64_t machine_mib);

// The ceiling as the run uses it: from VELUNE_PAGE_MEMORY_MIB when that
// holds a positive whole number (for tests, and for machines where the
// share is wrong), else page_memory_ceiling_mib of the machine's memory.
std::uint64_t chosen_page_memory_ceiling_mib(const char* setting, std::uint64_t machine_mib);

// The machine's physical memory in MiB.
std::uint64_t machine_memory_mib();

// A page that reaches the ceiling again within this time is no passing
// peak: it gives way to the default saver.
inline constexpr std::chrono::minutes kOutgrownAgainWithin{10};

struct OutgrownResponse {
  bool reload_page = false;   // a fresh copy of the same page
  bool load_default = false;  // the default saver instead
  std::string line;           // for the error stream
};

// The page's process outgrew the ceiling now; `last` is when it did before
// in this window, if it did. The default saver itself is loaded afresh
// once, then left as it is.
OutgrownResponse respond_to_outgrown(std::optional<std::chrono::steady_clock::time_point> last,
                                     std::chrono::steady_clock::time_point now,
                                     bool showing_default);

}  // namespace velune
