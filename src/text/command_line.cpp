/*
 * Splits command lines and argument templates by two separate sets of rules, and replaces %NAME%
 * references. The command-line functions share one scanner and carry `at` from call to call, so
 * they agree on where an item begins and ends. ExpandedArguments splits a template first and
 * expands each piece afterwards, while DropUnexpandedReferences is a pass of its own over text
 * already expanded.
 */
#include "text/command_line.h"

namespace quillbox {
namespace {

// Used for templates only; the command-line scanner tests for spaces itself and treats a tab as
// part of an item.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Finds the command-line item that starts at or after `at`: sets `begin` and
// `length` to its text and `at` to where the search goes on; false when no
// item is left.
bool NextCommandLineItem(TextView line, std::size_t& at, std::size_t& begin, std::size_t& length) {
  while (at < line.size() && line[at] == u' ') ++at;
  if (at >= line.size()) return false;
  if (line[at] == u'"') {
    const std::size_t close = line.find(u'"', at + 1);
    // A quote that is never closed takes in the rest of the line.
    const std::size_t stop = close == TextView::npos ? line.size() : close;
    begin = at + 1;
    length = stop - begin;
    // No space is needed after the closing quote: "a b"c gives the items a b and c. A pair of
    // quotes with nothing between them gives an item of length 0.
    at = close == TextView::npos ? line.size() : close + 1;
  } else {
    std::size_t stop = line.find(u' ', at);
    if (stop == TextView::npos) stop = line.size();
    begin = at;
    length = stop - at;
    at = stop;
  }
  return true;
}

}  // namespace

std::vector<Text> SplitCommandLine(TextView commandLine) {
  std::vector<Text> items;
  std::size_t at = 0, begin = 0, length = 0;
  while (NextCommandLineItem(commandLine, at, begin, length)) items.emplace_back(commandLine.substr(begin, length));
  return items;
}

TextList CommandLineParameters(TextView commandLine) {
  TextList parameters;
  // The parameters take no more characters than the line has.
  parameters.reserve(0, commandLine.size());
  std::size_t at = 0, begin = 0, length = 0;
  // Reads the program's path and drops it; the loop below goes on from the `at` this call leaves.
  if (!NextCommandLineItem(commandLine, at, begin, length)) return parameters;
  while (NextCommandLineItem(commandLine, at, begin, length)) parameters.push_back(commandLine.substr(begin, length));
  return parameters;
}

bool CommandLineHasParameters(TextView commandLine) {
  std::size_t at = 0, begin = 0, length = 0;
  return NextCommandLineItem(commandLine, at, begin, length) && NextCommandLineItem(commandLine, at, begin, length);
}

std::vector<Text> SplitArgumentTemplate(const Text& parameters) {
  std::vector<Text> arguments;
  Text current;
  // Kept apart from `current` being empty, so that "" yields an empty argument while a run of
  // blanks yields none.
  bool inArgument = false;
  bool quoting = false;
  for (char16_t c : parameters) {
    if (c == u'"') {
      // Quotes may stand inside an argument: a"b c"d becomes the single argument ab cd.
      quoting = !quoting;
      inArgument = true;
    } else if (IsBlank(c) && !quoting) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

Text ExpandReferences(TextView text, const VariableLookup& lookup) {
  Text result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    if (open == TextView::npos) break;
    const std::size_t close = text.find(u'%', open + 1);
    if (close == TextView::npos) break;
    Text value;
    if (lookup(text.substr(open + 1, close - open - 1), value)) {
      result.append(text.substr(at, open - at));
      result += value;
      // Going on behind the closing sign means that percent signs within the inserted value are
      // not expanded in turn.
      at = close + 1;
    } else {
      // Stops short of the closing sign so that it can open the next reference: in 50%x%HOME% with
      // x unknown, 50%x is copied and the search then finds %HOME%.
      result.append(text.substr(at, close - at));
      at = close;
    }
  }
  // Adds what no reference covers, including a lone "%" and the text after it.
  result.append(text.substr(at));
  return result;
}

std::vector<Text> ExpandedArguments(const Text& parameters, const VariableLookup& lookup) {
  std::vector<Text> arguments = SplitArgumentTemplate(parameters);
  for (Text& argument : arguments) argument = ExpandReferences(argument, lookup);
  return arguments;
}

Text DropUnexpandedReferences(Text expanded) {
  while (true) {
    const std::size_t first = expanded.find(u'%');
    if (first == Text::npos) break;
    const std::size_t second = expanded.find(u'%', first + 1);
    if (second == Text::npos) break;
    // Each round takes out exactly two signs, so the loop ends: a%X%b% becomes ab%, and the last
    // sign stays.
    expanded.erase(first, second - first + 1);
  }
  return expanded;
}

}  // namespace quillbox
