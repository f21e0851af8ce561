// The remote list against loopback servers: what each answer does to the
// list shown and to the kept state (200, 304, the same bytes, 404, 503 with
// Retry-After, a time-out, an oversized body, a refused list, signatures
// bad, old and good, redirects, TLS), the kept list shown at once with the
// server gone, and two processes of the user fetching once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>

#include "loopback_server.h"
#include "minisign_keys.h"
#include "remote_list/remote_list.h"
#include "settings/remote_state.h"
#include "settings/rotation_json.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::LoopbackServer;
using testing_support::MinisignKeys;
using testing_support::Route;
using testing_support::spin_until;
using testing_support::TempDir;
using testing_support::TestCertificates;

// The two lists name different pages, so comparing rotations tells which of them is shown.
constexpr std::string_view kOldList =
    R"({"enabled":true,"pages":[{"uri":"https://old.example/","seconds":60}]})";
constexpr std::string_view kNewList =
    R"({"enabled":true,"order":"listed","timezone":"Europe/Berlin","pages":[)"
    R"({"uri":"https://menu.example/","seconds":300,"when":[{"days":["mon"],"from":"11:00","to":"14:00"}]},)"
    R"({"uri":"screensavers/default/index.html","seconds":60}]})";

// Whole seconds, the unit in which the kept state's times are compared below.
std::int64_t now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// What one check did.
struct Check {
  std::optional<Rotation> at_start;  // the list shown as the run started
  std::vector<Rotation> changes;     // lists taken while it ran
  std::optional<Rotation> at_end;    // the list shown once it was done
  RemoteListState state;             // what it kept
  std::string lines;                 // what it wrote on the error stream
};

class RemoteListRun : public testing::Test {
 protected:
  // Running openssl takes time, so one authority serves all the tests of the suite.
  static void SetUpTestSuite() { certificates_ = new TestCertificates; }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }
  // Unsigned lists come over https: only, from a server with a
  // certificate of the test's own authority.
  static const TestCertificates* tls() { return certificates_; }

  // A state kept from an earlier run: the old list from that address.
  void keep_old_list(const std::string& url, std::string etag = "\"old\"",
                     std::int64_t signed_timestamp = 0) {
    RemoteListState state;
    state.url = url;
    state.list = kOldList;
    state.etag = std::move(etag);
    state.last_modified = "Wed, 21 Oct 2026 07:28:00 GMT";
    state.signed_timestamp = signed_timestamp;
    // A time far in the past: a test sees by it whether a run has recorded a change.
    state.last_change = 1000;
    state.checked_url = url;
    ASSERT_TRUE(save_remote_state(folder_.path(), state));
  }

  // Starts the list and waits for its first check to be kept; the test's
  // authority is trusted unless `trust` says not.
  Check check(const RemoteRotation& remote, RemoteListOptions options = {}, bool trust = true) {
    // The options came by value, so filling them in here leaves the caller's untouched.
    options.state_folder = folder_.path();
    if (trust) options.trusted_certificates_file = certificates_->authority().string();
    if (options.host_name.empty()) options.host_name = "wall-7";
    // A check done is one that set the time of the last check.
    RemoteListState kept = load_remote_state(folder_.path());
    // Otherwise the time of an earlier check would end the wait below at once. The state is loaded
    // and saved back whole, so the list, its validators and the count of failures stay as the test
    // set them.
    kept.last_check = 0;
    EXPECT_TRUE(save_remote_state(folder_.path(), kept));
    Check result;
    // Begins before the list is started, so a line written during the start is caught too.
    testing::internal::CaptureStderr();
    {
      // The callback writes into the result, which is declared outside this block and so outlives
      // the list.
      auto list = start_remote_list(
          remote, options, [&](const Rotation& taken) { result.changes.push_back(taken); });
      // Read before the main context runs: the loopback server has had no chance to answer, so
      // with one of its addresses only a kept list can be here.
      result.at_start = list->list();
      // Reads the state from its folder each time, so the wait ends when the check has been saved
      // and not merely answered. Running the context here also lets the server answer.
      const bool checked =
          spin_until([&] { return load_remote_state(folder_.path()).last_check > 0; },
                     std::chrono::seconds{20});
      EXPECT_TRUE(checked) << "no check was kept";
      result.at_end = list->list();
    }
    // Taken after the block, so what the list writes while it is being destroyed is included.
    result.lines = testing::internal::GetCapturedStderr();
    result.state = load_remote_state(folder_.path());
    return result;
  }

  TempDir folder_{"velune-remote"};
  static TestCertificates* certificates_;
};

