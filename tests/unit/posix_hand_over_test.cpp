// The socket over which a later start hands its paths to the running one:
// every path arrives byte for byte, and only this user is talked to.
#ifndef _WIN32  // the POSIX layer only
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/posix/hand_over_socket.h"
#include "program/program_fixture.h"

namespace quillbox {
namespace {

namespace posix = sys::posix;

// Names a list line could not carry, and bytes that are not UTF-8.
const std::vector<Text> kOddPaths = {
    u"/files/a b", u"", u"/files/line\nend", u"-dash", u"@at", u"/files/*?", TextFromUtf8("/files/\xFF\xFE x"),
    TextFromUtf8("/files/caf\xC3\xA9"),
};

TEST(HandOverRequest, EveryPathComesBackAsItWas) {
  EXPECT_EQ(posix::DecodeRequest(posix::EncodeRequest(kOddPaths)), kOddPaths);
  EXPECT_EQ(posix::DecodeRequest(posix::EncodeRequest({})), std::vector<Text>{});
  // A request cut short loses its unfinished path, never a finished one.
  const std::string whole = posix::EncodeRequest({u"/one", u"/two"});
  EXPECT_EQ(posix::DecodeRequest(whole.substr(0, whole.size() - 1)), std::vector<Text>{u"/one"});
}

class HandOverSocketTest : public testing::ProgramTest {
 protected:
  void TearDown() override {
    posix::StopListening();
    ProgramTest::TearDown();
  }
};

TEST_F(HandOverSocketTest, ARequestReachesTheListenerWholeAndTheAnswerComesBack) {
  const std::string path = runtimeFolder + "Quillbox.socket";
  WriteFile(path, "left by an ended holder");
  ASSERT_TRUE(posix::ListenAtPath(path));
  const int sender = posix::ConnectToRunningInstance(path);
  ASSERT_GE(sender, 0);
  const int receiver = accept(posix::HandOverListener(), nullptr, nullptr);
  ASSERT_GE(receiver, 0);
  EXPECT_TRUE(posix::PeerIsThisUser(receiver));

  // More than one buffer's worth, so the reading goes on until the end.
  std::vector<Text> paths = kOddPaths;
  for (int i = 0; i < 2000; ++i) paths.push_back(u"/files/many/" + DecimalText(i));
  EXPECT_TRUE(posix::SendAll(sender, posix::EncodeRequest(paths)));
  ASSERT_EQ(shutdown(sender, SHUT_WR), 0);
  std::string request;
  EXPECT_TRUE(posix::ReadToEnd(receiver, request));
  EXPECT_EQ(posix::DecodeRequest(request), paths);

  EXPECT_TRUE(posix::SendAll(receiver, std::string(1, posix::kTakenByte)));
  char answer = 0;
  EXPECT_EQ(recv(sender, &answer, 1, 0), 1);
  EXPECT_EQ(answer, posix::kTakenByte);
  close(receiver);
  close(sender);

  // Once the listener has stopped, no start finds anyone to hand to.
  posix::StopListening();
  EXPECT_LT(posix::ConnectToRunningInstance(path), 0);
}

TEST_F(HandOverSocketTest, WithoutAFolderTheNameIsTheLockOfOneProcess) {
  ASSERT_EQ(posix::ListenAtName(), posix::NameResult::kListening);
  // Another process of this user finds the name taken, and reaches its holder.
  const std::string seen = testing::AtOnceInProcesses(1, [](int) {
    posix::StopListening();  // the copy of the holder's socket that came with the fork
    const bool held = posix::ListenAtName() == posix::NameResult::kHeldByThisUser;
    const int connection = posix::ConnectToRunningInstance("");
    if (connection >= 0) close(connection);
    return held && connection >= 0 ? 'h' : '-';
  });
  EXPECT_EQ(seen, "h");
}

}  // namespace
}  // namespace quillbox
#endif  // _WIN32
