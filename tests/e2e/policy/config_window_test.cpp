// The configuration window under the organisation's policies, from the real
// policy folder: the message bar at the top, the locked selection and the
// organisation's sources with their locks, Details with the preview pane
// making way for them, and a save that writes only what is the user's to
// choose, so the locked values never reach the user's file. The screenshot
// policy-config-window.png is the README's (docs/screenshots).
#include <string>
#include <string_view>
#include <utility>

#include "config_window/support.h"
#include "support/managed_policy_folder.h"

namespace velune::e2e {
namespace {

using testing_support::ManagedPolicyFolder;

// The web light theme's colour of the message bar.
constexpr Rgb kBarGrey{0xF5, 0xF5, 0xF5};
// The bar, 36 pixels high, and the column's gap push the list down.
constexpr int kFirstRowUnderBar = 143 + 44;
// In the bar, at its right: Details.
constexpr int kDetailsX = 834;
constexpr int kBarY = 38;
// At an entry's right end: the menu of a user's own entry, or the lock of
// an entry that has no buttons.
constexpr int kRowEndX = 444;
// A user's own entry's Remove, left of its menu at the row's end.
constexpr int kRemoveX = 416;

// One of the organisation's sources: an address as an organisation's
// reads (never loaded: it is not chosen), and a page of its own colour.
constexpr const char* kStatusBoardUri = "https://status.example.invalid/board";
constexpr const char* kBoardUri =
    "data:text/html,<body style='margin:0;background:rgb(200,60,60)'></body>";

// A source as a policy file lists it.
std::string organisation_source(std::string_view uri, std::string_view name) {
  return R"({"uri": ")" + std::string(uri) + R"(", "name": ")" + std::string(name) + R"("})";
}

std::size_t pixels_changed(const Image& before, const Image& after) {
  std::size_t changed = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      if (!is_near(before.pixel(x, y), after.pixel(x, y), 24)) ++changed;
    }
  }
  return changed;
}

class PolicyConfigWindowTest : public ConfigWindowTest {
 protected:
  void SetUp() override {
    ConfigWindowTest::SetUp();
    if (IsSkipped()) return;
    if (!ManagedPolicyFolder::available()) GTEST_SKIP() << "the policy folder needs root";
    policies = std::make_unique<ManagedPolicyFolder>();
    first_row_y = kFirstRowUnderBar;
  }
  void TearDown() override {
    ConfigWindowTest::TearDown();
    policies.reset();
  }

  // Opens the window and waits for the bar at its top.
  void open_under_policy() {
    start();
    wait_for_window();
    wait_for_page();
    rest_pointer();
    ASSERT_TRUE(wait_until([&] { return is_near(shot().pixel(300, 24), kBarGrey, 3); }))
        << "no message bar: " << describe(shot().pixel(300, 24)) << "\n"
        << program_log();
  }

  // The band of the list where entry `row` is drawn.
  Image row_band(int row) const {
    return capture(*x, window.root_x + 20, window.root_y + row_center_y(row) - 24, 444, 48);
  }

  std::unique_ptr<ManagedPolicyFolder> policies;
};

