// Command lines and the packer's argument template, split and expanded by the
// program's own rules. Pure: the environment comes in as a lookup.
#pragma once

#include <functional>
#include <vector>

#include "text/text.h"
#include "text/text_list.h"

namespace quillbox {

// Splits a whole Windows-style command line into its items, the program's own
// path first: items are separated by runs of spaces (tabs are ordinary); an
// item that begins with a double quote runs to the next one, without the
// quotes, and the next item starts right after the closing quote; in any
// other item a double quote is an ordinary character.
std::vector<Text> SplitCommandLine(TextView commandLine);
// The same without the program's path: the parameters alone.
TextList CommandLineParameters(TextView commandLine);
// Whether there is any item after the program's path, found without
// splitting the rest.
bool CommandLineHasParameters(TextView commandLine);

// Splits an argument template into arguments, as the POSIX runner hands them
// to a program: a double quote toggles quoting and is dropped; blanks (space,
// tab) outside quoting separate arguments; a backslash is ordinary.
std::vector<Text> SplitArgumentTemplate(const Text& parameters);

// The value of the variable `name` (matched as the environment's rules say);
// false when there is none.
using VariableLookup = std::function<bool(TextView name, Text& value)>;

// Replaces every %NAME% that `lookup` knows by its value. A reference to an
// unknown name stays as it is, and its closing "%" may open the next
// reference, as ExpandEnvironmentStrings does.
Text ExpandReferences(TextView text, const VariableLookup& lookup);

// The template's arguments, each expanded on its own, so that no value can
// add or split an argument.
std::vector<Text> ExpandedArguments(const Text& parameters, const VariableLookup& lookup);

// Removes what is left of references after an expansion: percent signs pair
// from the left, so a lone one before a reference pairs with the reference's
// opening sign.
Text DropUnexpandedReferences(Text expanded);

}  // namespace quillbox
