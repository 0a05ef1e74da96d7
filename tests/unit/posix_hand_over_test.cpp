// The hand-over on POSIX, between real processes over the real socket: every
// path arrives byte for byte, and no sender, however slow, large or
// numerous, holds up the window or keeps a later start from being answered.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/hand_over.h"
#include "platform/posix/hand_over_request.h"
#include "program/program_fixture.h"

namespace quillbox {
namespace {

using sys::HandOverResult;

// Names a list line could not carry, and bytes that are not UTF-8.
const std::vector<Text> kOddPaths = {
    u"/files/a b",
    u"",
    u"/files/line\rend",
    u"-dash",
    u"@at",
    u"/files/*?",
    TextFromUtf8("/files/\xFF\xFE x"),
    TextFromUtf8("/files/caf\xC3\xA9"),
};

TEST(HandOverRequest, EveryPathComesBackAsItWas) {
  EXPECT_EQ(sys::posix::DecodeRequest(sys::posix::EncodeRequest(kOddPaths)), kOddPaths);
  EXPECT_EQ(sys::posix::DecodeRequest(sys::posix::EncodeRequest({})), std::vector<Text>{});
  // A request cut short loses its unfinished path, never a finished one.
  const std::string whole = sys::posix::EncodeRequest({u"/one", u"/two"});
  EXPECT_EQ(sys::posix::DecodeRequest(whole.substr(0, whole.size() - 1)), std::vector<Text>{u"/one"});
}

class HandOverServiceTest : public testing::ProgramTest {
 protected:
  // A raw connection to the window's socket, as a stranger's program of
  // this user makes it; -1 when refused.
  int RawConnection() const {
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const std::string path = runtimeFolder + "Quillbox.socket";
    std::memcpy(at.sun_path, path.c_str(), path.size() + 1);
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(connection, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) return connection;
    close(connection);
    return -1;
  }
  // The window's one-byte answer to a connection; 0 when it closed without one.
  static char AnswerTo(int connection) {
    char answer = 0;
    return recv(connection, &answer, 1, 0) == 1 ? answer : 0;
  }
};

TEST_F(HandOverServiceTest, ARequestReachesTheWindowWholeAndItsAnswerComesBack) {
  testing::LockHolder window("BT");
  ASSERT_TRUE(window.holds());
  // More than one read's worth, so the reading goes on until the end.
  std::vector<Text> paths = kOddPaths;
  for (int i = 0; i < 5000; ++i) paths.push_back(u"/files/many/" + DecimalText(i));

  EXPECT_EQ(sys::HandOverToRunningWindow(paths), HandOverResult::kBusy);
  EXPECT_EQ(sys::HandOverToRunningWindow({u"/second"}), HandOverResult::kTaken);
  // A start without paths is answered too: it only brings the window forward.
  EXPECT_EQ(sys::HandOverToRunningWindow({}), HandOverResult::kBusy);

  const auto requests = window.Finish();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], paths);
  EXPECT_EQ(requests[1], std::vector<Text>{u"/second"});
  EXPECT_TRUE(requests[2].empty());
  // Once the window has ended, no start finds anyone to hand to.
  EXPECT_EQ(sys::HandOverToRunningWindow({u"/late"}), HandOverResult::kBusy);
}

TEST_F(HandOverServiceTest, ATrickleOfBytesHoldsUpNeitherTheWindowNorALaterStart) {
  testing::LockHolder window("TT");
  ASSERT_TRUE(window.holds());
  const int trickle = RawConnection();
  ASSERT_GE(trickle, 0);
  // One byte at a time, never done: the window goes on answering others, and
  // drops the trickle once its request is overdue.
  bool answeredDuringTrickle = false;
  bool dropped = false;
  for (int step = 0; step < 100 && !dropped; ++step) {
    dropped = send(trickle, "x", 1, MSG_NOSIGNAL) != 1;
    if (step == 2) answeredDuringTrickle = sys::HandOverToRunningWindow({u"/meanwhile"}) == HandOverResult::kTaken;
    usleep(100 * 1000);
  }
  EXPECT_TRUE(answeredDuringTrickle);
  shutdown(trickle, SHUT_WR);
  EXPECT_EQ(AnswerTo(trickle), 0) << "an overdue request is dropped, not answered";
  close(trickle);
  const auto requests = window.Finish();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], std::vector<Text>{u"/meanwhile"});
}

TEST_F(HandOverServiceTest, ManyStalledConnectionsKeepNoLaterStartWaiting) {
  testing::LockHolder window("T");
  ASSERT_TRUE(window.holds());
  // More stalled starts than the window reads at once: the oldest give way.
  std::vector<int> stalled;
  for (int i = 0; i < 100; ++i) {
    const int connection = RawConnection();
    if (connection >= 0) stalled.push_back(connection);
  }
  EXPECT_GE(stalled.size(), 64u);
  HandOverResult result = HandOverResult::kBusy;
  for (int attempt = 0; attempt < 200 && result == HandOverResult::kBusy; ++attempt) {
    result = sys::HandOverToRunningWindow({u"/wanted"});
    if (result == HandOverResult::kBusy) usleep(20 * 1000);
  }
  EXPECT_EQ(result, HandOverResult::kTaken);
  EXPECT_EQ(window.Finish(), (std::vector<std::vector<Text>>{{u"/wanted"}}));
  for (int connection : stalled) close(connection);
}

TEST_F(HandOverServiceTest, ARequestBeyondTheCapIsRefusedOnBothSides) {
  testing::LockHolder window("T");
  ASSERT_TRUE(window.holds());
  // The sending side refuses without sending.
  const std::vector<Text> huge(2, Text(sys::kMostHandOverBytes / 2, u'a'));
  EXPECT_EQ(sys::HandOverToRunningWindow(huge), HandOverResult::kRefused);
  // A stranger's stream is cut at the cap and refused.
  const int flood = RawConnection();
  ASSERT_GE(flood, 0);
  const std::string block(1 << 20, 'b');
  std::size_t sent = 0;
  while (sent <= sys::kMostHandOverBytes) {
    const ssize_t written = send(flood, block.data(), block.size(), MSG_NOSIGNAL);
    if (written <= 0) break;
    sent += static_cast<std::size_t>(written);
  }
  EXPECT_EQ(AnswerTo(flood), 'R');
  close(flood);
  EXPECT_TRUE(window.Finish().empty());
}

TEST_F(HandOverServiceTest, AFolderAtTheSocketsNameLeavesTheHandOverWorking) {
  ASSERT_EQ(mkdir((runtimeFolder + "Quillbox.socket").c_str(), 0700), 0);
  testing::LockHolder window("T");
  ASSERT_TRUE(window.holds());
  EXPECT_EQ(sys::HandOverToRunningWindow({u"/through/the/name"}), HandOverResult::kTaken);
  EXPECT_EQ(window.Finish(), (std::vector<std::vector<Text>>{{u"/through/the/name"}}));
}

}  // namespace
}  // namespace quillbox