TestCertificates* RemoteListRun::certificates_ = nullptr;

Rotation rotation_of(std::string_view text) {
  // A text the reader refuses makes value() throw, which fails the test.
  return read_rotation(text).value();
}

TEST_F(RemoteListRun, ANewListIsTakenWithItsValidators) {
  LoopbackServer server{tls()};
  server.route("/wall-7.json",
               {200,
                std::string(kNewList),
                {{"ETag", "\"v2\""}, {"Last-Modified", "Thu, 22 Oct 2026 07:28:00 GMT"}}});
  keep_old_list(server.url("/wall-7.json"));
  // The host name "wall-7" takes the place of {hostname}, giving the very address the old list was
  // kept under. That is why the old list is shown at the start.
  const Check result = check({server.url("/{hostname}.json"), 5});
  EXPECT_EQ(result.at_start, rotation_of(kOldList));
  // The count has to hold before the first entry may be read.
  ASSERT_EQ(result.changes.size(), 1U);
  EXPECT_EQ(result.changes[0], rotation_of(kNewList));
  EXPECT_EQ(result.at_end, rotation_of(kNewList));
  EXPECT_EQ(result.state.list, kNewList);
  EXPECT_EQ(result.state.etag, "\"v2\"");
  EXPECT_EQ(result.state.last_modified, "Thu, 22 Oct 2026 07:28:00 GMT");
  // Thirty seconds of room for a slow machine; the kept 1000 would be far outside.
  EXPECT_GE(result.state.last_change, now() - 30);
  EXPECT_EQ(result.state.failures, 0);
  // The kept list's validators went with the request.
  ASSERT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(server.requests()[0].if_none_match, "\"old\"");
  EXPECT_EQ(server.requests()[0].if_modified_since, "Wed, 21 Oct 2026 07:28:00 GMT");
  // The next check comes in five minutes, give or take a fifth.
  EXPECT_GE(result.state.next_check - result.state.last_check, 240);
  // Five minutes are 300 seconds and a fifth of that is 60, so the wait lies between 240 and 360.
  EXPECT_LE(result.state.next_check - result.state.last_check, 360);
  EXPECT_NE(result.lines.find("velune: the remote list " + server.url("/wall-7.json") +
                              " changed; it takes effect at the next page change\n"),
            std::string::npos)
      << result.lines;
}

TEST_F(RemoteListRun, NotModifiedOrTheSameBytesChangeNothing) {
  LoopbackServer server{tls()};
  // The route's etag is the one keep_old_list stores, so the server answers 304. The new list is
  // the body on purpose: if it were ever sent, the checks below would see it.
  server.route("/304.json", {200, std::string(kNewList), {}, "\"old\""});
  // No etag is set for the route itself, so this is a full 200 answer under a new validator. Only
  // comparing the bytes shows that nothing has changed.
  server.route("/same.json", {200, std::string(kOldList), {{"ETag", "\"same\""}}});
  for (const char* path : {"/304.json", "/same.json"}) {
    // Writes the state afresh, so the second path does not build on what the first one left.
    keep_old_list(server.url(path));
    const Check result = check({server.url(path), 5});
    EXPECT_EQ(result.at_start, rotation_of(kOldList)) << path;
    EXPECT_TRUE(result.changes.empty()) << path;
    EXPECT_EQ(result.at_end, rotation_of(kOldList)) << path;
    EXPECT_EQ(result.state.list, kOldList) << path;
    // Still the time put there by keep_old_list: a check that finds nothing new is not a change.
    EXPECT_EQ(result.state.last_change, 1000) << path;
    EXPECT_EQ(result.state.failures, 0) << path;
    EXPECT_EQ(result.lines, "") << path;
  }
}

