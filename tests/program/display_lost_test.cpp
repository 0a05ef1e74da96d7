// The desktop session ends under the running program: the display goes, and
// what needs no window is saved as at a close.
#include <gtest/gtest.h>

#include "platform/toolkit.h"
#include "program/program_fixture.h"
#include "scripted/scripted_toolkit.h"
#include "window/window_state.h"

namespace quillbox::testing {
namespace {

class DisplayLostTest : public ProgramTest {};

TEST_F(DisplayLostTest, TheSettingsAreSavedWhenTheDisplayGoes) {
  WriteSettings(SettingsFile(), "[Main]\nWidth=400\n; kept as it is\n");
  ASSERT_TRUE(Start());
  // The user chose the file manager as viewer before the session ended.
  toolkit::SetCheck(DefaultOption, false);
  toolkit::SetCheck(ExplorerOption, true);
  ASSERT_TRUE(scripted::LoseDisplay());
  EXPECT_EQ(SettingsValue(SettingsFile(), "Viewer", "Selected"), "1");
  EXPECT_TRUE(HasSection(SettingsFile(), "MRU"));
  EXPECT_EQ(SettingsValue(SettingsFile(), "Main", "Width"), "400");
  EXPECT_NE(SettingsText(SettingsFile()).find("; kept as it is"), std::string::npos);
}

}  // namespace
}  // namespace quillbox::testing
