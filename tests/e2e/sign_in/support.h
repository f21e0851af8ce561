// Pages that need a sign-in: runs of the real program as one user or
// another (each with XDG folders and a home of their own), and a test site
// on the loopback server that signs in with a cookie.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screen_saver/support.h"

namespace velune::e2e {

// The test site's colours: its start page signed in, and signed out.
inline constexpr Rgb kSignedInGreen{0x2E, 0x8B, 0x57};
inline constexpr Rgb kSignedOutRed{0x8B, 0x1A, 0x1A};
inline constexpr Rgb kSignInPageGrey{0x44, 0x44, 0x44};  // "/login"
inline constexpr const char* kSessionCookie = "velune-session=signed-in-42";
inline constexpr const char* kSignedInTitle = "Signed in to the test site";

// One user of the machine, as the program finds their folders.
struct User {
  std::filesystem::path home;
  // Where the program keeps its files: from the XDG variables, or, with
  // xdg false, from HOME alone (the variables empty, which counts as unset).
  bool xdg = true;
  std::filesystem::path config() const;
  std::filesystem::path data() const;   // the base folder, without "velune"
  std::filesystem::path cache() const;  // likewise
  std::map<std::string, std::string> environment() const;
};

class SignInTest : public SaverTest {
 protected:
  // A user with a home of their own below the test's folder.
  User user(const std::string& name, bool xdg = true) const;
  // Writes the user's configuration selecting the address.
  static void select_for(const User& someone, const std::string& uri);
  // Starts velune as the user.
  Process& run_as(const User& someone, std::vector<std::string> arguments);

  // The test site: "/login" signs in (sets kSessionCookie, lasting a day)
  // and shows a page titled kSignedInTitle; "/" shows "signed in" on
  // green with that cookie and "signed out" on red without it.
  void serve_test_site();
  // Signs the user in as a person would: "velune --open" on the login
  // page, then the window closed once the page shows.
  void sign_in(const User& someone);
  // The same at another address's "/login" page (another site's).
  void sign_in_at(const User& someone, const std::string& login);
  // The server's address of the target under the name "localhost": to
  // the engine another site than "127.0.0.1".
  std::string by_name(const std::string& target) const;

  // The window of the running program titled so, once it is.
  std::optional<WindowInfo> wait_for_window_titled(const std::string& title) const;
  // Ends the screen saver as a person does: moves of the pointer until it
  // ends (the guard arms half a second after the page is ready).
  void end_saver_by_input();
};

}  // namespace velune::e2e
