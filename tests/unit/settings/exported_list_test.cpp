// The exported list: its exact file text, a save that reads back whole,
// the import of such a file or of plain text with one address per line, and
// the stored files' rules for what is read (a FIFO or an oversized file is
// refused without being read).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/exported_list.h"
#include "settings/file_io.h"
#include "stored_file_helpers.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using stored_file_helpers::read_file;
using stored_file_helpers::write_file;
using testing_support::TempDir;

// The quotation marks inside the first name bring escaping into the tests that use this list: they
// must stand as \" in the file text and in the page text, and be plain quotation marks again after
// an import.
const std::vector<Source> kSources{{"https://status.example.org/", "Status \"board\""},
                                   {"/home/me/photos.html", "Photos"}};
// The two pages differ in zoom on purpose. 125 has to be written to the file, while 100 is left
// out of it, so a reader has to put 100 back when the member is absent.
const Rotation kRotation{
    true,
    RotationOrder::shuffled,
    RotationMonitors::each,
    {{"https://status.example.org/", 300, 125}, {"screensavers/default/index.html", 60, 100}}};

// Compares the text byte for byte, so member order, two-space indentation and the lack of a line
// end after the last brace are all fixed here. The second page has zoom 100 and therefore shows
// only "uri" and "seconds".
TEST(ExportedList, ExactFileTextInTheStoredFilesShapes) {
  EXPECT_EQ(exported_list_file_text(kSources, kRotation),
            "{\n"
            "  \"custom_sources\": [\n"
            "    {\n"
            "      \"uri\": \"https://status.example.org/\",\n"
            "      \"name\": \"Status \\\"board\\\"\"\n"
            "    },\n"
            "    {\n"
            "      \"uri\": \"/home/me/photos.html\",\n"
            "      \"name\": \"Photos\"\n"
            "    }\n"
            "  ],\n"
            "  \"rotation\": {\n"
            "    \"enabled\": true,\n"
            "    \"order\": \"shuffled\",\n"
            "    \"monitors\": \"each\",\n"
            "    \"pages\": [\n"
            "      {\n"
            "        \"uri\": \"https://status.example.org/\",\n"
            "        \"seconds\": 300,\n"
            "        \"zoom\": 125\n"
            "      },\n"
            "      {\n"
            "        \"uri\": \"screensavers/default/index.html\",\n"
            "        \"seconds\": 60\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}");
  // A default-made rotation is still written in full, as disabled, "listed" and "same". Empty
  // lists stay on one line as [] instead of opening an indented block.
  EXPECT_EQ(exported_list_file_text({}, {}),
            "{\n  \"custom_sources\": [],\n  \"rotation\": {\n    \"enabled\": false,\n"
            "    \"order\": \"listed\",\n    \"monitors\": \"same\",\n    \"pages\": []\n  }\n}");
}

// Goes through a real file, then compares the whole list, so a member lost on either the writing
// or the reading side shows up. The page text of the same list is compact and, unlike the file,
// spells out "zoom":100.
TEST(ExportedList, SavedThenImportedGivesTheListBack) {
  TempDir folder;
  const fs::path file = folder.path() / "velune-list.json";
  ASSERT_TRUE(save_exported_list(file, kSources, kRotation));
  const ImportRead read = read_imported_file(file);
  // The list is optional and is dereferenced below, so a refused import has to stop the test here;
  // the reason is printed to say why.
  ASSERT_TRUE(read.list) << read.reason;
  EXPECT_EQ(*read.list, (ExportedList{kSources, kRotation}));
  EXPECT_EQ(imported_list_page_text(*read.list),
            R"({"custom_sources":[{"uri":"https://status.example.org/","name":"Status \"board\""},)"
            R"({"uri":"/home/me/photos.html","name":"Photos"}],"rotation":{"enabled":true,)"
            R"("order":"shuffled","monitors":"each","pages":[{"uri":"https://status.example.org/",)"
            R"("seconds":300,"zoom":125},{"uri":"screensavers/default/index.html","seconds":60,)"
            R"("zoom":100}]}})");
}

// Saving to a path that already holds something else must succeed without destroying it: the old
// bytes move to a file whose name is the old one plus ".bak-" and a suffix. The suffix is not
// fixed by this test, which is why it searches the folder.
TEST(ExportedList, SavingOverAnotherFileKeepsThatFileAside) {
  TempDir folder;
  const fs::path file = folder.path() / "notes.txt";
  write_file(file, "my own notes");
  ASSERT_TRUE(save_exported_list(file, kSources, kRotation));
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    // Folder entries come in no set order, so a match is remembered across the loop. The name is
    // tested before the content, which keeps the new notes.txt from being read as a candidate.
    kept = kept || (entry.path().filename().string().starts_with("notes.txt.bak-") &&
                    read_file(entry.path()) == "my own notes");
  }
  EXPECT_TRUE(kept);
}

// Plain text carries no names, so the import uses each address as its own name. This builds that
// expected source.
Source named_after_itself(const char* address) {
  return Source{address, address};
}

struct AcceptCase {
  std::string_view name;
  std::string_view text;
  // The rotation in here is optional. std::nullopt means the text held none, which differs from
  // Rotation{}, a rotation that was given and is disabled and empty.
  ExportedList expected;
};

class ImportAccepts : public testing::TestWithParam<AcceptCase> {};

