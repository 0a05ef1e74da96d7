// Which command lines print the usage or the version instead of opening the
// window: only a lone, exact --help or --version; everything else is paths.
#include <gtest/gtest.h>

#include "frame/program_info.h"

namespace quillbox {
namespace {

struct InfoCase {
  TextList arguments;
  InfoRequest request;
};

TEST(InfoRequestOf, OnlyALoneExactOptionIsOne) {
  const InfoCase cases[] = {
      {{u"quillbox", u"--help"}, InfoRequest::kHelp},
      {{u"quillbox", u"--version"}, InfoRequest::kVersion},
      {{u"/usr/bin/quillbox", u"--version"}, InfoRequest::kVersion},
      {{u"quillbox"}, InfoRequest::kNone},
      {{}, InfoRequest::kNone},
      // A file of that name, given the usual way.
      {{u"quillbox", u"./--help"}, InfoRequest::kNone},
      // Beside a path, or beside each other, they are paths.
      {{u"quillbox", u"--help", u"report.pdf"}, InfoRequest::kNone},
      {{u"quillbox", u"report.pdf", u"--version"}, InfoRequest::kNone},
      {{u"quillbox", u"--version", u"--help"}, InfoRequest::kNone},
      // No other spelling is an option.
      {{u"quillbox", u"-h"}, InfoRequest::kNone},
      {{u"quillbox", u"--HELP"}, InfoRequest::kNone},
      {{u"quillbox", u"--help "}, InfoRequest::kNone},
      {{u"quillbox", u"--"}, InfoRequest::kNone},
      {{u"quillbox", u"-v"}, InfoRequest::kNone},
  };
  for (const InfoCase& c : cases) {
    std::string shown;
    for (TextView argument : c.arguments) shown += "[" + Utf8FromText(argument) + "]";
    EXPECT_EQ(InfoRequestOf(c.arguments), c.request) << shown;
  }
}

}  // namespace
}  // namespace quillbox
