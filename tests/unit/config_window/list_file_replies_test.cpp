// "Export..." and "Import...": what the page's call must carry, and the
// answers the page reads.
#include "config_window/list_file_replies.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(RequestedExport, ThePagesListAndRotationByTheStoredFilesRules) {
  const std::string request =
      R"(["{\"custom_sources\":[{\"name\":\"Board\",\"uri\":\"https://b.example/\"}],)"
      R"(\"rotation\":{\"enabled\":true,\"order\":\"shuffled\",\"monitors\":\"each\",)"
      R"(\"pages\":[{\"uri\":\"https://b.example/\",\"seconds\":30,\"zoom\":80}]}}"])";
  const auto list = requested_export(request);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->custom_sources, (std::vector<Source>{{"https://b.example/", "Board"}}));
  EXPECT_EQ(list->rotation, (Rotation{true,
                                      RotationOrder::shuffled,
                                      RotationMonitors::each,
                                      {{"https://b.example/", 30, 80}}}));

  for (
      const std::string_view refused : {
          R"([])",
          R"([42])",
          // Addresses a line each: what import takes, never what the page sends.
          R"(["https://b.example/"])",
          // Without its rotation, or with one out of its bounds.
          R"(["{\"custom_sources\":[]}"])",
          R"(["{\"custom_sources\":[],\"rotation\":{\"enabled\":true,\"pages\":[{\"uri\":\"a\",\"seconds\":1}]}}"])",
      }) {
    EXPECT_FALSE(requested_export(refused)) << refused;
  }
}

TEST(ListReplies, SayWhatBecameOfTheFile) {
  EXPECT_EQ(exported_reply("/home/me/my \"list\".json"),
            R"({"outcome":"saved","file":"/home/me/my \"list\".json"})");

  ImportRead read;
  read.list = ExportedList{{{"https://a.example/", "A"}}, std::nullopt};
  EXPECT_EQ(
      imported_reply("/tmp/l.txt", read),
      R"({"outcome":"read","file":"/tmp/l.txt","list":{"custom_sources":[{"uri":"https://a.example/","name":"A"}],"rotation":null}})");

  const ImportRead refused = read_imported_list("https://a.example/\nnot an address\n");
  EXPECT_EQ(imported_reply("/tmp/l.txt", refused),
            R"({"outcome":"refused","file":"/tmp/l.txt","refusal":"not_an_address","line":2})");
}

}  // namespace
}  // namespace velune
