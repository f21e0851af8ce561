#include "command_line/command_line.h"

#include <gtest/gtest.h>

#include <limits>

#include "command_line/windows_command_line.h"
#include "support/case_name.h"
#include "text/utf16.h"

namespace velune {
namespace {

// Given to the splitter as the program's own path. It appears in a result only for the empty line;
// a line with any text supplies its own first element, even if that is empty.
constexpr std::u16string_view kProgramPath = u"C:\\Windows\\System32\\velune.scr";

// A raw line and the complete list expected from it, with the program name as element 0.
struct SplitCase {
  std::u16string_view command_line;
  std::vector<std::u16string> expected;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheCRuntimeRules) {
  EXPECT_EQ(split_command_line(GetParam().command_line, kProgramPath), GetParam().expected);
}

// Traces of the harder rows, written without the C++ escapes: three backslashes and a quote give
// one backslash and a literal quote, while two backslashes and a quote give one backslash and open
// a quoted part. Inside quotes a doubled quote yields one literal quote and the quoted part goes
// on, so "a"" b" stays one argument, a" b. The program name knows no escapes: in C:\a\"b c" the
// backslash stays and the quote still opens. A line that starts with a space has an empty program
// name.
INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLine,
                         testing::Values(
                             // An empty line stands for the program alone.
                             SplitCase{u"", {std::u16string(kProgramPath)}},
                             SplitCase{u"velune", {u"velune"}},
                             SplitCase{u"velune /s", {u"velune", u"/s"}},
                             // Runs of spaces and tabs separate once; trailing ones add nothing.
                             SplitCase{u"velune \t  /p\t\t1234  ", {u"velune", u"/p", u"1234"}},
                             // The program name: quotes toggle and vanish, backslashes are plain.
                             SplitCase{u"\"C:\\Program Files\\velune.scr\" /s",
                                       {u"C:\\Program Files\\velune.scr", u"/s"}},
                             SplitCase{u"C:\\a\\\"b c\" d", {u"C:\\a\\b c", u"d"}},
                             SplitCase{u"\"velune", {u"velune"}}, SplitCase{u"  /s", {u"", u"/s"}},
                             // Quoted parts of arguments.
                             SplitCase{u"velune \"/s\"", {u"velune", u"/s"}},
                             SplitCase{u"velune \"/c \"", {u"velune", u"/c "}},
                             SplitCase{u"velune a\"b c\"d", {u"velune", u"ab cd"}},
                             SplitCase{u"velune \"a\"\"b\"", {u"velune", u"a\"b"}},
                             SplitCase{u"velune \"a\"\" b\"", {u"velune", u"a\" b"}},
                             SplitCase{u"velune \"\"\"\"", {u"velune", u"\""}},
                             // Backslashes: halved before a quote, an odd one escaping it.
                             SplitCase{u"velune \\\\\\\"a", {u"velune", u"\\\"a"}},
                             SplitCase{u"velune \\\\\"a b\"", {u"velune", u"\\a b"}},
                             SplitCase{u"velune a\\\\b c\\", {u"velune", u"a\\\\b", u"c\\"}},
                             SplitCase{u"velune \\\"", {u"velune", u"\""}},
                             // Empty arguments survive only when quoted.
                             SplitCase{u"velune \"\"", {u"velune", u""}},
                             SplitCase{u"velune \"\" x", {u"velune", u"", u"x"}},
                             SplitCase{u"velune \"\" ", {u"velune", u""}},
                             // A line that ends inside quotes keeps its last argument.
                             SplitCase{u"velune \"abc", {u"velune", u"abc"}},
                             SplitCase{u"velune \"", {u"velune", u""}},
                             SplitCase{u"velune /p \"12 34\"", {u"velune", u"/p", u"12 34"}}),
                         [](const auto& example) {
                           // The conversion returns an optional, so a line that is not valid
                           // UTF-16 would be named "invalid". GoogleTest needs distinct names
                           // within a suite, so two such rows would collide.
                           return testing_support::spelled(
                               utf16_to_utf8(example.param.command_line).value_or("invalid"));
                         });

TEST(Utf16ToUtf8, ConvertsEveryPlaneAndRefusesUnpairedSurrogates) {
  EXPECT_EQ(utf16_to_utf8(u""), "");
  EXPECT_EQ(utf16_to_utf8(u"/s"), "/s");
  // One character for each longer UTF-8 length: U+00E9 takes two bytes and U+20AC three. The next
  // check covers four bytes, where U+1F600 arrives as the surrogate pair D83D DE00 and must be
  // joined before it is encoded.
  EXPECT_EQ(utf16_to_utf8(u"\u00e9\u20ac"), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(utf16_to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  const char16_t lone_high[] = {u'a', 0xD83D, 0};
  const char16_t lone_low[] = {0xDE00, u'a', 0};
  const char16_t high_then_letter[] = {0xD83D, u'a', 0};
  const char16_t reversed_pair[] = {0xDE00, 0xD83D, 0};
  // The four ways a pair can break: a high half at the end, a low half with nothing before it, a
  // high half followed by an ordinary letter, and both halves in the wrong order. The whole text
  // is refused; no replacement character is put in.
  for (const char16_t* text : {lone_high, lone_low, high_then_letter, reversed_pair}) {
    EXPECT_EQ(utf16_to_utf8(text), std::nullopt);
  }
}

// A case name that spells the arguments out, separated by spaces.
std::string spelled_arguments(const std::vector<std::string>& arguments) {
  std::string line;
  // The separator is left out while the line is still empty. Joining loses the argument
  // boundaries: {"/p", "12 34"} and {"/p", "12", "34"} spell the same text, so two rows of one
  // suite must not differ in that alone.
  for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
  return testing_support::spelled(line);
}

// The argument list includes the program name as element 0, so the switch under test stands in
// element 1.
struct ChooseCase {
  std::vector<std::string> arguments;
  Mode expected;
};

class ChooseMode : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseMode, AppliesTheFirstRuleThatHolds) {
  EXPECT_EQ(choose_mode(GetParam().arguments), GetParam().expected);
}

// An argument list that fits no rule ends in ConfigureMode, an empty list included. /s and /p
// ignore surplus arguments, but /p needs its handle in element 2 as one whole decimal: "12 34" is
// a single argument with a space in it, and 9223372036854775808 is 2^63, one more than a signed
// 64-bit number holds. Case is ignored for ASCII letters only, so the long s (U+017F) and the
// full-width S (U+FF33) do not count as "s".
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseMode,
    testing::Values(ChooseCase{{}, ConfigureMode{}}, ChooseCase{{"velune"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/s"}, ShowMode{}},
                    ChooseCase{{"velune", "/S"}, ShowMode{}},
                    ChooseCase{{"velune", "/s", "1234", "more"}, ShowMode{}},
                    ChooseCase{{"velune", "/c"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/C", "1234"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p", "1234"}, PreviewMode{1234}},
                    ChooseCase{{"velune", "/P", "1234", "more"}, PreviewMode{1234}},
                    ChooseCase{{"velune", "/p", "-42"}, PreviewMode{-42}},
                    // Whole-text matches only.
                    ChooseCase{{"velune", "/c:1234"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p:1234"}, ConfigureMode{}},
                    ChooseCase{{"velune", "-s"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/s "}, ConfigureMode{}},
                    ChooseCase{{"velune", "s"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/sx"}, ConfigureMode{}},
                    ChooseCase{{"velune", ""}, ConfigureMode{}},
                    // Letters that are "s" only after other foldings: long s, full-width S.
                    ChooseCase{{"velune", "/\xC5\xBF"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/\xEF\xBC\xB3"}, ConfigureMode{}},
                    // A preview needs a handle that is a number.
                    ChooseCase{{"velune", "/p"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p", "abc"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p", "0x10"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p", "12 34"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/p", "9223372036854775808"}, ConfigureMode{}}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

// "--open <address>" in element 1, beside the Windows switches, which keep
// their rules whatever follows them.
INSTANTIATE_TEST_SUITE_P(
    OpenForm, ChooseMode,
    testing::Values(
        // The address byte for byte.
        ChooseCase{{"velune", "--open", "https://example.org/a b?c=%20"},
                   OpenMode{"https://example.org/a b?c=%20"}},
        ChooseCase{{"velune", "--open", "/home/me/board.html"}, OpenMode{"/home/me/board.html"}},
        ChooseCase{{"velune", "--open", "/s"}, OpenMode{"/s"}},
        ChooseCase{{"velune", "--open", "--open"}, OpenMode{"--open"}},
        // Only that spelling, and only in element 1.
        ChooseCase{{"velune", "--OPEN", "https://example.org"}, ConfigureMode{}},
        ChooseCase{{"velune", "-open", "https://example.org"}, ConfigureMode{}},
        ChooseCase{{"velune", "--open=https://example.org"}, ConfigureMode{}},
        ChooseCase{{"velune", "/s", "--open", "https://example.org"}, ShowMode{}},
        ChooseCase{{"velune", "/c", "--open"}, ConfigureMode{}},
        ChooseCase{{"velune", "/p", "--open", "x"}, ConfigureMode{}}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

// The program's own forms that need no address in element 1: exactly so
// spelled, with nothing after them but what they take.
INSTANTIATE_TEST_SUITE_P(
    OwnForms, ChooseMode,
    testing::Values(ChooseCase{{"velune", "--saver-host"}, SaverHostMode{}},
                    ChooseCase{{"velune", "--take-pictures"}, PicturesMode{false}},
                    ChooseCase{{"velune", "--take-pictures", "--again"}, PicturesMode{true}},
                    ChooseCase{{"velune", "--SAVER-HOST"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/s", "--take-pictures"}, ShowMode{}}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

// "--show-unsaved" alone in element 1: the show mode of a choice handed
// over on standard input.
INSTANTIATE_TEST_SUITE_P(
    ShowUnsavedForm, ChooseMode,
    testing::Values(ChooseCase{{"velune", "--show-unsaved"}, ShowUnsavedMode{}},
                    ChooseCase{{"velune", "--show-unsaved", "x"},
                               UsageError{"--show-unsaved takes nothing after it"}},
                    ChooseCase{{"velune", "--SHOW-UNSAVED"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/c", "--show-unsaved"}, ConfigureMode{}}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

// A form without what it needs ("--open" without exactly one address that is
// UTF-8 text): a usage error, never the configuration window.
struct UsageCase {
  std::vector<std::string> arguments;
  // A fragment that must occur somewhere in the message, so the rest of the wording can change
  // without touching the table.
  std::string_view message_part;
};

class IncompleteForm : public testing::TestWithParam<UsageCase> {};

TEST_P(IncompleteForm, IsAnErrorThatSaysWhat) {
  const Mode mode = choose_mode(GetParam().arguments);
  const auto* error = std::get_if<UsageError>(&mode);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->message.find(GetParam().message_part), std::string::npos) << error->message;
  EXPECT_EQ(error->message.find('\n'), std::string::npos) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompleteForm,
    testing::Values(UsageCase{{"velune", "--open"}, "needs the address"},
                    UsageCase{{"velune", "--open", ""}, "needs the address"},
                    UsageCase{{"velune", "--open", "/home/me/My", "Board.html"}, "one address"},
                    UsageCase{{"velune", "--open", "https://example.org/\xFF"}, "not valid UTF-8"},
                    // A lone surrogate's UTF-8 form, and an overlong slash.
                    UsageCase{{"velune", "--open", "\xED\xA0\x80"}, "not valid UTF-8"},
                    UsageCase{{"velune", "--open", "\xC0\xAF"}, "not valid UTF-8"},
                    // Addresses to picture come on the standard input, never here.
                    UsageCase{{"velune", "--take-pictures", "https://example.org/"},
                              "standard input"},
                    UsageCase{{"velune", "--saver-host", "--json"}, "takes no arguments"}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

// "--open -": the address comes on the standard input, where no other user
// can read it; its text is one line of UTF-8.
TEST(OpenAddressFromInput, OneLineOfTextWithoutItsLineEnd) {
  const struct {
    std::string_view text;
    std::optional<std::string> address;  // nothing: refused, saying `message`
    std::string_view message;
  } cases[] = {
      {"https://example.org/board?token=secret\n", "https://example.org/board?token=secret", ""},
      {"https://example.org/\r\n", "https://example.org/", ""},
      {"/home/me/My Board.html", "/home/me/My Board.html", ""},
      {" spaces stay ", " spaces stay ", ""},
      {"", std::nullopt, "found no address"},
      {"\n", std::nullopt, "found no address"},
      {"https://a.example/\nhttps://b.example/\n", std::nullopt, "one address"},
      {"https://a.example/\n\n", std::nullopt, "one address"},
      {std::string_view("https://a.example/\0x", 20), std::nullopt, "not valid UTF-8"},
      {"https://example.org/\xFF", std::nullopt, "not valid UTF-8"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(item.text)));
    const auto address = open_address_from_input(item.text);
    if (item.address) {
      ASSERT_TRUE(std::holds_alternative<std::string>(address));
      EXPECT_EQ(std::get<std::string>(address), *item.address);
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(address));
      const std::string& message = std::get<UsageError>(address).message;
      EXPECT_NE(message.find(item.message), std::string::npos) << message;
    }
  }
  // The form itself is "--open" with the address "-", as written.
  EXPECT_EQ(choose_mode({"velune", "--open", "-"}), Mode(OpenMode{"-"}));
}

// The admin's commands in element 1: the files of "--check-policy" exactly
// as given (a name need not be UTF-8, nor look like a policy file's), and a
// usage error where the form is incomplete.
INSTANTIATE_TEST_SUITE_P(
    AdminForms, ChooseMode,
    testing::Values(ChooseCase{{"velune", "--check-policy", "/tmp/ansible.src"},
                               CheckPolicyMode{{"/tmp/ansible.src"}}},
                    ChooseCase{
                        {"velune", "--check-policy", "50-site.json", "--policy", "\xFF.json"},
                        CheckPolicyMode{{"50-site.json", "--policy", "\xFF.json"}}},
                    ChooseCase{{"velune", "--policy"}, PolicyReportMode{}},
                    // Only that spelling, and only in element 1.
                    ChooseCase{{"velune", "--POLICY"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/s", "--policy"}, ShowMode{}},
                    ChooseCase{{"velune", "--check-policy=50-site.json"}, ConfigureMode{}},
                    ChooseCase{{"velune", "--identify"}, IdentifyMode{}},
                    ChooseCase{{"velune", "--status"}, StatusMode{}},
                    ChooseCase{{"velune", "--STATUS"}, ConfigureMode{}},
                    ChooseCase{{"velune", "-status"}, ConfigureMode{}},
                    ChooseCase{{"velune", "/s", "--status"}, ShowMode{}},
                    ChooseCase{{"velune", "-root", "--identify"}, ShowMode{}},
                    ChooseCase{{"velune", "--forget-website-data"}, ForgetWebsiteDataMode{}},
                    // A site's name in any case is the engine's, in lower case.
                    ChooseCase{{"velune", "--forget-website-data", "Board.Example.ORG"},
                               ForgetWebsiteDataMode{"board.example.org"}},
                    ChooseCase{{"velune", "--forget-website-data", "127.0.0.1"},
                               ForgetWebsiteDataMode{"127.0.0.1"}}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

INSTANTIATE_TEST_SUITE_P(
    AdminCommands, IncompleteForm,
    testing::Values(UsageCase{{"velune", "--check-policy"}, "needs the files to check"},
                    UsageCase{{"velune", "--policy", "/etc/velune"}, "--policy takes no arguments"},
                    UsageCase{{"velune", "--status", "--json"}, "--status takes no arguments"},
                    UsageCase{{"velune", "--identify", "HDMI-1"}, "--identify takes no arguments"},
                    UsageCase{{"velune", "--forget-website-data", "a.example", "b.example"},
                              "--forget-website-data takes at most one site"},
                    // Never a pattern, a path or an address: only a site's name.
                    UsageCase{{"velune", "--forget-website-data", "%"},
                              "\"%\" is not a site's name"},
                    UsageCase{{"velune", "--forget-website-data", "https://a.example/"},
                              "is not a site's name"},
                    UsageCase{{"velune", "--forget-website-data", ""}, "is not a site's name"}),
    [](const auto& example) { return spelled_arguments(example.param.arguments); });

struct NumberCase {
  std::string_view text;
  std::optional<std::int64_t> expected;
};

class ParseHandleNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseHandleNumber, ReadsSigned64BitDecimals) {
  EXPECT_EQ(parse_handle_number(GetParam().text), GetParam().expected);
}

// The limits of the handle type, used by this table and by the one for window ids.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The limits are tested from both sides: 2^63 - 1 and -2^63 are read, and one step beyond either
// is refused. 18446744073709551616 is 2^64, which would wrap round to 0 in unchecked 64-bit
// arithmetic. The long row of leading zeros shows that the value decides, not the number of
// digits. One sign is allowed, but it needs a digit straight after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHandleNumber,
    testing::Values(NumberCase{"1234", 1234}, NumberCase{"+42", 42}, NumberCase{"-42", -42},
                    NumberCase{"007", 7}, NumberCase{"0", 0}, NumberCase{"-0", 0},
                    NumberCase{"9223372036854775807", kMax},
                    NumberCase{"-9223372036854775808", kMin},
                    NumberCase{"0000000000000000000009223372036854775807", kMax},
                    NumberCase{"9223372036854775808", std::nullopt},
                    NumberCase{"-9223372036854775809", std::nullopt},
                    NumberCase{"18446744073709551616", std::nullopt},
                    NumberCase{"99999999999999999999999", std::nullopt},
                    NumberCase{"", std::nullopt}, NumberCase{"+", std::nullopt},
                    NumberCase{"-", std::nullopt}, NumberCase{"+-1", std::nullopt},
                    NumberCase{"--1", std::nullopt}, NumberCase{" 1", std::nullopt},
                    NumberCase{"1 ", std::nullopt}, NumberCase{"1a", std::nullopt},
                    NumberCase{"0x1a", std::nullopt}, NumberCase{"1.0", std::nullopt},
                    NumberCase{"1e3", std::nullopt}, NumberCase{"\xD9\xA1", std::nullopt}),
    [](const auto& example) {
      return testing_support::spelled(example.param.text);
    });  // ARABIC-INDIC DIGIT ONE

// The X11 hosts' forms, with the value of XSCREENSAVER_WINDOW (nothing when
// unset), beside the Windows switches, which keep their own rules.
struct HostCase {
  std::vector<std::string> arguments;
  // Nothing means the variable is unset and "" means it is set but empty; with a root switch both
  // lead to ShowMode.
  std::optional<std::string_view> host_window;
  Mode expected;
};

class ChooseHostMode : public testing::TestWithParam<HostCase> {};

TEST_P(ChooseHostMode, DrawsIntoTheHostsWindowAndNeverFallsBackToConfiguration) {
  // Compares the whole mode, so a UsageError row pins the full message text, unlike the fragments
  // in the table for --open.
  EXPECT_EQ(choose_mode(GetParam().arguments, GetParam().host_window), GetParam().expected);
}

// A window id argument beats the variable wherever it stands: "--window-id 0x10 --root" with 0x20
// set gives 0x10, and of two such arguments the last wins. If its value is missing, the result is
// an error even though the variable holds a usable id. Messages repeat the option as it was typed,
// as in "-WINDOW-ID needs a window id", and show a line feed in the value as '?', so that they
// stay on one line. /p still reads decimals only, so "/p 0x10" configures while "-window-id 0x10"
// draws.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseHostMode,
    testing::Values(
        // xscreensaver and mate-screensaver: hexadecimal; xsecurelock: decimal.
        HostCase{{"velune", "-root"}, "0x400008", PreviewMode{0x400008}},
        HostCase{{"velune", "--root"}, "0x2a0000B", PreviewMode{0x2a0000b}},
        HostCase{{"saver_velune", "-root"}, "4194305", PreviewMode{4194305}},
        // Without a window (xautolock, or by hand): the whole screen.
        HostCase{{"velune", "-root"}, std::nullopt, ShowMode{}},
        HostCase{{"velune", "--root"}, "", ShowMode{}},
        // xscreensaver's settings preview appends --window-id: it wins.
        HostCase{
            {"velune", "--root", "--window-id", "0x400B16"}, "0x400B16", PreviewMode{0x400b16}},
        HostCase{{"velune", "--window-id", "0x10", "--root"}, "0x20", PreviewMode{0x10}},
        HostCase{{"velune", "-window-id", "1234"}, std::nullopt, PreviewMode{1234}},
        HostCase{{"velune", "-window-id", "1", "-window-id", "2"}, std::nullopt, PreviewMode{2}},
        // Arguments a host appends that are none of these are ignored.
        HostCase{{"velune", "--root", "-delay", "5"}, "0x10", PreviewMode{16}},
        // A window id that is missing or no number: an error, not a fallback.
        HostCase{{"velune", "-root"},
                 "garbage",
                 UsageError{"XSCREENSAVER_WINDOW is not a window id: \"garbage\""}},
        HostCase{{"velune", "-root"},
                 "-5",
                 UsageError{"XSCREENSAVER_WINDOW is not a window id: \"-5\""}},
        HostCase{{"velune", "-root"},
                 "1\n2",
                 UsageError{"XSCREENSAVER_WINDOW is not a window id: \"1?2\""}},
        HostCase{{"velune", "--window-id"}, "0x10", UsageError{"--window-id needs a window id"}},
        HostCase{
            {"velune", "-root", "-window-id"}, "0x10", UsageError{"-window-id needs a window id"}},
        HostCase{{"velune", "-window-id", "0x"},
                 std::nullopt,
                 UsageError{"-window-id is not a window id: \"0x\""}},
        // In any case of letters, as the Windows switches: a host's form in
        // capitals must not open the configuration window under a lock screen.
        HostCase{{"velune", "-ROOT"}, "0x10", PreviewMode{16}},
        HostCase{{"velune", "--Root"}, std::nullopt, ShowMode{}},
        HostCase{{"velune", "-WINDOW-ID", "0x10"}, std::nullopt, PreviewMode{16}},
        HostCase{{"velune", "--Window-Id", "7"}, "0x10", PreviewMode{7}},
        HostCase{{"velune", "-ROOT"},
                 "nope",
                 UsageError{"XSCREENSAVER_WINDOW is not a window id: \"nope\""}},
        HostCase{{"velune", "-WINDOW-ID"}, "0x10", UsageError{"-WINDOW-ID needs a window id"}},
        // Not the hosts' forms: single-dash letters, other spellings.
        HostCase{{"velune", "-R00T"}, "0x10", ConfigureMode{}},
        HostCase{{"velune", "root"}, "0x10", ConfigureMode{}},
        HostCase{{"velune", "--window-id=0x10"}, std::nullopt, ConfigureMode{}},
        HostCase{{"velune"}, "0x10", ConfigureMode{}},
        // A Windows switch keeps its rules, whatever follows or is set.
        HostCase{{"velune", "/c", "-root"}, "0x10", ConfigureMode{}},
        HostCase{{"velune", "/s", "-window-id", "0x10"}, "0x10", ShowMode{}},
        HostCase{{"velune", "/P", "--root"}, "0x10", ConfigureMode{}},
        HostCase{{"velune", "/p", "0x10"}, "0x10", ConfigureMode{}},
        HostCase{{"velune", "/p", "0"}, "0x10", PreviewMode{0}}),
    [](const auto& example) {
      const auto& window = example.param.host_window;
      // The suffix keeps rows with equal arguments but different variables apart. It depends on
      // whether a value is present, so an empty value still adds "_with_" and an unset one adds
      // nothing.
      return spelled_arguments(example.param.arguments) +
             (window ? "_with_" + testing_support::spelled(*window) : "");
    });

struct WindowIdCase {
  std::string_view text;
  std::optional<std::int64_t> expected;
};

class ParseWindowId : public testing::TestWithParam<WindowIdCase> {};

TEST_P(ParseWindowId, ReadsHexadecimalWith0xAndDecimalWithout) {
  EXPECT_EQ(parse_window_id(GetParam().text), GetParam().expected);
}

// Either base is bounded by the signed 64-bit maximum: 0x7fffffffffffffff is read and
// 0x8000000000000000, which is 2^63, is refused. Unlike parse_handle_number this parser takes no
// sign, so "+1" fails here but "+42" passes there. The prefix may be 0x or 0X, needs at least one
// digit after it and may occur once; without it a hexadecimal letter is an error, as in "1a".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWindowId,
    testing::Values(WindowIdCase{"0x400008", 0x400008}, WindowIdCase{"0X2A0000B", 0x2a0000b},
                    WindowIdCase{"0xabcdef", 0xabcdef}, WindowIdCase{"4194305", 4194305},
                    WindowIdCase{"0", 0}, WindowIdCase{"0x0", 0},
                    // Leading zeros are decimal, never octal.
                    WindowIdCase{"010", 10}, WindowIdCase{"0x7fffffffffffffff", kMax},
                    WindowIdCase{"9223372036854775807", kMax},
                    WindowIdCase{"0x8000000000000000", std::nullopt},
                    WindowIdCase{"9223372036854775808", std::nullopt},
                    WindowIdCase{"", std::nullopt}, WindowIdCase{"0x", std::nullopt},
                    WindowIdCase{"x10", std::nullopt}, WindowIdCase{"0x0x1", std::nullopt},
                    WindowIdCase{"1a", std::nullopt}, WindowIdCase{"0xg", std::nullopt},
                    WindowIdCase{"+1", std::nullopt}, WindowIdCase{"-1", std::nullopt},
                    WindowIdCase{" 1", std::nullopt}, WindowIdCase{"1 ", std::nullopt},
                    WindowIdCase{"#400008", std::nullopt}),
    [](const auto& example) { return testing_support::spelled(example.param.text); });

// The whole road from the raw line to the mode, as the program walks it.
Mode mode_of_command_line(std::u16string_view command_line) {
  std::vector<std::string> arguments;
  for (const std::u16string& argument : split_command_line(command_line, kProgramPath)) {
    // value() throws when an argument is not valid UTF-16, so a bad line fails the test instead of
    // reaching choose_mode as an empty argument.
    arguments.push_back(utf16_to_utf8(argument).value());
  }
  return choose_mode(arguments);
}

// Quotes vanish in splitting, so "/s" in quotes still matches the switch, but a space inside them
// stays part of the argument and "/s " no longer does. In the same way "12 34" reaches choose_mode
// as one argument that is no number, while "1234" in quotes is a good handle. The empty line
// becomes the program path alone and therefore configures.
TEST(CommandLineToMode, QuotingAndSpacingDecideAsTheyShould) {
  EXPECT_EQ(mode_of_command_line(u""), Mode{ConfigureMode{}});
  EXPECT_EQ(mode_of_command_line(u"velune.scr \"/s\""), Mode{ShowMode{}});
  EXPECT_EQ(mode_of_command_line(u"velune.scr \t /S"), Mode{ShowMode{}});
  EXPECT_EQ(mode_of_command_line(u"velune.scr \"/s \""), Mode{ConfigureMode{}});
  EXPECT_EQ(mode_of_command_line(u"velune.scr /p \"12 34\""), Mode{ConfigureMode{}});
  EXPECT_EQ(mode_of_command_line(u"velune.scr /p \"1234\""), Mode{PreviewMode{1234}});
}

}  // namespace
}  // namespace velune
