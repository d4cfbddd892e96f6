#pragma once
// Find, Find Same and Replace in a variable window: the find options (kept for the program's
// run), dialog 1041, matching a line, selecting every matching case or the next one, and
// writing one text into every selected line.

#include <cstdint>
#include <optional>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/hooks.h"

namespace korvel {

struct FindOptions {
  std::optional<CountedString> text;  // none until the first OK
  bool nonNumeric = false;             // "Next nonnumeric case" rather than "The text:"
  bool wholeWord = false;
  bool respectCase = false;
  bool allOccurrences = true;
};

const FindOptions& GetFindOptions();
void ResetFindOptions();

// The line matches the pattern under the options: upper-cased (a-z only) unless case is
// respected; the whole line, or anywhere in it (an empty pattern everywhere).
bool LineMatches(std::span<const uint8_t> line, std::span<const uint8_t> pattern,
                 const FindOptions& options);

// The hit mask (0 for a hit) combined into the front relation's selection by the current
// selection mode (plots' ApplyCaseSelection); unwired, nothing is selected.
Upcall<bool(std::span<const uint8_t>)>& ApplyCaseSelectionUpcall();

// Edit > Find... (1057), Find Same (1058) and Replace... (110) with a variable window in front.
void FindCommand();
void FindSameCommand();
void ReplaceCommand();
// In the current variable window.
void FindInVariable(bool askAlways);
void FindAllInVariable();
void FindNextInVariable();
void ReplaceSelectedCases();

}  // namespace korvel
