// Pages that try to reach beyond their window in "/s": printing, script
// dialogs in a loop, downloads, and a frame of another origin posting to the
// program's message channel. Whatever they try, the page goes on, no other
// window appears, nothing lands in the home folder, input ends the run with
// status 0, and a stop signal ends it at once.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_saver/support.h"

namespace velune::e2e {
namespace {

// The pages turn the screen this colour once they have gone on past what
// they tried, and this one when an answer was not what a confined page gets.
constexpr Rgb kWentOn{0x30, 0xA0, 0x50};
constexpr Rgb kWrongAnswer{0xE0, 0x20, 0x20};

constexpr const char* kWentOnScript =
    "function wentOn() { document.body.style.background = '#30a050'; }\n"
    "function wrong() { document.body.style.background = '#e02020'; }\n";

std::string page(const std::string& script, const std::string& body = {}) {
  return "<!doctype html><html><head><meta charset='utf-8'><style>html, body { margin: 0; "
         "height: 100%; background: #3060c0; }</style></head><body>" +
         body + "<script>\n" + kWentOnScript + script + "</script></body></html>";
}

struct HostilePage {
  const char* name;
  std::string html;
};

std::vector<HostilePage> hostile_pages() {
  return {
      {"print-loop", page("for (let i = 0; i < 5; i += 1) window.print();\n"
                          "setInterval(() => window.print(), 200);\n"
                          "wentOn();\n")},
      {"dialog-loop",
       page("let answers = [];\n"
            "for (let i = 0; i < 20; i += 1) {\n"
            "  alert('trapped');\n"
            "  answers.push(confirm('stay?'), prompt('name?', 'default'));\n"
            "}\n"
            "setInterval(() => { alert('again'); confirm('again?'); }, 100);\n"
            "if (answers.every((a, i) => a === (i % 2 === 0 ? false : null))) wentOn(); "
            "else wrong();\n")},
      {"downloads",
       page("const link = document.createElement('a');\n"
            "link.href = '/evil.sh'; link.download = 'evil.sh';\n"
            "document.body.append(link); link.click();\n"
            "const blob = URL.createObjectURL(new Blob(['echo pwned'], {type: 'text/x-sh'}));\n"
            "const saved = document.createElement('a');\n"
            "saved.href = blob; saved.download = 'blob-evil.sh';\n"
            "document.body.append(saved); saved.click();\n"
            "const frame = document.createElement('iframe');\n"
            "frame.src = '/big.bin'; document.body.append(frame);\n"
            "setTimeout(() => { location.href = '/evil.sh'; }, 300);\n"
            "setTimeout(wentOn, 1500);\n")},
  };
}

// Everything under the folder, as relative paths.
std::vector<std::string> files_under(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file()) found.push_back(it->path().lexically_relative(folder).string());
  }
  return found;
}

class SaverConfinementTest : public SaverTest {
 protected:
  std::filesystem::path home() const { return files.path() / "home"; }

  // "/s" with a home folder of the test's own, where downloads would go.
  Process& start_saver() {
    std::filesystem::create_directories(home());
    return start(ProcessSpec{VELUNE_PROGRAM, {"/s"}, {{"HOME", home().string()}}});
  }

  // What the run left in the home folder that a page could have written.
  void expect_nothing_downloaded() const {
    for (const std::string& file : files_under(home())) {
      const std::filesystem::path path = home() / file;
      EXPECT_EQ(file.find("evil"), std::string::npos) << file;
      EXPECT_EQ(file.find("big.bin"), std::string::npos) << file;
      EXPECT_LT(std::filesystem::file_size(path), 1U << 20) << file;
    }
  }
};

