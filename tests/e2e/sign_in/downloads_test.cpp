// "velune --open": a page's script cannot save files. Signing in needs none,
// and the engine would put them, unasked and without a click, into the home
// folder under names of the page's choosing.
#include <filesystem>
#include <string>
#include <vector>

#include "sign_in/support.h"

namespace velune::e2e {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kTriedEverything{0x80, 0x80, 0x00};

// Tries every way a script has to start a download, then turns olive.
constexpr const char* kDownloadingPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>downloads</title></head>
<body style="margin:0;height:100vh;background:#3060c0">
<iframe id="frame" style="display:none"></iframe>
<script>
  "use strict";
  const save = (href, name) => {
    const link = document.createElement("a");
    link.href = href;
    link.download = name;
    document.body.appendChild(link);
    link.click();
  };
  save("/payload.bin", "velune-download-attribute.txt");
  save(URL.createObjectURL(new Blob(["blob"], {type: "text/plain"})), "velune-download-blob.txt");
  save("data:text/plain,data", "velune-download-data.txt");
  document.getElementById("frame").src = "/attachment";
  setTimeout(() => { document.body.style.background = "#808000"; }, 2000);
</script></body></html>)";

// Every file below the folder whose name the page chose.
std::vector<fs::path> downloaded_below(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (name.find("velune-download") != std::string::npos ||
        name.find("payload") != std::string::npos) {
      found.push_back(it->path());
    }
  }
  return found;
}

class SignInDownloadsTest : public SignInTest {};

TEST_F(SignInDownloadsTest, APagesScriptSavesNothingWithoutAClick) {
  server.serve("/", "text/html; charset=utf-8", kDownloadingPage);
  server.serve("/payload.bin", "application/octet-stream", "payload");
  server.serve("/attachment", [](const HttpRequest&) {
    return HttpReply{"application/octet-stream",
                     "attached",
                     {"Content-Disposition: attachment; filename=\"velune-download-header.txt\""}};
  });
  const User someone = user("downloader");
  run_as(someone, {"--open", server.address("/")});
  const auto window = wait_for_window_titled("downloads");
  ASSERT_TRUE(window) << log();
  EXPECT_TRUE(
      wait_for_pixel(window->root_x + 100, window->root_y + 100, kTriedEverything, kStartupTimeout))
      << log();
  ASSERT_TRUE(server.wait_for_request("/attachment")) << log();
  // A download under way would have written by now; give it a moment more.
  ASSERT_TRUE(still_running_after(milliseconds{2000})) << log();
  EXPECT_EQ(downloaded_below(someone.home), std::vector<fs::path>{});
  EXPECT_EQ(downloaded_below(files.path()), std::vector<fs::path>{});

  x->request_close(window->id);
  EXPECT_EQ(velune->wait_for_exit(), exited_with(0)) << log();
}

}  // namespace
}  // namespace velune::e2e
