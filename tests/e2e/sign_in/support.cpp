/*
 * Runs the program as separate users against a loopback site whose start page depends on a session
 * cookie. A user is a home folder and the environment derived from it. Each run is held in the
 * shared `velune`, which the window lookup and the ending by input read, so a run must be started
 * before either is called.
 */
#include "sign_in/support.h"

#include <fstream>

#include "text/escape.h"

#ifndef VELUNE_PROGRAM
#error "VELUNE_PROGRAM must name the velune program"
#endif

namespace velune::e2e {

namespace {

// Title and text go in unescaped, so callers pass plain text. The text is centred, leaving the
// corners in the bare background colour for pixel checks.
std::string page(const std::string& title, const std::string& colour, const std::string& text) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>html,body{margin:0;height:100%;background:" + colour +
         ";color:#fff;font:bold 96px sans-serif;display:flex;align-items:center;"
         "justify-content:center}</style></head><body>" +
         text + "</body></html>";
}

}  // namespace

std::filesystem::path User::config() const {
  return xdg ? home / "xdg-config" : home / ".config";
}
std::filesystem::path User::data() const {
  return xdg ? home / "xdg-data" : home / ".local/share";
}
std::filesystem::path User::cache() const {
  return xdg ? home / "xdg-cache" : home / ".cache";
}

std::map<std::string, std::string> User::environment() const {
  const auto value = [this](const std::filesystem::path& folder) {
    return xdg ? folder.string() : std::string();
  };
  return {{"HOME", home.string()},
          {"XDG_CONFIG_HOME", value(config())},
          {"XDG_DATA_HOME", value(data())},
          {"XDG_CACHE_HOME", value(cache())}};
}

User SignInTest::user(const std::string& name, bool xdg) const {
  const std::filesystem::path home = files.path() / "users" / name;
  std::filesystem::create_directories(home);
  return User{home, xdg};
}

// Replaces any earlier configuration. The temporary stream closes at the end of the statement, so
// the file is complete before a run can read it.
void SignInTest::select_for(const User& someone, const std::string& uri) {
  const std::filesystem::path folder = someone.config() / "velune";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "config.json")
      << "{\n  \"custom_sources\": [],\n  \"selected_uri\": " << json_string(uri) << "\n}\n";
}

// The new process is created before the assignment destroys the one held so far. To keep an
// earlier run going, move it out of `velune` first.
Process& SignInTest::run_as(const User& someone, std::vector<std::string> arguments) {
  velune = std::make_unique<Process>(
      ProcessSpec{VELUNE_PROGRAM, std::move(arguments), someone.environment()});
  return *velune;
}

void SignInTest::serve_test_site() {
  server.serve("/login", [](const HttpRequest&) {
    // Max-Age makes the cookie persistent; a session cookie would not outlast the run.
    return HttpReply{"text/html; charset=utf-8",
                     page(kSignedInTitle, "#444", "welcome"),
                     {std::string("Set-Cookie: ") + kSessionCookie + "; Path=/; Max-Age=86400"}};
  });
  server.serve("/", [](const HttpRequest& request) {
    // A request without a Cookie header counts as signed out; other cookies beside the session's
    // do no harm.
    const bool signed_in =
        request.header("Cookie").value_or("").find(kSessionCookie) != std::string::npos;
    return signed_in
               ? HttpReply{"text/html; charset=utf-8", page("start", "#2e8b57", "signed in"), {}}
               : HttpReply{"text/html; charset=utf-8", page("start", "#8b1a1a", "signed out"), {}};
  });
}

void SignInTest::sign_in(const User& someone) {
  sign_in_at(someone, server.address("/login"));
}

std::string SignInTest::by_name(const std::string& target) const {
  std::string address = server.address(target);
  return address.replace(address.find("127.0.0.1"), 9, "localhost");
}

// The title arrives in the same reply as the cookie, so seeing it proves the sign-in was answered.
// A failed assertion leaves only this function, with `velune` still set.
void SignInTest::sign_in_at(const User& someone, const std::string& login) {
  run_as(someone, {"--open", login});
  const auto window = wait_for_window_titled(kSignedInTitle);
  ASSERT_TRUE(window) << "the login page never showed\n" << log();
  x->request_close(window->id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
  velune.reset();
}

std::optional<WindowInfo> SignInTest::wait_for_window_titled(const std::string& title) const {
  const pid_t pid = velune->pid();
  return x->wait_for_window(
      [&](const WindowInfo& info) { return info.pid == pid && info.title == title; });
}

void SignInTest::end_saver_by_input() {
  int step = 0;
  const bool ended = wait_until(
      [&] {
        // Alternates between x 200 and 400, since a move to the same spot would be no motion.
        x->move_pointer_to(step % 2 == 0 ? 200 : 400, 300);
        ++step;
        return velune->has_exited();
      },
      kStartupTimeout, milliseconds{100});
  ASSERT_TRUE(ended) << "the screen saver did not end on input\n" << log();
  EXPECT_EQ(velune->wait_for_exit(milliseconds{0}), exited_with(0)) << log();
}

}  // namespace velune::e2e
