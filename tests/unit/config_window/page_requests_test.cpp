/*
 * Checks the functions that read the page's calls, where a call's arguments arrive as the text of
 * one JSON array, and the two that store what such a call carries. The readers turn text into an
 * optional value, so tables of request and expected result drive them. The storing functions also
 * take an output stream and a save callback. Here these are a string stream and a lambda that
 * records its argument, so a test can compare the answer, the printed line and what reached the
 * callback.
 */
#include "config_window/page_requests.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velune {
namespace {

TEST(RequestedTitle, TakesTheFirstTextUnchanged) {
  // An empty first text is still a title and must come back as "", distinct from the nullopt for a
  // missing or non-text one.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(["Velune 设置"])", "Velune 设置"},
      {R"(["first","second"])", "first"},
      {R"([""])", ""},
      {"[]", std::nullopt},
      {"[42]", std::nullopt},
      // No window title can hold U+0000; the call is ignored.
      {R"(["a\u0000b"])", std::nullopt},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(requested_title(request), expected) << request;
  }
}

TEST(RequestedWebAddress, OnlyAWebAddressOnOneLineSignsIn) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(["https://board.example/"])", "https://board.example/"},
      {R"(["HTTP://127.0.0.1:8080/login"])", "HTTP://127.0.0.1:8080/login"},
      {R"(["https://a.example/","ignored"])", "https://a.example/"},
      {R"(["https://"])", std::nullopt},
      {R"(["/home/me/board.html"])", std::nullopt},
      {R"(["file:///home/me/board.html"])", std::nullopt},
      {R"(["screensavers/default/index.html"])", std::nullopt},
      {"[\"javascript:alert(1)\"]", std::nullopt},
      // The address goes on a line of the sign-in window's input.
      {R"(["https://a.example/\nhttps://b.example/"])", std::nullopt},
      {R"(["https://a.example/\u0000"])", std::nullopt},
      {"[]", std::nullopt},
      {"[1]", std::nullopt},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(requested_web_address(request), expected) << request;
  }
}

struct SaveRun {
  // A view, not a copy: it outlives run_save only if answer_save returns text that does, such as a
  // string literal.
  std::string_view answer;
  std::string output;
  std::vector<StoredConfig> saved;
};

SaveRun run_save(std::string_view request, bool save_succeeds) {
  SaveRun run;
  std::ostringstream out;
  // The lambda records before it returns save_succeeds, so a store that fails leaves one entry in
  // saved while a refused request leaves none.
  run.answer = answer_save(request, out, [&](const StoredConfig& config) {
    run.saved.push_back(config);
    return save_succeeds;
  });
  run.output = out.str();
  return run;
}

TEST(AnswerSave, StoresAnAcceptableRecordAndReportsTheResult) {
  const std::string request =
      R"(["{\"custom_sources\":[{\"name\":\"N\",\"uri\":\"U\"}],\"selected_uri\":\"U\"}"])";
  // A Source is filled uri first, then name, the reverse of the order in the request.
  const StoredConfig expected{{{"U", "N"}}, "U"};

  const SaveRun ok = run_save(request, true);
  EXPECT_EQ(ok.answer, "success");
  EXPECT_EQ(ok.saved, std::vector<StoredConfig>{expected});
  EXPECT_EQ(ok.output,
            "Parsed StoredConfig: StoredConfig { custom_sources: [Source { uri: \"U\", name: "
            "\"N\" }], selected_uri: \"U\" }\n");

  const SaveRun failed = run_save(request, false);
  EXPECT_EQ(failed.answer, "failed");
  EXPECT_EQ(failed.saved.size(), 1u);
}

TEST(AnswerSave, RefusesWithoutPrintingOrStoring) {
  // The last item is no JSON at all, while "not json" sits in a valid array and fails only when
  // the inner text is parsed. A record without selected_uri is refused too.
  for (const std::string_view request :
       {"[]", "[1]", R"(["not json"])", R"(["{}"])", R"(["{\"custom_sources\":[]}"])", "garbage"}) {
    const SaveRun run = run_save(request, true);
    EXPECT_EQ(run.answer, "failed") << request;
    EXPECT_TRUE(run.output.empty()) << request;
    EXPECT_TRUE(run.saved.empty()) << request;
  }
}

TEST(AnswerSaveRotation, StoresAnAcceptableRotationAndRefusesOthersSilently) {
  // The requests leave out "order", so listed is the value a missing order takes. In the page, 0
  // is the seconds and 150 the zoom.
  const Rotation expected{true, RotationOrder::listed, RotationMonitors::each, {{"a", 0, 150}}};
  const struct {
    std::string_view request;
    bool save_succeeds;
    std::string_view answer;
    std::vector<Rotation> saved;
  } cases[] = {
      {R"(["{\"enabled\":true,\"monitors\":\"each\",\"pages\":[{\"uri\":\"a\",\"seconds\":0,\"zoom\":150}]}"])",
       true,
       "success",
       {expected}},
      {R"(["{\"enabled\":true,\"monitors\":\"each\",\"pages\":[{\"uri\":\"a\",\"seconds\":0,\"zoom\":150}]}"])",
       false,
       "failed",
       {expected}},
      // A time of 1 second, a configuration in place of a rotation, no text.
      {R"(["{\"enabled\":true,\"pages\":[{\"uri\":\"a\",\"seconds\":1}]}"])", true, "failed", {}},
      {R"(["{\"custom_sources\":[],\"selected_uri\":\"\"}"])", true, "failed", {}},
      {"[]", true, "failed", {}},
  };
  for (const auto& item : cases) {
    std::ostringstream out;
    std::vector<Rotation> saved;
    const std::string_view answer = answer_save_rotation(item.request, out, [&](const Rotation& r) {
      saved.push_back(r);
      return item.save_succeeds;
    });
    EXPECT_EQ(answer, item.answer) << item.request;
    EXPECT_EQ(saved, item.saved) << item.request;
    // Printing depends on acceptance, not on the save: the second case answers "failed" yet still
    // prints its rotation, so the expected text follows item.saved.
    EXPECT_EQ(out.str(),
              item.saved.empty()
                  ? ""
                  : "Parsed Rotation: {\"enabled\":true,\"order\":\"listed\",\"monitors\":"
                    "\"each\",\"pages\":[{\"uri\":\"a\",\"seconds\":0,\"zoom\":150}]}\n")
        << item.request;
  }
}

}  // namespace
}  // namespace velune
