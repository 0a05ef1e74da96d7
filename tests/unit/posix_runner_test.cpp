// The POSIX program runner, environment expansion and file services.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "program/archive_fixture.h"
#include "program/hidden_run.h"

namespace quillbox::archive_test {
namespace {

// Starts real shell scripts through the hidden runner and checks what comes back, then tests
// environment expansion and the file services directly. A runner test typically writes a script,
// names it in a RunRequest and compares the output, ending or start outcome in the RunResult. The
// scripts print their own arguments, variables or descriptors, so the checks see what the program
// received rather than what the request said. Variables are set through the fixture's environment,
// and files are made below its root folder.
class RunnerTest : public ArchiveTest {
 protected:
  // A program that prints each of its arguments in angle brackets, one per line.
  Text EchoArguments() {
    const fs::path echo = bin / "echo-arguments";
    // The quoted "$@" keeps each argument as one loop item, so an empty argument still prints as
    // <> and a blank inside an argument does not look like a split.
    WriteScript(echo, "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\n");
    return T(echo.string());
  }

  sys::RunResult RunHidden(sys::RunRequest request) { return testing::RunHidden(request); }
};

// The first case splits into a, %QB_PLACE% and @list before any value is looked up. Expanding
// first would let the quotes and blanks inside the value take part in the splitting and break the
// path apart.
TEST_F(RunnerTest, SplitsTheParameterTextFirstAndExpandsEachArgumentAfter) {
  // Values holding quotes and blanks must never add or split an argument.
  environment.Set("QB_PLACE", "/out/my \"odd\" place/x.zip");
  environment.Set("QB_EMPTY", "");
  // Quotes group blanks without ending a word, so x"y z"w is the single argument xy zw, and a lone
  // "" is an empty argument. A backslash is an ordinary character even before a quote: "C:\dir\"
  // ends at its last quote and keeps both backslashes.
  const struct {
    const char16_t* parameters;
    std::string arguments;
  } cases[] = {
      {u"a \"%QB_PLACE%\" @list", "<a>\n</out/my \"odd\" place/x.zip>\n<@list>\n"},
      {u"%qb_place%", "</out/my \"odd\" place/x.zip>\n"},
      {u"\"two words\" x\"y z\"w", "<two words>\n<xy zw>\n"},
      {u"\\path\\ \"C:\\dir\\\"", "<\\path\\>\n<C:\\dir\\>\n"},
      {u"  \"\"  tab\there ", "<>\n<tab>\n<here>\n"},
      {u"[%QB_EMPTY%] %QB_UNDEFINED%", "<[]>\n<%QB_UNDEFINED%>\n"},
  };
  for (const auto& c : cases) {
    sys::RunRequest request;
    request.program = EchoArguments();
    request.parameters = c.parameters;
    request.expandEnvironment = true;
    const sys::RunResult run = RunHidden(request);
    EXPECT_TRUE(run.started() && run.exited && run.exitCode == 0);
    EXPECT_EQ(run.output, c.arguments) << U(c.parameters);
  }
}

// The run's own variables are expanded before the environment and reach the
// program in its environment, while this process's environment stays as it was.
TEST_F(RunnerTest, TheRunsVariablesAreExpandedAndGivenToTheProgramNotToThisProcess) {
  // The same name gets a different value here than in the run's variables, so the output shows
  // which of the two was used.
  environment.Set("zipfile", "/from/the/environment.zip");
  environment.Set("QB_OTHER", "other");
  WriteScript(bin / "show-zipfile", "printf '<%s>\\n' \"$@\" \"$zipfile\"\n");
  sys::RunRequest request;
  request.program = T((bin / "show-zipfile").string());
  // The spelling %ZipFile% differs from the variable's zipfile, so the run's own variables must
  // also match without regard to case.
  request.parameters = u"\"%ZipFile%\" %QB_OTHER%";
  request.expandEnvironment = true;
  request.variables = {{u"zipfile", u"/the run's/\"own\" archive.zip"}};
  const sys::RunResult run = RunHidden(request);
  // The first two lines come from the expanded parameters; the third is the script's own $zipfile,
  // read from the environment it was given.
  EXPECT_EQ(run.output, "</the run's/\"own\" archive.zip>\n<other>\n</the run's/\"own\" archive.zip>\n");
  EXPECT_EQ(U(sys::GetEnvironment(u"zipfile")), "/from/the/environment.zip");
}

TEST_F(RunnerTest, PassesEachExtraArgumentWholeAndUnexpanded) {
  sys::RunRequest request;
  request.program = EchoArguments();
  request.parameters = u"first";
  // Extra arguments follow those from the parameter text and skip both splitting and expansion.
  // QB_X is defined and expansion is switched on, so a mistaken expansion would show in the
  // output.
  request.arguments = {u"/a place/with \"quotes\" and %QB_X%.zip", u""};
  environment.Set("QB_X", "expanded");
  request.expandEnvironment = true;
  EXPECT_EQ(RunHidden(request).output, "<first>\n</a place/with \"quotes\" and %QB_X%.zip>\n<>\n");
}

TEST_F(RunnerTest, RunsInTheWorkingFolderAndFindsProgramsOnPath) {
  fs::create_directory(root / "work place");
  WriteScript(bin / "where", "pwd\n");
  sys::RunRequest request;
  // A bare name without a slash has to be found through PATH, while the working folder, whose name
  // holds a blank, applies only to the started program.
  request.program = u"where";
  request.workingFolder = T((root / "work place").string());
  const sys::RunResult run = RunHidden(request);
  EXPECT_TRUE(run.started());
  EXPECT_EQ(run.output, (root / "work place").string() + "\n");
}

TEST_F(RunnerTest, ReportsHowTheProgramEnded) {
  // A program killed by a signal reports exit code 0 with exited false, so the exit code means
  // success only after exited has been checked.
  const struct {
    const char* body;
    bool exited;
    int exitCode;
    bool signalled;
  } cases[] = {
      {"exit 0\n", true, 0, false},     {"exit 1\n", true, 1, false},        {"exit 2\n", true, 2, false},
      {"exit 255\n", true, 255, false}, {"kill -KILL $$\n", false, 0, true},
  };
  for (const auto& c : cases) {
    WriteScript(bin / "ending", c.body);
    sys::RunRequest request;
    request.program = T((bin / "ending").string());
    const sys::RunResult run = RunHidden(request);
    EXPECT_TRUE(run.started()) << c.body;
    EXPECT_EQ(run.exited, c.exited) << c.body;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.body;
    EXPECT_EQ(run.signalled, c.signalled) << c.body;
  }
}

// Each stream carries 24 * 32768 = 786432 bytes. A runner that read one stream to its end before
// the other would leave the script blocked on the full pipe, and both would wait forever.
TEST_F(RunnerTest, CapturesLargeOutputOnBothStreamsWithoutStalling) {
  // Far more than a pipe holds, on both streams at once and interleaved.
  WriteScript(
      bin / "chatty",
      "i=0; while [ $i -lt 24 ]; do head -c 32768 /dev/zero | tr '\\0' o; head -c 32768 /dev/zero | tr '\\0' e >&2;"
      " i=$((i+1)); done; echo last error line >&2\n");
  sys::RunRequest request;
  request.program = T((bin / "chatty").string());
  const sys::RunResult run = RunHidden(request);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.output.size(), 24u * 32768u);
  EXPECT_EQ(run.output.find_first_not_of('o'), std::string::npos);
  // The extra 16 bytes are the closing line "last error line" with its newline, which proves that
  // the tail written after the bulk is not lost.
  EXPECT_EQ(run.errors.size(), 24u * 32768u + 16u);
  EXPECT_EQ(run.errors.substr(run.errors.size() - 16), "last error line\n");
}

TEST_F(RunnerTest, AHiddenProgramReadsNothingFromTheTerminal) {
  // read fails at end of input, which gives "none"; a program left on the terminal would wait for
  // somebody to type.
  WriteScript(bin / "asks", "if read answer; then echo got; else echo none; fi\n");
  sys::RunRequest request;
  request.program = T((bin / "asks").string());
  EXPECT_EQ(RunHidden(request).output, "none\n");
}

TEST_F(RunnerTest, WhatCannotRunIsNotStarted) {
  WriteFile(bin / "not-executable", "#!/bin/sh\nexit 0\n");
  fs::create_directory(bin / "a-folder");
  // Executable, but its interpreter is missing: only the exec itself fails.
  WriteFile(bin / "no-interpreter", "#!/no/such/interpreter\nexit 0\n");
  fs::permissions(bin / "no-interpreter", fs::perms::owner_all);
  // A folder usually carries execute bits too, so a permission check alone would let it through.
  // The last case is an empty program name.
  const fs::path cases[] = {bin / "missing", bin / "not-executable", bin / "a-folder", bin / "no-interpreter", ""};
  for (const fs::path& path : cases) {
    sys::RunRequest request;
    request.program = T(path.string());
    // A hidden run stands for a packer: it is never handed to a desktop application.
    EXPECT_EQ(RunHidden(request).start, sys::StartOutcome::kFailed) << path;
  }
}

// What this process holds or ignores is not the hidden program's: a
// descriptor some library left open without close-on-exec is closed for it,
// and a closed pipe ends it as it would end any program.
TEST_F(RunnerTest, AHiddenProgramGetsNoDescriptorOfOursAndDefaultSignals) {
  int leaked[2] = {-1, -1};
  // Plain pipe() leaves both ends open across exec, unlike descriptors made with O_CLOEXEC.
  ASSERT_EQ(pipe(leaked), 0);
  struct sigaction ignore {
  }, before{};
  // An ignored signal stays ignored across exec, whereas a handler is reset to the default, so the
  // runner has to undo this itself.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  // SIGPIPE is bit 13 of the mask the kernel shows, 0x1000.
  WriteScript(bin / "looks", "for fd in " + std::to_string(leaked[0]) + " " + std::to_string(leaked[1]) +
                                 "; do [ -e /proc/self/fd/$fd ] && echo \"open $fd\"; done\n"
                                 "ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status)\n"
                                 "[ $(( 0x$ignored & 0x1000 )) -ne 0 ] && echo 'pipe ignored'\necho done\n");
  sys::RunRequest request;
  request.program = T((bin / "looks").string());
  const sys::RunResult run = RunHidden(request);
  // Signal actions belong to the whole process, so the earlier one is put back for the tests that
  // follow.
  sigaction(SIGPIPE, &before, nullptr);
  close(leaked[0]);
  close(leaked[1]);
  // The script ends with "done", so a script that never ran cannot pass for one that found nothing
  // wrong.
  EXPECT_EQ(run.output, "done\n");
}

TEST_F(RunnerTest, InstalledPackerIsTheFirstOf7z7zzAnd7zaOnPath) {
  fs::create_directory(root / "early");
  fs::create_directory(root / "late");
  // PATH is replaced, not extended, so a packer installed on the machine cannot change the result.
  environment.Set("PATH", (root / "early").string() + ":" + (root / "late").string());
  EXPECT_TRUE(sys::InstalledPackerPath().empty());

  WriteScript(root / "early" / "7za", "exit 0\n");
  EXPECT_EQ(U(sys::InstalledPackerPath()), (root / "early" / "7za").string());
  // The name counts before the folder: 7zz in the later folder beats 7za in the earlier one.
  WriteScript(root / "late" / "7zz", "exit 0\n");
  EXPECT_EQ(U(sys::InstalledPackerPath()), (root / "late" / "7zz").string());
  // A file that cannot be run is no packer.
  WriteFile(root / "early" / "7z", "not a program");
  EXPECT_EQ(U(sys::InstalledPackerPath()), (root / "late" / "7zz").string());
  // The search for 7z goes on past the file in the earlier folder that cannot be run.
  WriteScript(root / "late" / "7z", "exit 0\n");
  EXPECT_EQ(U(sys::InstalledPackerPath()), (root / "late" / "7z").string());
}

class EnvironmentTest : public ArchiveTest {};

TEST_F(EnvironmentTest, NamesMatchWithoutRegardToCaseAndValuesStayWhole) {
  // The last two bytes are one character in UTF-8, so the value must also survive the conversion
  // to Text and back.
  const std::string longValue = "/" + std::string(1000, 'v') + "/\xC3\xA9";
  environment.Set("QB_Mixed_Name", longValue);
  EXPECT_EQ(U(sys::GetEnvironment(u"qb_mixed_NAME")), longValue);
  EXPECT_EQ(U(sys::ExpandEnvironment(u"[%QB_MIXED_NAME%]")), "[" + longValue + "]");
  EXPECT_TRUE(sys::GetEnvironment(u"QB_NOT_SET").empty());

  EXPECT_TRUE(sys::SetEnvironment(u"zipfile", T(longValue)));
  EXPECT_EQ(U(sys::ExpandEnvironment(u"\"%zipfile%\"")), "\"" + longValue + "\"");
  EXPECT_FALSE(sys::SetEnvironment(u"", u"x"));
}

TEST_F(EnvironmentTest, TempIsThePrivateFolderWithoutItsSeparator) {
  environment.Set("TEMP", "/somewhere/shared");
  // runtimeFolder ends in a separator, which is cut off here; the TEMP set above must not win.
  const std::string privateFolder = runtimeFolder.substr(0, runtimeFolder.size() - 1);
  EXPECT_EQ(U(sys::ExpandEnvironment(u"%temp%|%Temp%")), privateFolder + "|" + privateFolder);
}

TEST_F(EnvironmentTest, UndefinedReferencesStayAndTheirClosingSignMayOpenTheNext) {
  environment.Set("QB_SET", "v");
  // In %QB_UNSET%QB_SET% the unknown name stays as text, and its closing sign then opens %QB_SET%,
  // giving %QB_UNSETv. A defined reference uses up both its signs, so two in a row give vv.
  const struct {
    const char16_t* text;
    const char16_t* expanded;
  } cases[] = {
      {u"%QB_UNSET%", u"%QB_UNSET%"},
      {u"%QB_UNSET%QB_SET%", u"%QB_UNSETv"},
      {u"%%", u"%%"},
      {u"100% %QB_SET%", u"100% v"},  // " " names nothing, so its closing sign opens the next
      {u"%QB_SET%%QB_SET%", u"vv"},
      {u"a%b", u"a%b"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::ExpandEnvironment(c.text), c.expanded) << U(c.text);
}

class FilesTest : public ArchiveTest {};

TEST_F(FilesTest, FileSizeTellsMissingFoldersAndSizes) {
  WriteFile(root / "three", "abc");
  WriteFile(root / "empty", "");
  fs::create_symlink(root / "three", root / "link");
  // Negative results are not sizes: -1 means nothing is there and -2 means a folder, while 0 is a
  // real, empty file. A link reports the size of its target.
  EXPECT_EQ(sys::FileSize(u""), -1);
  EXPECT_EQ(sys::FileSize(T((root / "missing").string())), -1);
  EXPECT_EQ(sys::FileSize(T(root.string())), -2);
  EXPECT_EQ(sys::FileSize(T(root.string() + "/")), -2);
  EXPECT_EQ(sys::FileSize(T((root / "three").string())), 3);
  EXPECT_EQ(sys::FileSize(T((root / "empty").string())), 0);
  EXPECT_EQ(sys::FileSize(T((root / "link").string())), 3);
}

TEST_F(FilesTest, FillFileIfEmptyWritesOnlyIntoAnEmptyFile) {
  WriteFile(root / "empty", "");
  WriteFile(root / "full", "keep me");
  EXPECT_TRUE(sys::FillFileIfEmpty(T((root / "new").string()), kEmptyZip));
  EXPECT_TRUE(sys::FillFileIfEmpty(T((root / "empty").string()), kEmptyZip));
  // True does not mean that bytes were written: a file that already has content also succeeds and
  // keeps it.
  EXPECT_TRUE(sys::FillFileIfEmpty(T((root / "full").string()), kEmptyZip));
  EXPECT_EQ(ReadFile(root / "new"), kEmptyZip);
  EXPECT_EQ(ReadFile(root / "empty"), kEmptyZip);
  EXPECT_EQ(ReadFile(root / "full"), "keep me");
  EXPECT_FALSE(sys::FillFileIfEmpty(T((root / "no folder" / "x.zip").string()), kEmptyZip));
  EXPECT_FALSE(sys::FillFileIfEmpty(T(root.string()), kEmptyZip));
}

TEST_F(FilesTest, WriteNewFileIsPrivateAndNeverBlocksOnAFifo) {
  const fs::path file = root / "list";
  ASSERT_TRUE(sys::WriteNewFile(T(file.string()), "one"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The second text is shorter than the first, so leftover bytes of "one" would show if the file
  // were not cut to its new length.
  ASSERT_TRUE(sys::WriteNewFile(T(file.string()), "x"));
  EXPECT_EQ(ReadFile(file), "x");

  // Opening a FIFO for writing normally waits for a reader, and there is none here, so a blocking
  // open would hang the test.
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(sys::WriteNewFile(T((root / "fifo").string()), "x"));
  EXPECT_FALSE(sys::WriteNewFile(T(root.string()), "x"));
}

}  // namespace
}  // namespace quillbox::archive_test
