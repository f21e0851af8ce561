/*
 * Works out how long to wait before the next check and reads the Retry-After header that can
 * lengthen that wait. Both functions depend on their arguments alone: the clock and the random
 * source are passed in.
 */
#include "remote_list/fetch_timing.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace velune {

// With minutes 60 and failures 3 the base is 4 minutes, 240 seconds, and the jitter makes it 192
// to 288. After 7 failures 64 minutes is cut to 60 before the jitter, so the wait can still reach
// 72.
std::chrono::seconds next_check_delay(int minutes, int failures,
                                      std::optional<std::chrono::seconds> retry_after,
                                      std::mt19937& random) {
  const std::chrono::seconds interval = std::chrono::minutes{minutes};
  std::chrono::seconds base = interval;
  if (failures > 0) {
    // 1, 2, 4 ... minutes: a shift past `minutes` is capped before it grows.
    const int doublings = std::min(failures - 1, 20);
    base = std::min<std::chrono::seconds>(std::chrono::minutes{1} * (1L << doublings), interval);
  }
  std::uniform_real_distribution<double> share(0.8, 1.2);
  std::chrono::seconds delay{
      static_cast<std::chrono::seconds::rep>(static_cast<double>(base.count()) * share(random))};
  // Applied after the jitter, which could otherwise cut the wait below what the server asked.
  if (retry_after) delay = std::max(delay, *retry_after);
  // Keeps an interval of 0 minutes from checking without pause.
  return std::max(delay, std::chrono::seconds{1});
}

std::optional<std::chrono::seconds> read_retry_after(std::string_view value, std::int64_t now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  std::int64_t seconds = 0;
  // Only digits count as seconds, so "-5" is tried as a date instead.
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A number too large for its type is a long wait all the same.
    if (error == std::errc::result_out_of_range) return kRetryAfterBound;
    if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  } else {
    const std::string text(value);
    // An HTTP date, as libsoup reads them ("Sun, 06 Nov 1994 08:49:37 GMT").
    GDateTime* date = soup_date_time_new_from_http_string(text.c_str());
    if (date == nullptr) return std::nullopt;
    // A date already past means no wait, not a negative one.
    seconds = std::max<std::int64_t>(0, g_date_time_to_unix(date) - now);
    g_date_time_unref(date);
  }
  return std::min(std::chrono::seconds{seconds}, kRetryAfterBound);
}

}  // namespace velune
