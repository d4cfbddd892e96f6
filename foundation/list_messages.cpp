/*
 * Composes list messages and spaced tokens in a local string, which is copied to the destination
 * only as the last step. The two-text form runs the one-text form first and then fills "^1" in its
 * result, so text0 goes in before text1.
 */
#include "foundation/list_messages.h"

#include "foundation/string_lists.h"

namespace korvel {

namespace {

constexpr int16_t kOneBlankToken = 1;
constexpr int16_t kTwoBlanksToken = 2;

}  // namespace

void ComposeListMessage(int16_t list, int16_t item, const CountedString& text0,
                        CountedString* destination) {
  CountedString message;
  CopyListString(&message, list, item);
  ReplaceCaretParameter(&message, text0, '0');
  CopyCountedString(destination, message);
}

void ComposeListMessage2(int16_t list, int16_t item, const CountedString& text0,
                         const CountedString& text1, CountedString* destination) {
  CountedString message;
  ComposeListMessage(list, item, text0, &message);
  ReplaceCaretParameter(&message, text1, '1');
  CopyCountedString(destination, message);
}

void TokenText(int16_t token, CountedString* destination) {
  CopyListString(destination, kTokenList, token);
}

void SpacedTokenText(int16_t token, CountedString* destination) {
  CountedString text;
  // Tokens 12 to 18 start from a blank, so token 12 grows from " " to " -" and gets its closing
  // blank from the test below.
  bool spacedBothSides = token >= 12 && token <= 18;
  if (spacedBothSides) {
    TokenText(kOneBlankToken, &text);
    AppendListString(&text, kTokenList, token);
  } else {
    TokenText(token, &text);
  }
  if (token == 5 || token == 6 || spacedBothSides) {
    AppendListString(&text, kTokenList, kOneBlankToken);
  } else if (token == 7) {
    AppendListString(&text, kTokenList, kTwoBlanksToken);
  }
  CopyCountedString(destination, text);
}

}  // namespace korvel
