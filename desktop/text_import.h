#pragma once
// Text into variables: the "Import or Paste Variables:" dialog, which File > Import of a text
// file and Paste with no window to take it both end in, and its choices (names from the first
// row, default names, a name asked for each, fixed fields, one variable, a scratch pad).

#include <cstdint>
#include <span>

#include "desktop/text_columns.h"
#include "foundation/counted_strings.h"
#include "foundation/handles.h"

namespace korvel {

// The buttons of dialog 602 that end it with a choice.
enum class TextImportChoice : int16_t {
  UseNames = 1,
  Cancel = 2,
  DefaultNames = 3,
  PromptNames = 4,
  Scratchpad = 5,
  SingleVariable = 6,
  FixedFormat = 12,
};

struct TextImportState {
  uint32_t defaultNameCounter = 0;  // Var1, Var2, ... of one import with default names
};
const TextImportState& GetTextImportState();
void ResetTextImportState();

// The columns' delimiter for a file of that title: ".csv" commas, ".tsv" and ".tab" tabs (in
// any case), else the remembered one; the spaces flag is always the remembered one.
TextColumnSettings SettingsForTitle(const CountedString& title);

// Takes the block of Mac Roman text with CR line ends (freed here in any case) and the name
// the new relation or folder takes.
void ImportTextDialog(MemHandle text, const CountedString& title);
// The choice made without the dialog, with these settings; for the dialog's buttons and tests.
void ImportTextAs(TextImportChoice choice, std::span<const uint8_t> text,
                  const CountedString& title, const TextColumnSettings& settings);

}  // namespace korvel
