// The pack-options row of the settings panel: its check boxes start as
// section Pack says, a click changes the option at once, and only a changed
// option is written to the settings file.
#include <gtest/gtest.h>

#include "program/window_fixture.h"

namespace quillbox {
namespace {

using testing::WindowTest;

class PackOptionsRowTest : public WindowTest {};

TEST_F(PackOptionsRowTest, TheChecksStartAsStoredAndAClickIsStored) {
  const std::string desk = Folder("Desk");
  SetParameters({TextFromUtf8(Path("a.txt")), TextFromUtf8(Path("b.txt"))});
  StartWith("[Pack]\r\nOnePerItem=1\r\n[MRU]\r\nmru1=" + desk + "\r\n");
  EXPECT_TRUE(Checked(OnePerItemCheck));
  EXPECT_FALSE(Checked(ItemsFolderCheck));
  // With items, the name gives only the ending, and says so.
  EXPECT_EQ(TextOf(ActionButton), "Create each in ..Desk");
  EXPECT_FALSE(Enabled(NameCaption));

  scripted::UserClicks(OnePerItemCheck);
  Handle();
  EXPECT_FALSE(Checked(OnePerItemCheck));
  EXPECT_EQ(TextOf(ActionButton), "Create/Open");  // ".zip" names no archive of its own
  EXPECT_TRUE(Enabled(NameCaption));
  scripted::UserClicks(ItemsFolderCheck);
  Handle();
  EXPECT_TRUE(Checked(ItemsFolderCheck));
  ShutDown(program);
  EXPECT_EQ(SettingsValue(SettingsFile(), "Pack", "OnePerItem"), "0");
  EXPECT_EQ(SettingsValue(SettingsFile(), "Pack", "StartInItemsFolder"), "1");
}

TEST_F(PackOptionsRowTest, UntouchedOptionsWriteNothing) {
  StartWith("[Main]\r\nWidth=380\r\n");
  EXPECT_FALSE(Checked(OnePerItemCheck));
  EXPECT_FALSE(Checked(ItemsFolderCheck));
  ShutDown(program);
  EXPECT_FALSE(HasSection(SettingsFile(), "Pack"));
}

}  // namespace
}  // namespace quillbox
