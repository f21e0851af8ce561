// The configuration window under the organisation's policies, from the real
// policy folder: it shows the locked selection in place of the user's, and
// its save writes only what is the user's to choose, so the locked value
// never reaches the user's file.
#include "config_window/support.h"
#include "support/managed_policy_folder.h"

namespace velune::e2e {
namespace {

using testing_support::ManagedPolicyFolder;

class PolicyConfigWindowTest : public ConfigWindowTest {
 protected:
  void SetUp() override {
    ConfigWindowTest::SetUp();
    if (IsSkipped()) return;
    if (!ManagedPolicyFolder::available()) GTEST_SKIP() << "the policy folder needs root";
    policies = std::make_unique<ManagedPolicyFolder>();
  }
  void TearDown() override {
    ConfigWindowTest::TearDown();
    policies.reset();
  }
  std::unique_ptr<ManagedPolicyFolder> policies;
};

TEST_F(PolicyConfigWindowTest, ShowsTheLockedSelectionAndSavesOnlyWhatIsTheUsers) {
  // The user's own selection is the first of their two sources (entry 1).
  write_config(fixture("two-sources.json"));
  const auto site = policies->write("50-site.json", R"({
  "selected_uri": "screensavers/default/index.html",
  "rotation": {"enabled": true, "pages": [{"uri": "screensavers/default/index.html", "seconds": 0}]}
})");
  start();
  wait_for_window();
  wait_for_page();
  rest_pointer();
  // The locked built-in entry is the one shown selected.
  ASSERT_TRUE(wait_for_selected_row(0)) << program_log();
  save_png(shot(), "policy-config-window-locked-selection");
  EXPECT_EQ(row_background(shot(), 1), kPageWhite);

  // A choice of another entry is the page's; the save keeps the user's own.
  click_row(2);
  ASSERT_TRUE(wait_for_selected_row(2)) << program_log();
  const std::vector<Box> buttons = footer_buttons();
  ASSERT_EQ(buttons.size(), 4U);
  click(buttons[3]);  // "Save and close"
  ASSERT_EQ(program->wait_for_exit(), exited_with(0)) << program_log();
  EXPECT_EQ(read_config(), fixture("two-sources-saved.json"));
  // The locked rotation is not copied into a rotation file of the user's.
  EXPECT_FALSE(std::filesystem::exists(rotation_path()));
  EXPECT_NE(program->standard_output().find("Not saving rotation: it is set by " + site.string()),
            std::string::npos)
      << program_log();
}

}  // namespace
}  // namespace velune::e2e
