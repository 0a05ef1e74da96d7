#include "text/command_line.h"

namespace quillbox {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<Text> SplitCommandLine(const Text& commandLine) {
  std::vector<Text> items;
  std::size_t at = 0;
  const std::size_t end = commandLine.size();
  while (true) {
    while (at < end && commandLine[at] == u' ') ++at;
    if (at >= end) break;
    if (commandLine[at] == u'"') {
      const std::size_t close = commandLine.find(u'"', at + 1);
      const std::size_t stop = close == Text::npos ? end : close;
      items.push_back(commandLine.substr(at + 1, stop - at - 1));
      at = close == Text::npos ? end : close + 1;
    } else {
      std::size_t stop = commandLine.find(u' ', at);
      if (stop == Text::npos) stop = end;
      items.push_back(commandLine.substr(at, stop - at));
      at = stop;
    }
  }
  return items;
}

std::vector<Text> SplitArgumentTemplate(const Text& parameters) {
  std::vector<Text> arguments;
  Text current;
  bool inArgument = false;
  bool quoting = false;
  for (char16_t c : parameters) {
    if (c == u'"') {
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
      at = close + 1;
    } else {
      result.append(text.substr(at, close - at));
      at = close;
    }
  }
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
    expanded.erase(first, second - first + 1);
  }
  return expanded;
}

}  // namespace quillbox
