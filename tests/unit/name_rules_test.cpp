// The picker's pattern and the caption of the other viewer: rules that stand
// on their own, one table each.
#include <gtest/gtest.h>

#include "archive/archive_names.h"
#include "platform/system.h"
#include "text/text_list.h"
#include "window/name_action.h"
#include "window/places.h"
#include "window/viewer_choice.h"

namespace quillbox {
namespace {

struct TextCase {
  Text in;
  Text out;
};

TEST(ArchivePattern, TurnsTheNameIntoAPattern) {
  const TextCase cases[] = {
      {u"report", u"report*.zip"},
      {u"report.", u"report*.zip"},
      {u"", u"*.zip"},
      {u".zip", u"*zip"},
      {u"report.zip", u"report*zip"},
      {u"a.b.7z", u"a*b.7z"},
      {u".7z", u"*7z"},
      // Spaces around the name go; only the first dot becomes the star.
      {u"  report.zip ", u"report*zip"},
      {u"   ", u"*.zip"},
      {u"old.report.txt", u"old*report.txt"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ArchivePattern(c.in), c.out) << Utf8FromText(c.in);
}

TEST(ArchiveNames, TheFormFollowsTheWholeEnding) {
  const struct {
    Text name;
    ArchiveForm form;
    Text ending;  // as typed
  } cases[] = {
      {u"a.zip", ArchiveForm::kZip, u".zip"},
      {u"a.ZIP", ArchiveForm::kZip, u".ZIP"},
      {u"a.7z", ArchiveForm::k7z, u".7z"},
      {u"a.tar", ArchiveForm::kTar, u".tar"},
      {u"a.tar.gz", ArchiveForm::kTarGz, u".tar.gz"},
      {u"a.TAR.GZ", ArchiveForm::kTarGz, u".TAR.GZ"},
      {u"a.tgz", ArchiveForm::kTarGz, u".tgz"},
      {u"a.tar.xz", ArchiveForm::kTarXz, u".tar.xz"},
      {u"a.txz", ArchiveForm::kTarXz, u".txz"},
      {u"a.tar.bz2", ArchiveForm::kTarBz2, u".tar.bz2"},
      {u"a.tbz2", ArchiveForm::kTarBz2, u".tbz2"},
      {u".tar.gz", ArchiveForm::kTarGz, u".tar.gz"},
      {u"backup.2024.tar.xz", ArchiveForm::kTarXz, u".tar.xz"},
      // A compressor alone would pack one file, not a tar.
      {u"a.gz", ArchiveForm::kNone, u".gz"},
      {u"a.xz", ArchiveForm::kNone, u".xz"},
      {u"a.bz2", ArchiveForm::kNone, u".bz2"},
      {u"a.targz", ArchiveForm::kNone, u".targz"},
      {u"tar.gz", ArchiveForm::kNone, u".gz"},
      {u"a.tar.rar", ArchiveForm::kNone, u".rar"},
      {u"a.tar.gz.", ArchiveForm::kNone, u""},
      {u"report", ArchiveForm::kNone, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormOfName(c.name), c.form) << Utf8FromText(c.name);
    EXPECT_EQ(ArchiveEnding(c.name), c.ending) << Utf8FromText(c.name);
  }
}

TEST(ArchiveNames, AnItemsArchiveIsNamedAfterIt) {
  const struct {
    Text item;
    bool folder;
    Text ending;
    Text name;
  } cases[] = {
      {u"photos", true, u".zip", u"photos.zip"},
      {u"report.pdf", false, u".zip", u"report.zip"},
      {u"report.pdf", false, u".tar.gz", u"report.tar.gz"},
      {u"photos.2024", true, u".7z", u"photos.2024.7z"},  // a folder's dot is no extension
      {u"old.tar", false, u".tgz", u"old.tgz"},
      {u"README", false, u".zip", u"README.zip"},
      {u".profile", false, u".zip", u".profile.zip"},  // all extension: the name stays
      {u"a.b.c", false, u".7z", u"a.b.7z"},
  };
  for (const auto& c : cases) EXPECT_EQ(ArchiveNameForItem(c.item, c.folder, c.ending), c.name) << Utf8FromText(c.item);
}

// A POSIX path, or on Windows the same path on drive C: with backslashes.
Text Native(Text path) {
  if (sys::PathSeparator() == u'/') return path;
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return !path.empty() && path[0] == u'\\' ? u"C:" + path : path;
}

TEST(ItemsFolder, IsTheCommonParentOfTheItems) {
  const Text start = Native(u"/home/ann/work");
  const struct {
    std::vector<Text> items;
    Text folder;
  } cases[] = {
      {{u"/home/ann/a.txt"}, u"/home/ann/"},
      {{u"/home/ann/photos/"}, u"/home/ann/"},
      {{u"/home/ann/photos"}, u"/home/ann/"},
      {{u"/home/ann/x/a", u"/home/ann/x/b", u"/home/ann/y/c"}, u"/home/ann/"},
      {{u"/home/ann/x/a", u"/home/bob/b"}, u"/home/"},
      {{u"/home/annie/a", u"/home/ann/b"}, u"/home/"},  // whole steps only
      {{u"/a", u"/b"}, u"/"},
      {{u"a.txt", u"sub/b.txt"}, u"/home/ann/work/"},  // relative: from where the program started
      {{u"../other/c.txt"}, u"/home/ann/other/"},
      {{u"./d.txt"}, u"/home/ann/work/"},
      {{u"/home/ann//x/a", u"/home/ann/x/b"}, u"/home/ann/x/"},  // a doubled separator is one
      {{u"sub/../e.txt", u"f.txt"}, u"/home/ann/work/"},
      {{u"x/a", u"/home/ann/y/b", u"x/c"}, u"/home/ann/"},  // relative and whole paths together
      {{u"../../../../a", u"b"}, u"/"},
      // All in one folder, and after plain items what looks like one more in theirs.
      {{u"x/a", u"x/b", u"x/c"}, u"/home/ann/work/x/"},
      {{u"a", u"b", u"c"}, u"/home/ann/work/"},
      {{u"/home/ann/x/a", u"/home/ann/x/b"}, u"/home/ann/x/"},
      {{u"/home/ann/x/a", u"/home/ann/x/b/c"}, u"/home/ann/x/"},
      {{u"x/a", u"x/."}, u"/home/ann/work/"},
      {{u"x/a", u"x/.."}, u"/home/ann/"},
      {{u"x/a", u"x/..."}, u"/home/ann/work/x/"},
      {{u"x/a", u"x/"}, u"/home/ann/work/"},
      {{u"x/a", u"x/sub/b"}, u"/home/ann/work/x/"},
      {{u"x/a", u"x//b"}, u"/home/ann/work/x/"},
      {{u"x/a", u"xy/b"}, u"/home/ann/work/"},
      {{u"a", u"b", u".."}, u"/home/"},
      {{u"a", u"b", u"."}, u"/home/ann/"},
      {{u"a", u"b", u"/c/d"}, u"/"},
      {{}, u""},
  };
  for (const auto& c : cases) {
    TextList items;
    for (const Text& item : c.items) items.push_back(Native(item));
    EXPECT_EQ(ItemsFolder(items, start), Native(c.folder))
        << (c.items.empty() ? std::string() : Utf8FromText(c.items[0]));
  }
}

TEST(OtherOptionCaption, CutsFourCharactersAndTakesTheFilePart) {
  const TextCase cases[] = {
      {u"C:\\Tools\\ArcView.exe", u"ArcView"},
      {u"/usr/bin/xarchiver.exe", u"xarchiver"},
      // Without a four-character extension other characters go.
      {u"C:\\Tools\\arc", u"Tools"},
      {u"/usr/bin/file-roller", u"file-ro"},
      {u"abcd", u""},
      {u"abc", u""},
      {u"a.exe", u"a"},
      {u"\"C:\\Tools\\ArcView.exe\"", u"ArcView."},
  };
  for (const TextCase& c : cases) EXPECT_EQ(OtherOptionCaption(c.in), c.out) << Utf8FromText(c.in);
}

}  // namespace
}  // namespace quillbox
