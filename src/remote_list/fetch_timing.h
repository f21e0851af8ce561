// When the remote list is looked at next: after the shared last check is
// `minutes` old, then every `minutes` give or take a fifth (so that three
// hundred screens do not all call the server in the same second), after a
// failure 1, 2, 4 ... minutes up to `minutes`, and no sooner than a
// server's Retry-After asks.
#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <string_view>

namespace velune {

// How long a fetch may take, answer and signature together.
inline constexpr std::chrono::seconds kFetchGiveUp{30};

// The most a list may hold.
inline constexpr std::size_t kRemoteListLimit = std::size_t{1} << 20;

// The most a server's Retry-After is followed: a day.
inline constexpr std::chrono::seconds kRetryAfterBound{24 * 60 * 60};

// The wait before the next check after a good one (failures 0) or after
// `failures` failed checks in a row, with its jitter drawn from `random`,
// and at least `retry_after` when the server asked for it.
std::chrono::seconds next_check_delay(int minutes, int failures,
                                      std::optional<std::chrono::seconds> retry_after,
                                      std::mt19937& random);

// A Retry-After value: seconds, or an HTTP date (`now` seconds since 1970
// then), bounded by kRetryAfterBound; nothing when it is neither.
std::optional<std::chrono::seconds> read_retry_after(std::string_view value, std::int64_t now);

}  // namespace velune