TEST_F(PolicyConfigWindowTest, ShowsTheBarAndTheLocksAndSavesOnlyWhatIsTheUsers) {
  // The user's own selection is the first of their two sources.
  write_config(fixture("two-sources.json"));
  const auto site = policies->write(
      "50-site.json",
      R"({"selected_uri": "screensavers/default/index.html",)"
      R"("custom_sources": [)" +
          organisation_source(kStatusBoardUri, "Status board") +
          R"(], "rotation": {"enabled": true,)"
          R"("pages": [{"uri": "screensavers/default/index.html", "seconds": 0}]}})");
  open_under_policy();
  // The built-in entry, then the organisation's, then the user's two.
  ASSERT_TRUE(wait_for_selected_row(0)) << program_log();
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(row_has_text(shot(), row)) << "entry " << row;
  EXPECT_EQ(row_background(shot(), 2), kPageWhite);

  // The pointer on the organisation's entry's lock: its tooltip.
  const Image under_board = row_band(2);
  x->move_pointer_to(window.root_x + kRowEndX, window.root_y + row_center_y(1));
  EXPECT_TRUE(wait_until([&] { return pixels_changed(under_board, row_band(2)) > 200; }))
      << "no tooltip under the organisation's entry";
  pause_for(milliseconds{300});  // the tooltip's fade
  save_png(shot(), "policy-config-window");

  // Details: the pane makes way for them, and comes back after.
  rest_pointer();
  click(kDetailsX, kBarY);
  const auto dialog_over_pane = [&] {
    const Rgb surface = shot().pixel(700, 260);
    return surface.red > 0xE0 && surface.green > 0xE0 && surface.blue > 0xE0;
  };
  EXPECT_TRUE(wait_until(dialog_over_pane)) << "the pane stays over the details\n" << program_log();
  // Once the dialog has come up, nothing moves.
  Image settled = shot();
  wait_until([&] {
    pause_for(milliseconds{100});
    Image now = shot();
    const bool same = now == settled;
    settled = std::move(now);
    return same;
  });
  save_png(settled, "policy-config-window-details");
  keyboard->tap("Escape");
  EXPECT_TRUE(wait_until([&] { return !dialog_over_pane(); })) << program_log();
  ASSERT_FALSE(program->has_exited()) << "Escape closed the window with the details";

  // A click on the organisation's entry's end removes nothing, one on the
  // user's own entry chooses nothing (the selection is locked); the user's
  // own last entry is theirs to remove. The clicks are taken in order, so
  // once the last has shown the others have had their effect.
  click(kRowEndX, row_center_y(1));
  click_row(2);
  click(kRemoveX, row_center_y(3));
  rest_pointer();
  ASSERT_TRUE(wait_until([&] { return !row_has_text(shot(), 3); }))
      << "the user's entry was not removed\n"
      << program_log();
  EXPECT_TRUE(row_has_text(shot(), 1)) << "the organisation's entry was removed";
  EXPECT_TRUE(is_near(row_background(shot(), 0), kSelectedGrey, 3));
  EXPECT_EQ(row_background(shot(), 2), kPageWhite);

  const std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 4U);
  click(buttons[3]);  // "Save and close"
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  // The user's own selection, and only the user's own source that is left.
  EXPECT_EQ(read_config(), fixture("two-sources-aurora-left.json"));
  // The locked rotation is not copied into a rotation file of the user's.
  EXPECT_FALSE(std::filesystem::exists(rotation_path()));
  EXPECT_NE(program->standard_output().find("Not saving rotation: it is set by " + site.string()),
            std::string::npos)
      << program_log();
}

TEST_F(PolicyConfigWindowTest, WithoutTheUsersOwnSourcesListsNoneAndKeepsThemStored) {
  write_config(fixture("two-sources.json"));
  policies->write("50-site.json", R"({"custom_sources": [)" +
                                      organisation_source(kBoardUri, "Red board") +
                                      R"(], "allow_user_sources": false})");
  open_under_policy();
  // The built-in entry and the organisation's; none of the user's.
  ASSERT_TRUE(wait_until([&] { return row_has_text(shot(), 1); })) << program_log();
  EXPECT_FALSE(row_has_text(shot(), 2));

  // Add is locked: a click opens no dialog, so the next click reaches the
  // list and chooses the organisation's entry.
  std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 4U);
  click(buttons[1]);  // "Add custom screen saver"
  click_row(1);
  ASSERT_TRUE(wait_for_selected_row(1)) << program_log();
  EXPECT_EQ(page_colour(shot()), kPageWhite) << "a dialog dims the page";

  buttons = footer_buttons();
  click(buttons[3]);  // "Save and close"
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  // The user's own list stays as stored; the choice is saved.
  EXPECT_EQ(read_config(), fixture("two-sources-board-chosen.json"));
}

}  // namespace
}  // namespace velune::e2e
