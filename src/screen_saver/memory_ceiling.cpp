/*
 * Works out the memory limit for a page process and the reaction to a page that exceeds it. The
 * functions keep no state: the caller passes in the machine's memory, the setting and the time of
 * the previous excess.
 */
#include "screen_saver/memory_ceiling.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace velune {

namespace {

constexpr std::uint64_t kFloorMib = 768;
constexpr std::uint64_t kCapMib = 3072;

}  // namespace

std::uint64_t page_memory_ceiling_mib(std::uint64_t machine_mib) {
  // 16384 MiB gives 2048; 4096 gives 512, raised to 768; 65536 gives 8192, lowered to 3072. An
  // unknown size, passed as 0, ends at the floor.
  return std::clamp<std::uint64_t>(machine_mib / 8, kFloorMib, kCapMib);
}

std::uint64_t machine_memory_mib() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size) / (1024 * 1024);
}

std::uint64_t chosen_page_memory_ceiling_mib(const char* setting, std::uint64_t machine_mib) {
  if (setting != nullptr) {
    const std::string_view text(setting);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "2048" is taken, while "2048M", "+5", "0", an empty text or
    // an overflowing number falls back to the share. An accepted value is not clamped.
    if (error == std::errc{} && end == text.data() + text.size() && value > 0) return value;
  }
  return page_memory_ceiling_mib(machine_mib);
}

OutgrownResponse respond_to_outgrown(std::optional<std::chrono::steady_clock::time_point> last,
                                     std::chrono::steady_clock::time_point now,
                                     bool showing_default) {
  // The comparison is strict: an excess exactly ten minutes after the last counts as a first one.
  const bool again = last && now - *last < kOutgrownAgainWithin;
  if (!again) {
    return {
        true, false,
        showing_default
            ? "velune: the default screen saver outgrew its memory; a fresh copy takes its place"
            : "velune: the page outgrew its memory; a fresh copy takes its place"};
  }
  if (showing_default) {
    return {false, false, "velune: the default screen saver outgrew its memory again"};
  }
  return {false, true,
          "velune: the page outgrew its memory again; the default screen saver takes its place"};
}

}  // namespace velune
