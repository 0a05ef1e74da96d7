// The scripted toolkit plays a user's actions by the event rules the program
// relies on; a program test is only as good as these rules.
#include <gtest/gtest.h>

#include "scripted/scripted_toolkit.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using toolkit::Event;
using toolkit::EventType;
using toolkit::GadgetKind;

class ScriptedToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    toolkit::OpenMainWindow({u"Quillbox ", 380, 125, {0, 0}});
    Make(5, GadgetKind::kStringField);
    Make(2, GadgetKind::kDropDownList);
    Make(3, GadgetKind::kButton);
    Make(11, GadgetKind::kClickableText);
    Make(13, GadgetKind::kPanel);
    Make(18, GadgetKind::kOptionButton, 13);
    Make(19, GadgetKind::kOptionButton, 13);
    Make(20, GadgetKind::kOptionButton, 13);
  }
  void TearDown() override { scripted::Reset(); }

  static void Make(int number, GadgetKind kind, int parent = 0) {
    toolkit::GadgetSpec def;
    def.number = number;
    def.kind = kind;
    def.parent = parent;
    def.width = 20;
    def.height = 20;
    toolkit::CreateGadget(def);
  }

  // The events waiting, in the order the program would get them.
  static std::vector<std::string> Drain() {
    std::vector<std::string> events;
    Scripted().ranDry = false;
    for (;;) {
      const Event event = toolkit::WaitEvent();
      if (Scripted().ranDry) return events;
      switch (event.type) {
        case EventType::kGadget:
          events.push_back("gadget " + std::to_string(event.gadget) + " " + std::to_string(event.kind));
          break;
        case EventType::kClose:
          events.push_back("close");
          break;
        case EventType::kSized:
          events.push_back("sized");
          break;
        default:
          events.push_back("other");
          break;
      }
    }
  }
};

TEST_F(ScriptedToolkitTest, ChangesTheProgramMakesRaiseNoEvent) {
  toolkit::SetGadgetText(5, u"new.zip");
  toolkit::AppendListItem(2, u"/a/");
  toolkit::SelectListItem(2, 0);
  toolkit::ClearList(2);
  toolkit::SetCheck(18, true);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(ScriptedToolkitTest, TheProgramMovingTheFocusRaisesTheFieldsOwnFocusKinds) {
  toolkit::FocusGadget(5);
  toolkit::FocusGadget(3);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"gadget 5 14000", "gadget 5 14001"}));
}

TEST_F(ScriptedToolkitTest, OnlyTheLastNotificationOfTypingBecomesAnEvent) {
  toolkit::FocusGadget(5);
  Drain();
  scripted::UserTypes(5, u"a.zip");
  EXPECT_EQ(Drain(), (std::vector<std::string>{"gadget 5 768"}));
  EXPECT_EQ(scripted::TextOf(5), u"a.zip");
}

TEST_F(ScriptedToolkitTest, TheOwnQueueIsServedFirstAndHoldsNoTwinAtItsEnd) {
  scripted::UserClicks(3);
  scripted::UserClicks(3);
  scripted::UserResizes(400, 125);
  scripted::UserResizes(500, 125);
  scripted::UserCloses();
  scripted::UserCloses();
  EXPECT_EQ(Drain(), (std::vector<std::string>{"sized", "close", "gadget 3 0", "gadget 3 0"}));
  EXPECT_EQ(Scripted().window.clientWidth, 500);
}

TEST_F(ScriptedToolkitTest, UserActionsFollowTheGadgetsKinds) {
  scripted::UserClicks(19);
  EXPECT_FALSE(toolkit::IsChecked(18));
  EXPECT_TRUE(toolkit::IsChecked(19));
  scripted::UserClicks(20);
  EXPECT_FALSE(toolkit::IsChecked(19));
  EXPECT_TRUE(toolkit::IsChecked(20));

  // The clickable text takes no focus; a double click is a click and a double click.
  toolkit::FocusGadget(3);
  Drain();
  scripted::UserDoubleClicks(11);
  EXPECT_EQ(Scripted().focus, 3);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"gadget 11 0", "gadget 11 1"}));

  // A disabled gadget does not answer.
  toolkit::EnableGadget(3, false);
  scripted::UserClicks(3);
  EXPECT_TRUE(Drain().empty());

  // The list reports only the user's choice of an item that is there.
  toolkit::AppendListItem(2, u"/a/");
  scripted::UserSelects(2, 4);
  EXPECT_TRUE(Drain().empty());
  scripted::UserSelects(2, 0);
  EXPECT_EQ(Drain(), (std::vector<std::string>{"gadget 2 768"}));
}

TEST_F(ScriptedToolkitTest, TheSizeBoundsHoldForTheUserAndTheProgram) {
  toolkit::SetClientSizeBounds(380, 125, 258);
  scripted::UserResizes(200, 400);
  EXPECT_EQ(toolkit::ClientWidth(), 380);
  EXPECT_EQ(toolkit::ClientHeight(), 258);
  toolkit::SetClientHeight(10);
  EXPECT_EQ(toolkit::ClientHeight(), 125);
  // Minimising raises no size event; restoring does.
  Drain();
  scripted::UserMinimises();
  EXPECT_TRUE(Drain().empty());
  scripted::UserRestores();
  EXPECT_EQ(Drain(), (std::vector<std::string>{"sized"}));
}

}  // namespace
}  // namespace quillbox
