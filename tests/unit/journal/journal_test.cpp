// The program's lines as journal entries: a process whose standard error is
// a stream into the journal (a stand-in journal at systemd's own sockets,
// in a mount namespace of the test's own) sends structured entries with a
// MESSAGE_ID per kind and the address field, and no plain lines; with any
// other standard error, the plain lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::TempDir;

constexpr std::string_view kList =
    R"({"enabled":true,"pages":[{"uri":"https://board.example/","seconds":60}]})";

int bound_socket(int type, const char* path) {
  const int descriptor = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return descriptor;
}

// What a program run sent to the stand-in journal, and wrote on its
// standard error, which is a stream into it.
struct JournalRun {
  bool skipped = false;  // no mount namespace could be had (not root)
  std::vector<std::string> entries;
  std::string stream;
};

// In a child: a private /run/systemd with the journal's two sockets, the
// program with its standard error on the stream socket, then everything
// the journal received written to `out`, entries first, each ended by \x1e.
[[noreturn]] void serve_journal(int out, const std::vector<std::string>& command) {
  const auto finish = [out](std::string_view text, int status) {
    (void)!write(out, text.data(), text.size());
    _exit(status);
  };  // never returns
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", "/run/systemd", "tmpfs", 0, nullptr) != 0) {
    finish("SKIP", 0);
  }
  mkdir("/run/systemd/journal", 0755);
  const int entries = bound_socket(SOCK_DGRAM, "/run/systemd/journal/socket");
  const int listener = bound_socket(SOCK_STREAM, "/run/systemd/journal/stdout");
  if (entries < 0 || listener < 0 || listen(listener, 1) != 0) finish("no sockets", 1);
  const int stream = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/run/systemd/journal/stdout");
  if (connect(stream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    finish("no stream", 1);
  }
  const int accepted = accept(listener, nullptr, nullptr);
  const pid_t program = fork();
  if (program == 0) {
    dup2(stream, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(stream);
  int status = 0;
  waitpid(program, &status, 0);
  std::string report;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = recv(entries, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    report.append(buffer, static_cast<std::size_t>(got));
    report += '\x1e';
  }
  report += "STREAM:";
  while ((got = recv(accepted, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  finish(report, 0);
  _exit(0);
}

JournalRun run_under_journal(const std::vector<std::string>& command) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    serve_journal(pipe_ends[1], command);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  JournalRun run;
  if (text == "SKIP") {
    run.skipped = true;
    return run;
  }
  const auto stream_at = text.find("STREAM:");
  EXPECT_NE(stream_at, std::string::npos) << text;
  run.stream = text.substr(stream_at + 7);
  std::string_view entries = std::string_view(text).substr(0, stream_at);
  while (!entries.empty()) {
    const auto end = entries.find('\x1e');
    run.entries.emplace_back(entries.substr(0, end));
    entries.remove_prefix(end + 1);
  }
  return run;
}

// An entry's fields by the journal's native protocol: "KEY=value\n", or
// "KEY\n", the value's length as 64 bits little-endian, the value, "\n".
std::map<std::string, std::string> fields_of(std::string_view entry) {
  std::map<std::string, std::string> fields;
  while (!entry.empty()) {
    const auto line_end = entry.find('\n');
    const auto equals = entry.find('=');
    if (equals < line_end) {
      fields[std::string(entry.substr(0, equals))] =
          entry.substr(equals + 1, line_end - equals - 1);
      entry.remove_prefix(line_end == std::string_view::npos ? entry.size() : line_end + 1);
      continue;
    }
    const std::string key(entry.substr(0, line_end));
    entry.remove_prefix(line_end + 1);
    if (entry.size() < 8) break;
    std::uint64_t size = 0;
    for (int byte = 7; byte >= 0; --byte) {
      size = size << 8U | static_cast<unsigned char>(entry[static_cast<std::size_t>(byte)]);
    }
    entry.remove_prefix(8);
    fields[key] = entry.substr(0, size);
    entry.remove_prefix(std::min<std::size_t>(entry.size(), size + 1));
  }
  return fields;
}

TEST(Journal, EntriesWhenTheStandardErrorIsTheJournal) {
  const TempDir folder{"velune-journal"};
  const auto good = folder.write("good.json", kList);
  const auto refused = folder.write("refused.json", R"({"enabled":true,"pages":[)");
  const std::string state = (folder.path() / "state").string();

  JournalRun run =
      run_under_journal({VELUNE_REMOTE_LIST_PROBE, "file://" + good.string(), state, ""});
  if (run.skipped) GTEST_SKIP() << "no mount namespace here (the test needs root)";
  ASSERT_EQ(run.entries.size(), 1U) << run.stream;
  auto fields = fields_of(run.entries[0]);
  EXPECT_EQ(fields["MESSAGE_ID"], journal_message_id(JournalKind::list_changed));
  EXPECT_EQ(fields["VELUNE_ADDRESS"], "file://" + good.string());
  EXPECT_EQ(fields["PRIORITY"], "6");
  EXPECT_EQ(fields["SYSLOG_IDENTIFIER"], "velune");
  EXPECT_EQ(fields["MESSAGE"], "velune: the remote list file://" + good.string() +
                                   " changed; it takes effect at the next page change");
  EXPECT_EQ(run.stream, "") << "the entry is the line, not a second copy of it";

  run = run_under_journal({VELUNE_REMOTE_LIST_PROBE, "file://" + refused.string(), state, ""});
  ASSERT_EQ(run.entries.size(), 1U) << run.stream;
  fields = fields_of(run.entries[0]);
  EXPECT_EQ(fields["MESSAGE_ID"], journal_message_id(JournalKind::list_refused));
  EXPECT_EQ(fields["PRIORITY"], "4");
  EXPECT_EQ(fields["VELUNE_ADDRESS"], "file://" + refused.string());
  EXPECT_EQ(run.stream, "");
}

TEST(Journal, PlainLinesOtherwiseAndOneIdPerKind) {
  testing::internal::CaptureStderr();
  report(JournalKind::list_refused, "velune: a line", {"https://a.example/", "HDMI-1"});
  report(JournalKind::page_shown, "velune: no line for this");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velune: a line\n");
  std::vector<std::string_view> ids;
  for (const JournalKind kind :
       {JournalKind::page_shown, JournalKind::page_failed, JournalKind::list_changed,
        JournalKind::list_refused, JournalKind::policy_refused}) {
    const std::string_view id = journal_message_id(kind);
    EXPECT_EQ(id.size(), 32U);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string_view::npos) << id;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
    ids.push_back(id);
  }
}

}  // namespace
}  // namespace velune
