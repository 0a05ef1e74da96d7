// The argument template's split, the expansion of references and what is
// left of them: pure rules, checked without an environment.
#include "text/command_line.h"

#include <gtest/gtest.h>

#include <map>

namespace quillbox {
namespace {

// A lookup over a fixed table of variables, names exact.
VariableLookup TableLookup(const std::map<Text, Text>& table) {
  return [table](TextView name, Text& value) {
    const auto found = table.find(Text(name));
    if (found == table.end()) return false;
    value = found->second;
    return true;
  };
}

TEST(SplitArgumentTemplate, QuotesToggleAndAreDroppedBlanksSeparate) {
  const struct {
    const char16_t* parameters;
    std::vector<Text> arguments;
  } cases[] = {
      {u"", {}},
      {u" \t ", {}},
      {u"a -spd \"%zipfile%\" @%temp%/PackList.txt", {u"a", u"-spd", u"%zipfile%", u"@%temp%/PackList.txt"}},
      {u"a\tb  c", {u"a", u"b", u"c"}},  // tabs separate too
      {u"\"\"", {u""}},                  // an empty quoted argument stays
      {u"x\"y z\"w", {u"xy zw"}},        // quoting inside a word joins it
      {u"\"open to the end", {u"open to the end"}},
      {u"C:\\dir\\ \"a\\\" b\"", {u"C:\\dir\\", u"a\\", u"b"}},  // a backslash escapes no quote
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArgumentTemplate(c.parameters), c.arguments) << Utf8FromText(c.parameters);
}

TEST(ExpandReferences, KnownNamesExpandUnknownOnesStayAndShareTheirSign) {
  const VariableLookup lookup = TableLookup({{u"zipfile", u"/tmp/a b.zip"}, {u"temp", u"/run/q"}, {u"empty", u""}});
  const struct {
    const char16_t* text;
    const char16_t* expanded;
  } cases[] = {
      {u"no reference", u"no reference"},
      {u"%zipfile%", u"/tmp/a b.zip"},
      {u"@%temp%/PackList.txt", u"@/run/q/PackList.txt"},
      {u"[%empty%]", u"[]"},
      {u"%unknown%", u"%unknown%"},
      {u"50% and %temp%", u"50% and /run/q"},  // "% and %" names nothing; its closing sign opens %temp%
      {u"%unknown%temp%", u"%unknown/run/q"},
      {u"%%", u"%%"},
      {u"lone %", u"lone %"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandReferences(c.text, lookup), c.expanded) << Utf8FromText(c.text);
}

TEST(ExpandedArguments, AValueNeverAddsOrSplitsAnArgument) {
  const VariableLookup lookup = TableLookup({{u"zipfile", u"my \"odd\" name.zip"}, {u"blank", u" "}});
  const struct {
    const char16_t* parameters;
    std::vector<Text> arguments;
  } cases[] = {
      {u"a \"%zipfile%\" -x", {u"a", u"my \"odd\" name.zip", u"-x"}},
      {u"a %zipfile%", {u"a", u"my \"odd\" name.zip"}},
      {u"x%blank%y z", {u"x y", u"z"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandedArguments(c.parameters, lookup), c.arguments) << Utf8FromText(c.parameters);
}

TEST(DropUnexpandedReferences, PercentSignsPairFromTheLeft) {
  const struct {
    const char16_t* expanded;
    const char16_t* left;
  } cases[] = {
      {u"a%b%c%d%e", u"ace"},
      {u"5%\\%B%", u"5B%"},
      {u"50%", u"50%"},
      {u"%%x", u"x"},
      {u"no reference", u"no reference"},
  };
  for (const auto& c : cases) EXPECT_EQ(DropUnexpandedReferences(c.expanded), c.left) << Utf8FromText(c.expanded);
}

}  // namespace
}  // namespace quillbox
