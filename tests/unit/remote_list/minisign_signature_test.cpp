// Signatures made by the minisign program itself, checked: both of its
// forms, another key, a tampered list or trusted comment, an older
// timestamp, and files that are not signatures at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "remote_list/minisign_signature.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

using testing_support::read_text_file;
using testing_support::TempDir;

// The second line of a minisign.pub.
std::string key_line(const std::filesystem::path& public_key_file) {
  // Cuts out what stands between the first and the second newline. A text with no newline comes
  // back whole, because npos + 1 is 0 and the search then starts at the front.
  const std::string text = read_text_file(public_key_file);
  const auto start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Returns void because the ASSERT macros can only be used in such a function.
void run(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Signatures cover these exact bytes, not their meaning as JSON.
constexpr std::string_view kList = R"({"enabled":true,"pages":[]})";

class MinisignSignatures : public testing::Test {
 protected:
  // The keys are made once for all the tests of the suite, which only read them; each signature
  // gets files of its own in the same folder.
  static void SetUpTestSuite() {
    folder_ = new TempDir("velune-minisign");
    for (const char* name : {"site", "other"}) {
      const std::string base = (folder_->path() / name).string();
      run("minisign -G -W -p " + base + ".pub -s " + base + ".key");
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static MinisignKey key(const char* name) {
    const auto key = read_minisign_key(key_line(folder_->path() / (std::string(name) + ".pub")));
    EXPECT_TRUE(key.has_value());
    // An unreadable key has already been reported above; the empty one lets the caller go on to
    // its own checks.
    return key.value_or(MinisignKey{});
  }

  // The .minisig that minisign makes of the list with the key; legacy is
  // its old form (-l).
  static std::string signature(std::string_view list, const char* key_name,
                               std::string_view trusted_comment, bool legacy = false) {
    // Counts across all tests of the suite, so no call overwrites the list or signature of an
    // earlier one.
    static int count = 0;
    const std::filesystem::path file =
        folder_->write("list-" + std::to_string(++count) + ".json", list);
    const std::string signature_file = file.string() + ".minisig";
    // minisign writes its signature beside the list, under the list's name with .minisig added.
    // The comment stands in single quotes for the shell, so it must not contain one itself.
    run(std::string("minisign -S") + (legacy ? " -l" : "") + " -s " +
        (folder_->path() / key_name).string() + ".key -m " + file.string() + " -t '" +
        std::string(trusted_comment) + "'");
    return read_text_file(signature_file);
  }

  static TempDir* folder_;
};

TempDir* MinisignSignatures::folder_ = nullptr;

TEST_F(MinisignSignatures, HoldForTheListInEitherForm) {
  for (const bool legacy : {false, true}) {
    // The last argument is the oldest timestamp still accepted. It equals the signed one here, so
    // the limit is inclusive and the same list can be taken again.
    const auto checked = check_signature(
        kList, signature(kList, "site", "timestamp:1800000000\tfile:list.json", legacy),
        key("site"), 1800000000);
    // The message is only put together when the check fails, so the std::get in it never meets the
    // other alternative.
    ASSERT_TRUE(std::holds_alternative<SignedList>(checked))
        << std::get<SignatureRefusal>(checked).reason;
    EXPECT_EQ(std::get<SignedList>(checked).timestamp, 1800000000);
    EXPECT_EQ(std::get<SignedList>(checked).trusted_comment,
              "timestamp:1800000000\tfile:list.json");
  }
}

TEST_F(MinisignSignatures, RefusalsSayWhy) {
  const std::string good = signature(kList, "site", "timestamp:1800000000\tfile:list.json");
  std::string tampered_comment = good;
  // Both numbers have ten digits, so the file keeps its form. The signature over the list still
  // fits, and only the one over the comment can fail.
  tampered_comment.replace(tampered_comment.find("1800000000"), 10, "1900000000");
  // Every case starts from something valid and spoils one thing, so that its reason is the only
  // one that fits. Without a value in not_before no age is checked; the replay case asks for
  // 1800000001 and gets 1800000000, one second short.
  const struct {
    const char* name;
    std::string list;
    std::string signature;
    std::optional<std::int64_t> not_before;
    std::string reason;
  } cases[] = {
      {"another key", std::string(kList), signature(kList, "other", "timestamp:1800000000"),
       std::nullopt,
       "signed by key " + key_id_text(key("other").key_id) + ", not by the configured key " +
           key_id_text(key("site").key_id)},
      {"a tampered list", R"({"enabled":true,"pages":[{"uri":"file:///etc/","seconds":0}]})", good,
       std::nullopt, "the signature does not match the list"},
      {"a list with a byte added", std::string(kList) + "\n", good, std::nullopt,
       "the signature does not match the list"},
      {"a tampered trusted comment", std::string(kList), tampered_comment, std::nullopt,
       "the signature's trusted comment is not the one signed"},
      {"an older timestamp", std::string(kList), good, 1800000001,
       "the signature's timestamp is older than the accepted list's (a replay)"},
      {"no timestamp signed", std::string(kList), signature(kList, "site", "site list"),
       std::nullopt, "the trusted comment carries no timestamp"},
      {"a timestamp that is no number", std::string(kList),
       signature(kList, "site", "timestamp:soon"), std::nullopt,
       "the trusted comment carries no timestamp"},
      {"not a signature", std::string(kList), "<html>Not found</html>", std::nullopt,
       "the signature file is not in minisign's format"},
      {"a signature cut short", std::string(kList), good.substr(0, good.size() / 2), std::nullopt,
       "the signature file is not in minisign's format"},
      {"an empty file", std::string(kList), "", std::nullopt,
       "the signature file is not in minisign's format"},
  };
  for (const auto& item : cases) {
    const auto checked = check_signature(item.list, item.signature, key("site"), item.not_before);
    // Stops here if the list was accepted, since std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<SignatureRefusal>(checked)) << item.name;
    EXPECT_EQ(std::get<SignatureRefusal>(checked).reason, item.reason) << item.name;
  }
}

TEST_F(MinisignSignatures, KeysAreReadFromTheirLine) {
  const std::string line = key_line(folder_->path() / "site.pub");
  // Spaces before the key and the newline after it are no obstacle, as when the line is pasted
  // into settings.
  EXPECT_TRUE(read_minisign_key("  " + line + "\n").has_value());
  // minisign names the key by the id its .pub file's comment shows.
  const std::string pub = read_text_file(folder_->path() / "site.pub");
  EXPECT_NE(pub.find(key_id_text(key("site").key_id)), std::string::npos) << pub;
  // Four base64 characters stand for three bytes, so the line cut by four and the one with four
  // more still decode, but to the wrong length. The last one has the right length and differs only
  // in its first two characters.
  for (const std::string& bad :
       {std::string(), std::string("RWQ"), line.substr(0, line.size() - 4), line + "AAAA",
        std::string("untrusted comment: minisign public key"), "RU" + line.substr(2)}) {
    EXPECT_FALSE(read_minisign_key(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace velune
