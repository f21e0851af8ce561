// The page bridge of the web-view layer through the web-view handle, in a real
// window: bindings, replies, start-up scripts, script calls, refused texts,
// large data addresses, and a missing display.
#include <csignal>

#include "layers/crafted_replies.h"
#include "layers/probe_support.h"
#include "text/data_address.h"

namespace velune::e2e {
namespace {

using BridgeTest = ProbeTest;

TEST_F(BridgeTest, BindingsReachTheFirstScriptAndDeliverTheirArguments) {
  start_probe({"--place=40,40,400,300"}, probe_page(R"(
    report("first script", typeof window.echo, typeof window.silent);
    echo().then(function (value) { report("no arguments", value); });
    echo(1, "two", { three: [3] }, null, undefined).then(function (value) {
      report("arguments", value);
    });
  )"));

  EXPECT_TRUE(wait_for_report(R"(["first script","function","function"])")) << probe_log();
  EXPECT_TRUE(wait_for_report(R"(["no arguments",[]])")) << probe_log();
  EXPECT_TRUE(wait_for_report(R"(["arguments",[1,"two",{"three":[3]},null,null]])")) << probe_log();
}

TEST_F(BridgeTest, AFunctionBoundWhileAPageShowsExistsInThatPageAtOnce) {
  start_probe({"--place=40,40,400,300"}, probe_page(R"(
    report("before", typeof window.late);
    bindLater().then(function () {
      return late();
    }).then(function (value) { report("late", value); });
  )"));

  EXPECT_TRUE(wait_for_report(R"(["before","undefined"])")) << probe_log();
  EXPECT_TRUE(wait_for_report(R"(["late","late answer"])")) << probe_log();
}

TEST_F(BridgeTest, AnUnansweredCallStaysPendingAndThePageGoesOn) {
  start_probe({"--place=40,40,400,300"}, probe_page(R"(
    var settled = false;
    silent("waiting").then(function () { settled = true; }, function () { settled = true; });
    setTimeout(function () {
      echo("later").then(function () { report("after silent", settled); });
    }, 500);
  )"));

  EXPECT_TRUE(wait_for_report(R"(["after silent",false])")) << probe_log();
  EXPECT_NE(probe->standard_output().find("silent [\"waiting\"]"), std::string::npos);
}

// A reply is one JSON value; whatever text it holds, it arrives as that
// value and never runs as script.
TEST_F(BridgeTest, ARepliedValueResolvesThePromiseAndNeverRunsAsScript) {
  std::string script;
  for (const CraftedReply& item : kCraftedReplies) {
    script += std::string("answer('") + item.name +
              "').then(function (value) {"
              " report('" +
              item.name + "', value, typeof window.__injected); });\n";
  }
  start_probe({"--place=40,40,400,300"}, probe_page(script));

  for (const CraftedReply& item : kCraftedReplies) {
    EXPECT_TRUE(
        wait_for_report(std::string("[\"") + item.name + "\"," + item.json + ",\"undefined\"]"))
        << item.name << '\n'
        << probe_log();
  }
}

TEST_F(BridgeTest, AStartupScriptRunsBeforeEveryDocumentsOwnScripts) {
  const std::string init = files
                               .write("init.js", R"(
    window.__init_ran = true;
    report("init", location.protocol);
  )")
                               .string();
  const std::string second_page =
      "data:text/html;charset=utf-8,<script>report('second', window.__init_ran)<\\/script>";
  start_probe({"--place=40,40,400,300", "--init=" + init}, probe_page(R"(
    report("first", window.__init_ran);
    go(")" + second_page + R"(");
  )"));

  EXPECT_TRUE(wait_for_report(R"(["first",true])")) << probe_log();
  EXPECT_TRUE(wait_for_report(R"(["second",true])")) << probe_log();
  const std::string output = probe->standard_output();
  std::size_t init_lines = 0;
  for (auto at = output.find("report [\"init\""); at != std::string::npos;
       at = output.find("report [\"init\"", at + 1)) {
    ++init_lines;
  }
  EXPECT_EQ(init_lines, 2U) << output;
}

TEST_F(BridgeTest, APageFunctionIsCalledWithItsJsonArgument) {
  start_probe({"--place=40,40,400,300"}, probe_page(R"(
    window.receive = function (value) { report("received", value); };
    call();
  )"));

  EXPECT_TRUE(wait_for_report(R"(["received",{"from":"native","list":[1,2,3]}])")) << probe_log();
}

// A text with U+0000 cannot be handed to the layer: outside a handler the
// program ends with status 101 and says where the NUL is.
TEST_F(BridgeTest, ATextHoldingNulIsRefusedWithItsPosition) {
  struct Case {
    const char* where;
    std::vector<std::string> options;
    const char* diagnostic;
  };
  const std::string init = files.write("init.js", "var a = 1;\n").string();  // NUL at 5
  const Case cases[] = {
      {"title", {}, "in webview_set_title: text holds U+0000 at byte 6"},
      {"bind", {}, "in webview_bind: text holds U+0000 at byte 2"},
      {"init", {"--init=" + init}, "in webview_init: text holds U+0000 at byte 5"},
      {"eval", {}, "in webview_eval: text holds U+0000 at byte 16"},
      {"navigate", {"--url=data:text/html,x"}, "in webview_navigate: text holds U+0000 at byte 8"},
  };
  for (const Case& item : cases) {
    std::vector<std::string> options = item.options;
    options.push_back(std::string("--nul-in=") + item.where);
    Process& run = start_probe(options);
    EXPECT_EQ(run.wait_for_exit(), exited_with(101)) << item.where << '\n' << probe_log();
    EXPECT_NE(run.standard_error().find(item.diagnostic), std::string::npos) << item.where << '\n'
                                                                             << probe_log();
  }
}

// Inside a handler the same failure ends the process at once, abnormally.
TEST_F(BridgeTest, ANulTextInsideAHandlerAbortsTheProcess) {
  Process& run = start_probe({"--place=40,40,400,300"}, probe_page("title('with-nul');"));

  EXPECT_EQ(run.wait_for_exit(), killed_by(SIGABRT)) << probe_log();
  EXPECT_NE(run.standard_error().find("in webview_set_title: text holds U+0000 at byte 2"),
            std::string::npos)
      << probe_log();
  EXPECT_EQ(run.standard_output().find("title set"), std::string::npos);
}

// A data: address reaches the page as its document, handed to the engine as
// bytes: the same text and charset, the same opaque origin, start-up
// scripts and bound functions as before, and "about:blank" for an address.
// Text that names no charset is read from the address itself.
TEST_F(BridgeTest, ADataAddressLoadsAsItsDocument) {
  const std::string init = files.write("init.js", "window.__init_ran = true;\n").string();
  const std::string page =
      "<!doctype html><title>Caf\xC3\xA9 \xE6\xB1\x89</title><script>"
      "report(location.href.slice(0, 12), self.origin, document.characterSet, document.title,"
      " typeof window.echo, window.__init_ran === true)</script>";
  // The same page as base64 of its UTF-8.
  const std::string base64_page =
      "PCFkb2N0eXBlIGh0bWw+PHRpdGxlPkNhZsOpIOaxiTwvdGl0bGU+PHNjcmlwdD5yZXBvcnQobG9jYXRpb24uaHJlZi5z"
      "bGljZSgwLCAxMiksIHNlbGYub3JpZ2luLCBkb2N1bWVudC5jaGFyYWN0ZXJTZXQsIGRvY3VtZW50LnRpdGxlLCB0eXBl"
      "b2Ygd2luZG93LmVjaG8sIHdpbmRvdy5fX2luaXRfcmFuID09PSB0cnVlKTwvc2NyaXB0Pg==";
  struct Case {
    const char* name;
    std::string address;
    std::string expected;
  };
  const Case cases[] = {
      {"percent-encoded, as the program's pages", data_address(page),
       R"(["about:blank","null","UTF-8","Café 汉","function",true])"},
      {"base64", "data:text/html;charset=utf-8;base64," + base64_page,
       R"(["about:blank","null","UTF-8","Café 汉","function",true])"},
      {"no charset: the address itself",
       "data:text/html,<meta charset=utf-8><title>Caf%C3%A9</title><script>"
       "report(location.href.slice(0, 12), self.origin, document.characterSet, document.title,"
       " typeof window.echo, window.__init_ran === true)</script>",
       R"(["data:text/ht","null","UTF-8","Café","function",true])"},
  };
  for (const Case& item : cases) {
    start_probe({"--place=40,40,400,300", "--init=" + init, "--url=" + item.address});
    EXPECT_TRUE(wait_for_report(item.expected)) << item.name << '\n' << probe_log();
    probe.reset();
  }
}

// The configuration page is about 1 MB, some 3 MB once percent-encoded.
TEST_F(BridgeTest, AThreeMegabyteDataAddressLoads) {
  Process& run = start_probe({"--place=0,0,320,240", "--big-page=1100000"});

  ASSERT_TRUE(run.wait_for_output("report [\"big\",")) << probe_log();
  const std::string output = run.standard_output();
  const auto address_bytes = std::stoul(output.substr(output.find("address bytes ") + 14));
  const auto page_chars = std::stoul(output.substr(output.find("report [\"big\",") + 14));
  EXPECT_GT(address_bytes, 3'000'000U);
  EXPECT_GT(page_chars, 1'000'000U);
  EXPECT_TRUE(wait_until([&] {
    return capture(*x, 10, 10, 300, 220).share({0x20, 0x40, 0x80}) > 0.99;
  })) << "the page's colour never showed";
}

// One line that says what is wrong, not a second one about a web view that
// was never there.
TEST_F(BridgeTest, WithoutADisplayTheProgramSaysSoInOneLineAndEndsWithStatus101) {
  Process& run = start_probe({"--place=0,0,320,240", "--url=about:blank"}, {}, {{"DISPLAY", ""}});

  EXPECT_EQ(run.wait_for_exit(), exited_with(101)) << probe_log();
  EXPECT_EQ(run.standard_error(), "velune: no display to show a window on (DISPLAY is not set)\n");
}

}  // namespace
}  // namespace velune::e2e
