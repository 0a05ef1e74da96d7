// Where typing goes once a requester, a message box or a popup menu is gone:
// into the name field, whatever gadget opened it, so that a name typed at once
// lands there and one Escape ends the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program/window_fixture.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using testing::kSeparator;
using testing::WindowTest;

class FocusAfterDialogsTest : public WindowTest {};

TEST_F(FocusAfterDialogsTest, TheNameFieldHasTheFocusAgainAndOneEscapeEnds) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool message = false;
  } cases[] = {
      {"folder requester cancelled", [] { scripted::UserClicks(PlaceButton); }},
      {"folder requester answered",
       [this] {
         Scripted().requesterAnswers.push_back(TextFromUtf8(Folder("chosen")));
         scripted::UserClicks(PlaceButton);
       }},
      {"packer requester cancelled", [] { scripted::UserClicks(LocatePackerButton); }},
      {"viewer requester cancelled", [] { scripted::UserClicks(LocateViewerButton); }},
      {"viewer requester answered",
       [] {
         Scripted().requesterAnswers.push_back(u"/opt/viewer");
         scripted::UserClicks(LocateViewerButton);
       }},
      {"picker shown", [] { scripted::UserClicks(PickerButton); }},
      {"place menu shown", [] { scripted::UserRightClicks(PlacesCombo); }},
      {"message box of a failed action",
       [this] {
         scripted::UserTypes(NameField, u"a.zip");
         Handle();
         scripted::UserClicks(ActionButton);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartWith("[MRU]\r\nmru1=" + Path("missing") + kSeparator + "\r\n");
    // The clicked gadget takes the focus first, as a user's click gives it.
    c.act();
    Handle();
    // The action fails in the missing place.
    EXPECT_EQ(Scripted().messages.size(), c.message ? 1u : 0u);
    EXPECT_EQ(Scripted().focus, NameField);
    scripted::UserPresses(toolkit::Key::kEscape);
    Handle();
    EXPECT_EQ(program.frame.QuitReason, QuitReasons::kQuitByClose);
  }
}

}  // namespace
}  // namespace quillbox
