/*
 * Keeps the compiler's one syntax error in a file-level record, which stays readable after the
 * error is posted until a clear empties it.
 */
#include "lang/syntax_errors.h"

#include "lang/formula_scanner.h"
#include "store/current_window.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

SyntaxErrorRecord record;

}  // namespace

const SyntaxErrorRecord& GetSyntaxErrorRecord() { return record; }
void ClearSyntaxErrorRecord() { record = SyntaxErrorRecord{}; }
void ResetSyntaxErrorState() { ClearSyntaxErrorRecord(); }

void RecordSyntaxError(int16_t code, int32_t start, int32_t end) {
  // Any pending error, not only 709, stops here before the reset, so an earlier record is left
  // whole.
  if (ErrorPending()) return;
  record = SyntaxErrorRecord{};
  record.present = true;
  record.code = code;
  record.start = static_cast<uint32_t>(start);
  record.end = static_cast<uint32_t>(end);
  const ScannerState* scanner = CurrentScanner();
  if (code < 0 && scanner != nullptr) CopyCountedString(&record.name, scanner->tokenChars);
  SetRoleObject(kSyntaxErrorRole, GetCurrentWindow());
  PostError(kSyntaxError);
}

}  // namespace korvel