// The list must be checked with ASSERT before the comparison, since dereferencing an empty
// optional is undefined.
TEST_P(ImportAccepts, GivesTheList) {
  const ImportRead read = read_imported_list(GetParam().text);
  ASSERT_TRUE(read.list) << read.reason;
  EXPECT_EQ(*read.list, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportAccepts,
    testing::Values(
        AcceptCase{
            "a configuration file: its sources, no rotation",
            R"({"custom_sources":[{"uri":"https://a.example/","name":"A"}],"selected_uri":"x"})",
            {{{"https://a.example/", "A"}}, std::nullopt}},
        AcceptCase{"an exported file with a byte-order mark",
                   "\xEF\xBB\xBF {\"rotation\":{\"enabled\":false,\"pages\":[]},"
                   "\"custom_sources\":[]}",
                   {{}, Rotation{}}},
        AcceptCase{"addresses one per line, trimmed, blank and # lines skipped",
                   "# my boards\n  https://a.example/x?y=1  \n\n\tfile:///srv/wall.html\n"
                   "/home/me/photos.html",
                   {{named_after_itself("https://a.example/x?y=1"),
                     named_after_itself("file:///srv/wall.html"),
                     named_after_itself("/home/me/photos.html")},
                    std::nullopt}},
        AcceptCase{
            "Windows line ends and a byte-order mark",
            "\xEF\xBB\xBFhttps://a.example/\r\nhttps://b.example/\r\n",
            {{named_after_itself("https://a.example/"), named_after_itself("https://b.example/")},
             std::nullopt}},
        AcceptCase{
            "the same address twice stays twice (the window counts it once)",
            "https://a.example/\nhttps://a.example/\n",
            {{named_after_itself("https://a.example/"), named_after_itself("https://a.example/")},
             std::nullopt}}),
    testing_support::NameOfCase());

struct RefuseCase {
  std::string_view name;
  std::string_view text;
  std::string_view reason;
  ImportRefusal refusal;
  // Counted from 1, so 0 means that the refusal belongs to no single line. The cases that leave it
  // out rely on this default.
  std::size_t line = 0;
};

class ImportRefuses : public testing::TestWithParam<RefuseCase> {};

TEST_P(ImportRefuses, TheWholeTextSayingWhy) {
  const ImportRead read = read_imported_list(GetParam().text);
  EXPECT_FALSE(read.list);
  EXPECT_EQ(read.reason, GetParam().reason);
  EXPECT_EQ(read.refusal, GetParam().refusal);
  EXPECT_EQ(read.line, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefuses,
    testing::Values(
        RefuseCase{"a line that is no address", "https://a.example/\nmy favourite board\n",
                   "line 2 is not an address", ImportRefusal::not_an_address, 2},
        RefuseCase{"a control character in a line", "https://a.example/\x1b[31m\n",
                   "line 1 is not an address", ImportRefusal::not_an_address, 1},
        RefuseCase{"nothing but comments", "# none yet\n\n", "it holds no address",
                   ImportRefusal::no_address},
        RefuseCase{"not UTF-8", "https://a.example/\xFF\n", "it is not UTF-8 text",
                   ImportRefusal::not_text},
        RefuseCase{"JSON without custom_sources", R"({"rotation":{"enabled":false,"pages":[]}})",
                   "it is not a list exported by Velune", ImportRefusal::not_a_list},
        RefuseCase{"a source without its name", R"({"custom_sources":[{"uri":"a"}]})",
                   "it is not a list exported by Velune", ImportRefusal::not_a_list},
        RefuseCase{"a key twice", R"({"custom_sources":[],"custom_sources":[]})",
                   "it is not a list exported by Velune", ImportRefusal::not_a_list},
        RefuseCase{
            "a rotation out of range",
            R"({"custom_sources":[],"rotation":{"enabled":true,"pages":[{"uri":"a","seconds":1}]}})",
            "its rotation is not one Velune can read", ImportRefusal::unreadable_rotation}),
    testing_support::NameOfCase());

// A FIFO opened for reading in the ordinary way blocks until a writer appears, and none does here,
// so an import that opened it like a normal file would hang instead of failing.
TEST(ImportFile, OnlyARegularFileWithinTheLimitIsRead) {
  TempDir folder;
  const fs::path fifo = folder.path() / "list.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A sparse file one byte past the limit: refused by its size, unread.
  const fs::path large = folder.path() / "large.txt";
  {
    const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate extends the file without writing data, so the size check can be tried without
    // filling 16 MiB of disk. The limit itself is still allowed; the extra byte is what tips it
    // over.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kStoredFileLimit) + 1), 0);
    ::close(fd);
  }
  // A missing file has a refusal of its own, no_file, whereas a FIFO and a folder share not_a_file
  // and differ only in the reason's wording.
  const struct {
    fs::path path;
    std::string reason;
    ImportRefusal refusal;
  } cases[] = {
      {fifo, "it is a FIFO, not a regular file", ImportRefusal::not_a_file},
      {large, "it is larger than 16 MiB", ImportRefusal::too_large},
      {folder.path(), "it is a folder, not a regular file", ImportRefusal::not_a_file},
      {folder.path() / "none.txt", "there is no such file", ImportRefusal::no_file},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.path.string());
    const ImportRead read = read_imported_file(item.path);
    EXPECT_FALSE(read.list);
    EXPECT_EQ(read.reason, item.reason);
    EXPECT_EQ(read.refusal, item.refusal);
  }
}

}  // namespace
}  // namespace velune
