#include "archive/start_info.h"

#include <utility>

#include "text/command_line.h"

namespace quillbox {

TextList TakeStartParameters(StartInfo& start) {
  if (start.hasCommandLineText) {
    TextList items = CommandLineParameters(start.commandLineText);
    // The paths are in the items now: the line is not kept beside them.
    start.commandLineText = Text();
    return items;
  }
  TextList items = std::move(start.arguments);
  start.arguments.clear();
  items.RemoveFirst();
  return items;
}

TextList StartParameters(const StartInfo& start) {
  if (start.hasCommandLineText) return CommandLineParameters(start.commandLineText);
  TextList items = start.arguments;
  items.RemoveFirst();
  return items;
}

bool HasStartParameters(const StartInfo& start) {
  return start.hasCommandLineText ? CommandLineHasParameters(start.commandLineText) : start.arguments.size() > 1;
}

}  // namespace quillbox
