// The pages' website data lasts between runs and is the user's alone: a
// sign-in done once in "velune --open" is what the next "/s" shows; local
// storage and IndexedDB written in one run are read in the next; the
// folders are private to the user, and another user sees none of it.
#include <sys/stat.h>

#include "sign_in/support.h"

namespace velune::e2e {
namespace {

mode_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

// The request for the target the server saw last, whole.
std::optional<HttpRequest> last_request(const LoopbackServer& server, const std::string& target) {
  std::optional<HttpRequest> found;
  for (const HttpRequest& request : server.requests_with_headers()) {
    if (request.target == target) found = request;
  }
  return found;
}

class WebsiteDataTest : public SignInTest {
 protected:
  // Runs "/s" as the user on the test site's start page and says what the
  // server and the screen saw.
  void expect_saver_shows(const User& someone, bool signed_in, const std::string& screenshot) {
    select_for(someone, server.address("/"));
    server.forget_requests();
    run_as(someone, {"/s"});
    ASSERT_TRUE(server.wait_for_request("/")) << log();
    const auto request = last_request(server, "/");
    ASSERT_TRUE(request);
    const std::string cookies = request->header("Cookie").value_or("");
    if (signed_in) {
      EXPECT_NE(cookies.find(kSessionCookie), std::string::npos) << "cookies sent: " << cookies;
    } else {
      EXPECT_EQ(cookies, "") << "another user's cookies were sent";
    }
    const Rgb expected = signed_in ? kSignedInGreen : kSignedOutRed;
    EXPECT_TRUE(wait_for_pixel(8, 8, expected, kStartupTimeout)) << log();
    const Image screen = capture_screen(*x);
    save_png(screen, screenshot);
    EXPECT_GT(screen.share(expected, 2), 0.8) << "see " << screenshot << ".png";
    velune.reset();
  }
};

TEST_F(WebsiteDataTest, ASignInDoneInTheOpenWindowIsWhatTheSaverShows) {
  serve_test_site();
  const User me = user("me");
  sign_in(me);
  ASSERT_TRUE(last_request(server, "/login")) << "the login page was never asked for";
  // WebKit's own SQLite cookie store, in the data folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(me.data() / "velune" / "cookies.sqlite"));

  expect_saver_shows(me, true, "sign-in-saver-signed-in");
  // And again in the run after: the sign-in lasts.
  expect_saver_shows(me, true, "sign-in-saver-signed-in-again");
}

TEST_F(WebsiteDataTest, AnotherUserSeesNoneOfIt) {
  serve_test_site();
  const User me = user("me");
  sign_in(me);
  const User other = user("other");
  expect_saver_shows(other, false, "sign-in-saver-other-user");
}

// A page that reports what local storage and IndexedDB held when it
// loaded, then stores "kept" in both and reports that it did.
constexpr const char* kStoragePage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>storage</title></head>
<body style="background:#222">
<script>
  var local = localStorage.getItem("velune-test");
  localStorage.setItem("velune-test", "kept");
  var opening = indexedDB.open("velune-test", 1);
  opening.onupgradeneeded = function () { opening.result.createObjectStore("things"); };
  opening.onsuccess = function () {
    var things = opening.result.transaction("things", "readwrite").objectStore("things");
    var reading = things.get("mark");
    reading.onsuccess = function () {
      var indexed = reading.result;
      var writing = things.put("kept", "mark");
      writing.onsuccess = function () {
        fetch("/report?local=" + local + "&indexed=" + indexed);
      };
    };
  };
</script>
</body></html>)";

TEST_F(WebsiteDataTest, LocalStorageAndIndexedDbLastFromOneRunToTheNext) {
  server.serve("/storage", "text/html; charset=utf-8", kStoragePage);
  server.serve("/report?local=null&indexed=undefined", "text/plain", "first");
  server.serve("/report?local=kept&indexed=kept", "text/plain", "later");
  const User me = user("me");
  select_for(me, server.address("/storage"));

  run_as(me, {"/s"});
  ASSERT_TRUE(server.wait_for_request("/report?local=null&indexed=undefined"))
      << "the first run did not start empty\n"
      << log();
  // Ended as a person ends it: the program goes at once.
  end_saver_by_input();
  velune.reset();

  server.forget_requests();
  run_as(me, {"/s"});
  EXPECT_TRUE(server.wait_for_request("/report?local=kept&indexed=kept"))
      << "the second run saw: " << testing::PrintToString(server.requests()) << '\n'
      << log();
  end_saver_by_input();
}

// The folders are made private to the user (0700), where the XDG variables
// say or below the home folder, and folders from before that were open to
// others are closed.
TEST_F(WebsiteDataTest, TheFoldersArePrivateToTheUser) {
  struct Case {
    const char* name;
    bool xdg;
    mode_t earlier_mode;  // of folders made before the run; 0: none
  };
  const Case cases[] = {
      {"xdg-folders", true, 0},
      {"home-only", false, 0},
      {"open-folders-from-before", true, 0755},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const User someone = user(item.name, item.xdg);
    if (item.earlier_mode != 0) {
      for (const auto& base : {someone.data(), someone.cache()}) {
        std::filesystem::create_directories(base / "velune");
        chmod((base / "velune").c_str(), item.earlier_mode);
      }
    }
    run_as(someone, {"/s"});
    ASSERT_TRUE(wait_for_window_titled(kSaverTitle)) << log();
    for (const auto& folder : {someone.data() / "velune", someone.cache() / "velune"}) {
      EXPECT_EQ(mode_of(folder), 0700u) << folder;
    }
    if (item.earlier_mode == 0 && item.xdg) {
      // The base folders were missing too: made private as well.
      EXPECT_EQ(mode_of(someone.data()), 0700u);
      EXPECT_EQ(mode_of(someone.cache()), 0700u);
    }
    velune.reset();
  }
}

}  // namespace
}  // namespace velune::e2e
