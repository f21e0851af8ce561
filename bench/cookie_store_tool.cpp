// The cookie benchmark's helper (bench/cookies-bench.js):
//
//   cookie_store_tool fixture FILE COUNT   adds COUNT cookies of other sites to
//                                          FILE (made when missing), in one go
//   cookie_store_tool count FILE [HOST]    prints how many rows FILE holds (of HOST)
//   cookie_store_tool costs                what the cookie store's own work
//                                          costs, in a folder of its own
//
// "costs" times, on shared files of no cookies, of the 3000 the store keeps
// and of 100 000 (beyond its bound, so each carry also drops 5000 of the
// oldest): a run's start (its copy, and its removal), a carry with nothing
// changed, and a carry of 1000 changes (what a page that writes a thousand
// cookies a second leaves a carry); medians of a few rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cookie_store/cookie_bounds.h"
#include "cookie_store/run_cookie_copy.h"
#include "support/cookie_files.h"
#include "support/temp_dir.h"

namespace {

using velune::CookieClock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRounds = 5;

template <typename Work>
double median_ms(Work work) {
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) times.push_back(work());
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <typename Work>
double timed(Work work) {
  const auto start = CookieClock::now();
  work();
  return Milliseconds(CookieClock::now() - start).count();
}

void print_costs(const std::filesystem::path& folder, std::size_t cookies) {
  const std::filesystem::path shared = folder / ("cookies-" + std::to_string(cookies) + ".sqlite");
  velune::testing_support::run_sql(shared, velune::testing_support::kEngineCookieTable);
  if (cookies > 0) velune::testing_support::add_cookies_of_other_sites(shared, cookies);
  const auto runs = folder / "runs";
  const auto far = [] { return CookieClock::now() + std::chrono::seconds{60}; };

  const double start =
      median_ms([&] { return timed([&] { velune::RunCookieCopy copy(shared, runs, far()); }); });
  velune::RunCookieCopy copy(shared, runs, far());
  copy.deadline().set(far());
  const double unchanged = median_ms([&] { return timed([&] { copy.carry_changes(); }); });
  int round = 0;
  const double thousand = median_ms([&] {
    std::string changes = "BEGIN;";
    for (int number = 0; number < 1000; ++number) {
      const std::string name = "'w" + std::to_string(number % 200) + "'";
      changes += "DELETE FROM moz_cookies WHERE name = " + name +
                 " AND host = 'busy.example'; INSERT INTO moz_cookies VALUES(NULL, " + name +
                 ", '" + std::to_string(round) +
                 "', 'busy.example', '/', 2000000000, NULL, 0, "
                 "0, 0);";
    }
    ++round;
    velune::testing_support::run_sql(copy.file(), changes + "COMMIT;");
    return timed([&] { copy.carry_changes(); });
  });
  std::printf(
      "  shared file of %6zu cookies   start %7.2f ms   carry, nothing changed %6.3f ms"
      "   carry of 1000 changes %6.2f ms\n",
      cookies, start, unchanged, thousand);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "fixture") {
    velune::testing_support::add_cookies_of_other_sites(args[1], std::stoul(args[2]));
    return EXIT_SUCCESS;
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "count") {
    std::printf("%zu\n",
                velune::testing_support::cookie_count(args[1], args.size() == 3 ? args[2] : ""));
    return EXIT_SUCCESS;
  }
  if (args.size() == 1 && args[0] == "costs") {
    const velune::testing_support::TempDir folder("velune-cookie-costs");
    for (const std::size_t cookies : {std::size_t{0}, velune::kMostCookies, std::size_t{100000}}) {
      print_costs(folder.path(), cookies);
    }
    return EXIT_SUCCESS;
  }
  std::fprintf(stderr, "usage: cookie_store_tool fixture FILE COUNT | count FILE [HOST] | costs\n");
  return 2;
}