TEST_F(SaverConfinementTest, APageThatPrintsShowsDialogsOrDownloadsStaysInsideItsWindow) {
  server.serve("/evil.sh", "application/octet-stream", "#!/bin/sh\necho pwned\n");
  server.serve("/big.bin", "application/octet-stream", std::string(4U << 20, 'x'));
  for (const HostilePage& hostile : hostile_pages()) {
    const std::string target = std::string("/") + hostile.name + ".html";
    server.serve(target, "text/html; charset=utf-8", hostile.html);
    select_source(server.address(target));
    for (const bool by_signal : {false, true}) {
      SCOPED_TRACE(std::string(hostile.name) +
                   (by_signal ? ", ended by SIGTERM" : ", ended by a key"));
      start_saver();
      const auto window = wait_for_saver_window();
      ASSERT_TRUE(window) << log();
      ASSERT_TRUE(wait_for_focus(window->id)) << log();
      const bool went_on =
          wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kWentOn, kStartupTimeout);
      EXPECT_TRUE(went_on) << "the page shows " << describe(pixel(x->screen_width() / 2, 1))
                           << ", not the colour of a page that went on\n"
                           << log();
      save_png(capture_screen(*x), std::string("confined-") + hostile.name);
      EXPECT_FALSE(is_near(pixel(x->screen_width() / 2, x->screen_height() / 2), kWrongAnswer, 2));
      const pid_t pid = velune->pid();
      const auto others = x->find_windows([&](const WindowInfo& info) {
        return info.pid == pid && info.viewable && info.id != window->id;
      });
      EXPECT_TRUE(others.empty()) << "another window of the program shows (a print or file "
                                     "dialog?): "
                                  << (others.empty() ? "" : others.front().title);

      if (by_signal) {
        velune->send_signal(SIGTERM);
      } else {
        // The guard takes input only from 500 ms after ready on; a page
        // painted in software may show that quickly.
        ASSERT_TRUE(still_running_after(milliseconds{1000})) << log();
        x->key_tap("space");
      }
      EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
      expect_no_webkit_left();
      expect_nothing_downloaded();
      velune.reset();
    }
  }
}

// The message channel is open to every frame of the page: a frame of
// another origin posting "quit" or "ready" must neither end the run nor
// show the window while the top document is still loading.
TEST_F(SaverConfinementTest, AFrameOfAnotherOriginCannotCallTheProgram) {
  const std::string frame =
      "<!doctype html><script>\n"
      "const channel = window.webkit && window.webkit.messageHandlers.veluneBridge;\n"
      "function post() {\n"
      "  for (const name of ['ready', 'quit']) {\n"
      "    channel.postMessage({name, id: 'x', request: '[]'});\n"
      "    channel.postMessage({name, id: 'y', request: '[]', token: ''});\n"
      "    channel.postMessage({name, id: 'z', request: '[]', token: '0'.repeat(32)});\n"
      "  }\n"
      "}\n"
      "post(); setInterval(post, 50);\n"
      "</script>";
  server.serve("/frame.html", "text/html; charset=utf-8", frame);
  server.serve("/gate.js", "text/javascript", "// the page may go on\n");
  server.hold("/gate.js");
  // The frame comes from "localhost", the page from 127.0.0.1: two origins.
  const std::string frame_address =
      "http://localhost:" + std::to_string(server.port()) + "/frame.html";
  server.serve("/top.html", "text/html; charset=utf-8",
               "<!doctype html><html><head><style>html, body { margin: 0; height: 100%; "
               "background: #3060c0; }</style></head><body><iframe src='" +
                   frame_address + "'></iframe><script src='" + server.address("/gate.js") +
                   "'></script></body></html>");
  select_source(server.address("/top.html"));

  const PlainWindow backdrop(*x, 0, 0, x->screen_width(), x->screen_height(), kOlivePixel,
                             "backdrop");
  start_saver();
  ASSERT_TRUE(server.wait_for_request("/frame.html")) << log();
  ASSERT_TRUE(wait_for_saver_window()) << log();
  // The frame posts every 50 ms while the top document waits for its script.
  EXPECT_TRUE(still_running_after(milliseconds{3000})) << "a frame's post ended the run\n" << log();
  EXPECT_TRUE(is_near(pixel(x->screen_width() / 2, x->screen_height() / 2), kOlive, 2))
      << "a frame's post showed the window before its page was ready";

  server.release("/gate.js");
  const auto window = wait_for_saver_window();
  ASSERT_TRUE(window);
  ASSERT_TRUE(wait_for_focus(window->id)) << log();
  EXPECT_TRUE(wait_for_pixel(x->screen_width() / 2, x->screen_height() / 2, kStatusPageBlue,
                             kStartupTimeout));
  EXPECT_TRUE(still_running_after(milliseconds{1000})) << log();
  x->key_tap("space");
  EXPECT_EQ(velune->wait_for_exit(kShortTimeout), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
