// The hand-over on POSIX, between real processes over the real socket: every
// path arrives byte for byte, and no sender, however slow, large or
// numerous, holds up the window or keeps a later start from being answered.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/hand_over.h"
#include "platform/posix/common.h"
#include "platform/posix/hand_over_request.h"
#include "platform/posix/window_program.h"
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

// What the launcher tells the window program it execs in its place: the
// lock's descriptors and texts of any bytes come back as they were, and
// anything else is no such word (the window program then takes the lock
// itself, as a program started on its own does).
TEST(WindowStart, WhatTheLauncherHoldsComesBackAsItWas) {
  using sys::posix::WindowStart;
  const WindowStart cases[] = {
      {{"/run/user/1000/quillbox-:0/Quillbox.lock", 3, "/run/user/1000/quillbox-:0/Quillbox.socket", 4},
       "/usr/bin/quillbox",
       7},
      // The socket's name outside the file system begins with a NUL; paths
      // may hold any byte but NUL.
      {{"", -1, std::string("\0quillbox-1000-:0-0123", 22), 5}, "/opt/odd\xFF:na me/quillbox", -1},
      {{"", -1, "", -1}, "", -1},
  };
  for (const WindowStart& given : cases) {
    const std::string text = sys::posix::EncodeWindowStart(given);
    WindowStart read;
    ASSERT_TRUE(sys::posix::DecodeWindowStart(text, read)) << text;
    EXPECT_EQ(read.held.lockPath, given.held.lockPath);
    EXPECT_EQ(read.held.lockDescriptor, given.held.lockDescriptor);
    EXPECT_EQ(read.held.listeningAt, given.held.listeningAt);
    EXPECT_EQ(read.held.listener, given.held.listener);
    EXPECT_EQ(read.programFile, given.programFile);
    EXPECT_EQ(read.arguments, given.arguments);
  }
  for (const char* foreign : {"", "3", "3:2f:4:2f:2f", "3:2f:4:2f:2f:7:7", "3:2:4:2f:2f:7", "3:2F:4:2f:2f:7",
                              "3:zz:4:2f:2f:7", "+3:2f:4:2f:2f:7", "-2:2f:4:2f:2f:7", "3x:2f:4:2f:2f:7",
                              ":2f:4:2f:2f:7", "99999999999:2f:4:2f:2f:7", "3:2f:4:2f:2f:"}) {
    WindowStart read;
    read.programFile = "untouched";
    EXPECT_FALSE(sys::posix::DecodeWindowStart(foreign, read)) << foreign;
    EXPECT_EQ(read.programFile, "untouched") << foreign;
  }
}

// The arguments the launcher writes into one block come back as the exec
// would have given them: empty ones, blanks and bytes that are not UTF-8
// included.
TEST(WindowStart, TheArgumentsBlockGivesTheArgumentsAsGiven) {
  const std::string block("quillbox\0/files/a b\0\0-dash\0/files/\xFF\xFE x\0", 39);
  const StartInfo start = sys::posix::StartInfoOf(block);
  EXPECT_EQ(start.arguments, (TextList{u"quillbox", u"/files/a b", u"", u"-dash", TextFromUtf8("/files/\xFF\xFE x")}));
  EXPECT_EQ(sys::posix::StartInfoOf(std::string_view()).arguments.size(), 0u);
}

// The launcher writes the arguments from where the system laid them out,
// one after the other; laid out otherwise, they are copied one by one.
TEST(WindowStart, TheArgumentsAreOneBlockOnlyWhenLaidOutOneAfterTheOther) {
  std::string laidOut("quillbox\0/files/a b\0\0-dash\0", 27);
  char* inOrder[] = {&laidOut[0], &laidOut[9], &laidOut[20], &laidOut[21]};
  EXPECT_EQ(sys::posix::ArgumentBlock(4, inOrder), laidOut);
  EXPECT_EQ(sys::posix::ArgumentBlock(1, inOrder), std::string_view("quillbox\0", 9));
  EXPECT_EQ(sys::posix::StartInfoOf(4, inOrder).arguments, (TextList{u"quillbox", u"/files/a b", u"", u"-dash"}));

  char* swapped[] = {&laidOut[0], &laidOut[20], &laidOut[9], &laidOut[21]};
  std::string apart = "apart";
  char* elsewhere[] = {&laidOut[0], &laidOut[9], apart.data(), &laidOut[21]};
  char* gap[] = {&laidOut[0], &laidOut[10]};
  EXPECT_TRUE(sys::posix::ArgumentBlock(4, swapped).empty());
  EXPECT_TRUE(sys::posix::ArgumentBlock(4, elsewhere).empty());
  EXPECT_TRUE(sys::posix::ArgumentBlock(2, gap).empty());
  EXPECT_TRUE(sys::posix::ArgumentBlock(0, inOrder).empty());
  EXPECT_EQ(sys::posix::StartInfoOf(4, swapped).arguments, (TextList{u"quillbox", u"", u"/files/a b", u"-dash"}));
  EXPECT_EQ(sys::posix::StartInfoOf(4, elsewhere).arguments,
            (TextList{u"quillbox", u"/files/a b", u"apart", u"-dash"}));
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

// The launcher hands the lock and the listening socket to the window program
// it becomes: the lock stays held throughout, later starts that connect in
// between wait, and the adopter serves them.
TEST_F(HandOverServiceTest, AHandedOffLockStaysHeldAndItsAdopterServesTheWaitingStart) {
  ASSERT_TRUE(sys::AcquireInstanceLock());
  sys::posix::WindowStart start;
  start.held = sys::posix::HandOffInstance();
  ASSERT_GE(start.held.lockDescriptor, 0);
  ASSERT_GE(start.held.listener, 0);
  EXPECT_EQ(sys::HandOverWaitable(), -1) << "the launcher serves nothing";
  const int other = open(start.held.lockPath.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "the lock was let go";
  EXPECT_EQ(errno, EWOULDBLOCK);
  close(other);

  // A later start connects before anyone serves: it waits for its answer.
  HandOverResult result = HandOverResult::kBusy;
  std::thread later([&result] { result = sys::HandOverToRunningWindow({u"/in/between"}); });
  sys::posix::WindowStart told;
  ASSERT_TRUE(sys::posix::DecodeWindowStart(sys::posix::EncodeWindowStart(start), told));
  sys::posix::AdoptInstance(told.held);
  EXPECT_TRUE(sys::AcquireInstanceLock()) << "the adopter holds the lock already";
  std::vector<std::vector<Text>> taken;
  sys::AcceptHandOvers(
      [](void* context, const std::vector<Text>& paths) {
        static_cast<std::vector<std::vector<Text>>*>(context)->push_back(paths);
        return true;
      },
      &taken);
  for (int round = 0; round < 100 && taken.empty(); ++round) {
    pollfd ready{static_cast<int>(sys::HandOverWaitable()), POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) sys::ServeHandOvers();
  }
  // Without an adopter the waiting start would wait for ever: it is let go.
  if (sys::HandOverWaitable() < 0) close(told.held.listener);
  later.join();
  sys::StopHandOvers();
  EXPECT_EQ(result, HandOverResult::kTaken);
  EXPECT_EQ(taken, (std::vector<std::vector<Text>>{{u"/in/between"}}));
}

}  // namespace
}  // namespace quillbox
