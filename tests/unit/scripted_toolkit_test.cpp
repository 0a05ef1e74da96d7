// The scripted toolkit plays a user's actions by the event rules the program
// relies on; a program test is only as good as these rules.
#include <gtest/gtest.h>

#include "scripted/scripted_toolkit.h"
#include "toolkit_contract/toolkit_contract.h"

namespace quillbox {
namespace {

using scripted::Scripted;
using toolkit::Event;
using toolkit::EventType;
using toolkit::GadgetKind;

// Checks that simulated user actions lead to the right events and state, first on a small window
// of its own and then through the contract shared by the toolkits. An action may leave events
// waiting, and draining calls WaitEvent until the toolkit reports that it ran dry. The toolkit's
// state is global, so it is reset before and after use. ScriptedDriver translates the contract's
// actions into scripted ones, and the parameterised test at the end runs one contract case at a
// time through it.
class ScriptedToolkitTest : public ::testing::Test {
 public:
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

  // Static and public so that ScriptedDriver, which is no fixture, can build its gadgets the same
  // way.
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
    // The flag stays set after an earlier drain; without clearing it the loop would stop at the
    // first event and lose it.
    Scripted().ranDry = false;
    for (;;) {
      const Event event = toolkit::WaitEvent();
      // Checked before the event is used, because what WaitEvent returns on running dry is not an
      // event to report.
      if (Scripted().ranDry) return events;
      switch (event.type) {
        case EventType::kGadget: events.push_back(contract::Describe(event)); break;
        case EventType::kClose: events.push_back("close"); break;
        case EventType::kSized: events.push_back("sized"); break;
        default: events.push_back("other"); break;
      }
    }
  }
};

// What the scripted toolkit plays beyond the shared contract.
TEST_F(ScriptedToolkitTest, UserActionsFollowTheGadgetsKinds) {
  // The clickable text takes no focus.
  toolkit::FocusGadget(3);
  // Throws away whatever the setup and the focus change raised, so that later checks see only the
  // user's actions.
  Drain();
  scripted::UserDoubleClicks(11);
  EXPECT_EQ(Scripted().focus, 3);
  Drain();

  // A disabled gadget does not answer.
  toolkit::EnableGadget(3, false);
  scripted::UserClicks(3);
  EXPECT_TRUE(Drain().empty());

  // The list reports only the choice of an item that is there.
  toolkit::AppendListItem(2, u"/a/");
  // The list holds one item, number 0, so choosing item 4 must change nothing and raise no event.
  scripted::UserSelects(2, 4);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(ScriptedToolkitTest, TheSizeBoundsHoldForTheUserAndTheProgram) {
  // The bounds are a least width of 380 and a height from 125 to 258. The user's 200 by 400
  // therefore becomes 380 by 258, and the program's height of 10 becomes 125.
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

// The scripted user's actions, for the event contract every toolkit keeps.
class ScriptedDriver : public contract::Driver {
 public:
  // Rebuilds the whole window, so a contract case does not depend on what an earlier one left
  // behind. The first place is selected and the place button has the focus; the final Drain
  // removes the events this setup raised.
  void Reset() override {
    scripted::Reset();
    toolkit::OpenMainWindow({u"Quillbox ", 380, 125, {0, 0}});
    ScriptedToolkitTest::Make(contract::kPlaceButton, GadgetKind::kButton);
    ScriptedToolkitTest::Make(contract::kPlacesList, GadgetKind::kDropDownList);
    ScriptedToolkitTest::Make(contract::kKeepCheck, GadgetKind::kCheckBox);
    ScriptedToolkitTest::Make(contract::kNameField, GadgetKind::kStringField);
    ScriptedToolkitTest::Make(contract::kToggle, GadgetKind::kClickableText);
    ScriptedToolkitTest::Make(contract::kViewerPanel, GadgetKind::kPanel);
    for (int option : {contract::kDefaultOption, contract::kExplorerOption, contract::kOtherOption}) {
      ScriptedToolkitTest::Make(option, GadgetKind::kOptionButton, contract::kViewerPanel);
    }
    toolkit::SetClientSizeBounds(380, 125, 258);
    for (int item = 0; item < contract::kPlaceItems; ++item) {
      // Item 0 is labelled "place 1". The number is a single character, so this works for at most
      // nine items.
      toolkit::AppendListItem(contract::kPlacesList, u"place " + Text(1, static_cast<char16_t>(u'1' + item)));
    }
    toolkit::SelectListItem(contract::kPlacesList, 0);
    toolkit::FocusGadget(contract::kPlaceButton);
    Drain();
  }
  void Click(int gadget) override { scripted::UserClicks(gadget); }
  void DoubleClick(int gadget) override { scripted::UserDoubleClicks(gadget); }
  // UserTypes takes the field's complete new text, so the character is first inserted into a copy.
  // With "ab" and the caret at 1, x gives "axb"; a negative caret means the end and gives "abx".
  void TypeCharacter(int gadget, char16_t character) override {
    Text text = scripted::TextOf(gadget);
    const int caret = Scripted().gadgets[gadget].caret;
    text.insert(caret < 0 ? text.size() : static_cast<std::size_t>(caret), 1, character);
    scripted::UserTypes(gadget, text);
  }
  void ChooseItem(int gadget, int item) override { scripted::UserSelects(gadget, item); }
  void Resize(int clientWidth, int clientHeight) override { scripted::UserResizes(clientWidth, clientHeight); }
  void CloseBox() override { scripted::UserCloses(); }
  void Minimise() override { scripted::UserMinimises(); }
  void Restore() override { scripted::UserRestores(); }
  // Works like the fixture's Drain but returns the events themselves, since the contract needs
  // more than their descriptions.
  std::vector<Event> Drain() override {
    std::vector<Event> events;
    Scripted().ranDry = false;
    for (;;) {
      Event event = toolkit::WaitEvent();
      if (Scripted().ranDry) return events;
      events.push_back(std::move(event));
    }
  }
};

class ScriptedContractTest : public ::testing::TestWithParam<contract::Case> {
 protected:
  void TearDown() override { scripted::Reset(); }
};

TEST_P(ScriptedContractTest, Holds) {
  ScriptedDriver driver;
  // ADD_FAILURE does not end the test, so every fault returned for a case is reported.
  for (const std::string& fault : contract::Run(driver, GetParam())) ADD_FAILURE() << fault;
}

// GoogleTest requires the generated names to be unique and made of letters, digits and
// underscores, so TestName must keep to that for new cases.
INSTANTIATE_TEST_SUITE_P(EventContract, ScriptedContractTest, ::testing::ValuesIn(contract::Cases()),
                         [](const ::testing::TestParamInfo<contract::Case>& tested) {
                           return contract::TestName(tested.param);
                         });

}  // namespace
}  // namespace quillbox