TEST_F(RemoteListRun, BadAnswersKeepTheLastGoodList) {
  LoopbackServer server{tls()};
  // 1 MiB of spaces and two more bytes, 1048578 in all, just past the limit.
  std::string oversized(std::size_t{1} << 20, ' ');
  oversized += "{}";
  server.route("/busy.json", {503, "busy", {{"Retry-After", "900"}}});
  server.route("/limited.json", {429, "slow down", {{"Retry-After", "120"}}});
  server.route("/large.json", {200, oversized});
  // Cut off in the middle of the array, so it is not even JSON.
  server.route("/broken.json", {200, R"({"enabled":true,"pages":[)"});
  // Well formed, but it names a file on the machine, which a list from elsewhere may not show.
  server.route("/local.json",
               {200, R"({"enabled":true,"pages":[{"uri":"file:///home/me/x.html","seconds":5}]})"});
  // The last value makes the request hang without an answer.
  server.route("/hangs.json", {200, "", {}, "", true});
  // A first failure waits about a minute, and a fifth less is 48 seconds. Where the server sends
  // Retry-After the wait must be no shorter than it asks, even when, as with 900 seconds, that is
  // longer than the list's own five minutes.
  const struct {
    const char* path;
    std::string reason;
    std::chrono::seconds least_wait;
  } cases[] = {
      {"/missing.json", "HTTP status 404", std::chrono::seconds{48}},
      {"/busy.json", "HTTP status 503", std::chrono::seconds{900}},
      {"/limited.json", "HTTP status 429", std::chrono::seconds{120}},
      {"/large.json", "the list is larger than 1 MiB", std::chrono::seconds{48}},
      {"/broken.json", "the list is not a rotation list (the strict reader refused it)",
       std::chrono::seconds{48}},
      {"/local.json",
       "the list names \"file:///home/me/x.html\", which is neither a web address nor a built-in "
       "saver",
       std::chrono::seconds{48}},
      {"/hangs.json", "no answer within 1 seconds", std::chrono::seconds{48}},
  };
  for (const auto& item : cases) {
    keep_old_list(server.url(item.path));
    RemoteListOptions options;
    // Ends the hanging request long before the 20 seconds that check() is ready to wait.
    options.give_up = std::chrono::seconds{1};
    const Check result = check({server.url(item.path), 5}, options);
    EXPECT_EQ(result.at_start, rotation_of(kOldList)) << item.path;
    EXPECT_TRUE(result.changes.empty()) << item.path;
    EXPECT_EQ(result.at_end, rotation_of(kOldList)) << item.path;
    EXPECT_EQ(result.state.list, kOldList) << item.path;
    // The validators must go on describing the list that is kept. With those of a refused answer,
    // a later 304 would confirm a list that was never taken.
    EXPECT_EQ(result.state.etag, "\"old\"") << item.path;
    EXPECT_EQ(result.state.last_error, item.reason) << item.path;
    // One and not a growing number, because each case starts from a newly written state.
    EXPECT_EQ(result.state.failures, 1) << item.path;
    EXPECT_GE(result.state.next_check - result.state.last_check, item.least_wait.count())
        << item.path;
    // Compared whole, so a second line on the error stream would fail the test as well.
    EXPECT_EQ(result.lines, "velune: the remote list " + server.url(item.path) +
                                " was not taken: " + item.reason + "; the last good list stays\n")
        << item.path;
  }
}

TEST_F(RemoteListRun, FailuresInARowBackOff) {
  LoopbackServer server{tls()};
  keep_old_list(server.url("/missing.json"));
  RemoteListState state = load_remote_state(folder_.path());
  // As if two checks had failed before. check() keeps this count when it resets the time of the
  // last check.
  state.failures = 2;
  ASSERT_TRUE(save_remote_state(folder_.path(), state));
  // At 30 minutes the usual wait is at least 1440 seconds, so a wait within the limits below can
  // only come from the failures.
  const Check result = check({server.url("/missing.json"), 30});
  EXPECT_EQ(result.state.failures, 3);
  // The third failure in a row: four minutes, give or take a fifth.
  EXPECT_GE(result.state.next_check - result.state.last_check, 192);
  // The wait doubles from one minute: 60, 120, then 240 seconds. A fifth of 240 is 48, which gives
  // 192 to 288.
  EXPECT_LE(result.state.next_check - result.state.last_check, 288);
}

TEST_F(RemoteListRun, SignedListsOverHttp) {
  const MinisignKeys keys{"site", "other"};
  // Plain HTTP will do here, because the key vouches for the list and not the connection.
  LoopbackServer server;
  const std::string comment = "timestamp:1800000000\tfile:list.json\thashed";
  const std::string good = keys.sign(kNewList, "site", comment);
  server.route("/good.json", {200, std::string(kNewList)});
  server.route("/good.json.minisig", {200, good});
  server.route("/other.json", {200, std::string(kNewList)});
  // A sound signature over the right bytes, but by a key that is not the configured one.
  server.route("/other.json.minisig", {200, keys.sign(kNewList, "other", comment)});
  // The added space changes nothing for a JSON reader, but the signed bytes are no longer the
  // same.
  server.route("/tampered.json", {200, std::string(kNewList) + " "});
  server.route("/tampered.json.minisig", {200, good});
  // No signature is served beside it, so the request for the .minisig file meets the server's 404.
  server.route("/unsigned.json", {200, std::string(kNewList)});
  server.route("/old.json", {200, std::string(kNewList)});
  server.route("/old.json.minisig", {200, good});
  // Each case fills in the address; the key and the interval are the same for all.
  const RemoteRotation site{"", 5, keys.public_key("site")};
  // The kept timestamp is the oldest one accepted. The good list carries exactly that, 1800000000,
  // and is taken; the old one falls short of 1800000001 by one second.
  const struct {
    const char* path;
    std::int64_t kept_timestamp;
    std::string reason;  // empty: taken
  } cases[] = {
      {"/good.json", 1800000000, ""},
      {"/other.json", 0, "signed by key"},
      {"/tampered.json", 0, "the signature does not match the list"},
      {"/unsigned.json", 0, "HTTP status 404 for the signature"},
      {"/old.json", 1800000001,
       "the signature's timestamp is older than the accepted list's (a replay)"},
  };
  for (const auto& item : cases) {
    keep_old_list(server.url(item.path), "", item.kept_timestamp);
    RemoteRotation remote = site;
    remote.url = server.url(item.path);
    const Check result = check(remote);
    if (item.reason.empty()) {
      EXPECT_EQ(result.at_end, rotation_of(kNewList)) << item.path;
      EXPECT_EQ(result.state.signed_timestamp, 1800000000) << item.path;
      EXPECT_EQ(result.state.last_error, "") << item.path;
    } else {
      EXPECT_EQ(result.at_end, rotation_of(kOldList)) << item.path;
      // Only the beginning is compared, since the key ids that follow "signed by key" are new in
      // every run.
      EXPECT_TRUE(result.state.last_error.starts_with(item.reason))
          << item.path << ": " << result.state.last_error;
      // A refused list must not move the timestamp, or it could change which lists are accepted
      // later.
      EXPECT_EQ(result.state.signed_timestamp, item.kept_timestamp) << item.path;
    }
  }
}

TEST_F(RemoteListRun, HttpsRedirectsAndTrust) {
  LoopbackServer secure{tls()};
  LoopbackServer plain;
  plain.route("/list.json", {200, std::string(kNewList)});
  secure.route("/list.json", {200, std::string(kNewList)});
  // The address is relative, so it stays on the same server and on https:.
  secure.route("/moved.json", {302, "", {{"Location", "/list.json"}}});
  secure.route("/to-http.json", {302, "", {{"Location", plain.url("/list.json")}}});
  keep_old_list(secure.url("/moved.json"));
  Check result = check({secure.url("/moved.json"), 5});
  EXPECT_EQ(result.at_end, rotation_of(kNewList)) << result.state.last_error;

  // The check before took the new list, so the old one is put back; otherwise a wrongly followed
  // redirect would not show.
  keep_old_list(secure.url("/to-http.json"));
  result = check({secure.url("/to-http.json"), 5});
  EXPECT_EQ(result.at_end, rotation_of(kOldList));
  EXPECT_EQ(result.state.last_error, "a redirect to " + plain.url("/list.json") +
                                         ", which is not https: (an unsigned list must stay on "
                                         "https:)");
  // The redirect is refused before anything is asked of the plain server, not after its answer is
  // in.
  EXPECT_TRUE(plain.requests().empty());

  // Without the test's authority the certificate is nobody's: a TLS failure.
  keep_old_list(secure.url("/list.json"));
  // The last argument leaves out the authority's file, so the server's certificate leads to no
  // trusted one.
  result = check({secure.url("/list.json"), 5}, {}, false);
  EXPECT_EQ(result.at_end, rotation_of(kOldList));
  // What follows the prefix is the TLS library's own wording, so it is not compared.
  EXPECT_TRUE(result.state.last_error.starts_with("TLS: ")) << result.state.last_error;
}

TEST_F(RemoteListRun, ListsFromFilesAndSettingsRefused) {
  const MinisignKeys keys{"site"};
  const TempDir files{"velune-list-files"};
  files.write("wall-7.json", kNewList);
  const auto signed_list = files.write("signed.json", kNewList);
  // sign() works on a copy in its own folder, so its text is written here beside the list, where
  // the reader looks for it.
  files.write("signed.json.minisig", keys.sign(kNewList, "site", "timestamp:1800000000"));
  // A list from a file needs no key, and {hostname} is filled in for file addresses as well.
  Check result = check({"file://" + files.path().string() + "/{hostname}.json", 5});
  EXPECT_EQ(result.at_end, rotation_of(kNewList)) << result.state.last_error;
  result = check({"file://" + signed_list.string(), 5, keys.public_key("site")});
  EXPECT_EQ(result.state.signed_timestamp, 1800000000) << result.state.last_error;

  // An http: list without a key is never fetched, and nothing kept shows.
  LoopbackServer server;
  // A list is kept for this very address, so the empty result below comes from the refusal and not
  // from a lack of anything to show.
  keep_old_list(server.url("/list.json"));
  testing::internal::CaptureStderr();
  {
    // Started without check(), whose callback would collect a list; here any list is a failure.
    RemoteListOptions options;
    options.state_folder = folder_.path();
    auto remote = start_remote_list({server.url("/list.json"), 5}, options,
                                    [](const Rotation&) { ADD_FAILURE() << "no list may come"; });
    EXPECT_EQ(remote->list(), std::nullopt);
    // The condition never holds, so the context runs for the full 200 ms, time in which an
    // unwanted request would reach the server.
    spin_until([] { return false; }, std::chrono::milliseconds{200});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velune: the remote list " + server.url("/list.json") +
                " was not taken: an http: url needs a public_key (use https: otherwise); the last "
                "good list stays\n");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(RemoteListRun, TheKeptListShowsAtOnceWithTheServerGone) {
  // The server lives just long enough to be given a port. Once it is gone the address is still
  // well formed, but nobody listens there.
  std::string url;
  {
    LoopbackServer gone{tls()};
    url = gone.url("/list.json");
  }
  keep_old_list(url);
  const Check result = check({url, 5});
  EXPECT_EQ(result.at_start, rotation_of(kOldList));
  EXPECT_EQ(result.at_end, rotation_of(kOldList));
  // The wording of a refused connection is not this code's own, so it is enough that an error was
  // kept.
  EXPECT_FALSE(result.state.last_error.empty());
  EXPECT_EQ(result.state.list, kOldList);
}

TEST_F(RemoteListRun, TwoProcessesFetchOnce) {
  LoopbackServer server{tls()};
  server.route("/list.json", {200, std::string(kNewList), {{"ETag", "\"v2\""}}});
  const std::string url = server.url("/list.json");
  std::vector<GPid> probes;
  std::vector<int> outputs;
  for (int index = 0; index < 2; ++index) {
    // Both probes get the same state folder, and it is all they share. They start without a kept
    // list, so each has to wait for one.
    std::vector<std::string> arguments{VELUNE_REMOTE_LIST_PROBE, url, folder_.path().string(),
                                       certificates_->authority().string()};
    // These point into the strings of the vector above, so it must not change before the spawn.
    // The null at the end closes the list, as the call expects.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    int output = -1;
    GError* error = nullptr;
    // A child watch reaps its process itself, so GLib must be told not to do it first. Only the
    // standard output is given a pipe.
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                                         nullptr, nullptr, &pid, nullptr, &output, nullptr, &error))
        << error->message;
    probes.push_back(pid);
    outputs.push_back(output);
  }
  // The server answers on this loop while the probes run.
  int ended = 0;
  // Counts a probe however it ended; one that failed is found out by its missing output below.
  for (const GPid pid : probes) {
    g_child_watch_add(
        pid, [](GPid, gint, gpointer data) { ++*static_cast<int*>(data); }, &ended);
  }
  // Thirty seconds are more than the twenty after which a probe gives up by itself. The context
  // also runs the server here, so waiting in any other way would leave the probes without an
  // answer.
  ASSERT_TRUE(spin_until([&] { return ended == 2; }, std::chrono::seconds{30}));
  for (const int output : outputs) {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // Read only after both have ended. That works because the page text is short enough for the
    // pipe to hold; a probe with more to say would block on writing and never end. With the writer
    // gone, read returns 0 after the last byte.
    while ((got = read(output, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    close(output);
    // The newline is the one the probe prints after the text.
    EXPECT_EQ(text, rotation_page_text(rotation_of(kNewList)) + "\n");
  }
  // Both printed the new list but only one request came, so the other probe got it through the
  // shared folder.
  EXPECT_EQ(server.requests().size(), 1U);
}

}  // namespace
}  // namespace velune
