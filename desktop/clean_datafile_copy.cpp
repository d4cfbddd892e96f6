#include "desktop/clean_datafile_copy.h"

#include <string>

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/document_title.h"
#include "foundation/error_state.h"
#include "foundation/file_replace.h"
#include "foundation/file_specs.h"
#include "foundation/string_lists.h"
#include "foundation/windows_text.h"
#include "platform/message_boxes.h"
#include "store/block_store.h"
#include "store/clean_datafile.h"
#include "store/damage_flags.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int16_t kQuestionList = 28;
constexpr int16_t kSaveFirstQuestion = 9;
constexpr int16_t kNameList = 90;
constexpr int16_t kTemplateSuffix = 226;
constexpr int16_t kArchivedSuffix = 227;

// The document is saved in its own datafile first; false when it is not (No, a cancelled or
// failed save).
bool EnsureSaved() {
  const DocumentState& state = GetDocumentState();
  if (!state.changed && HasDatafile() && !state.path.empty()) return true;
  if (!AskYesNo(ListStringText(kQuestionList, kSaveFirstQuestion))) return false;
  SaveDatafileCommand();
  return !GetDocumentState().changed && HasDatafile() && !GetDocumentState().path.empty() &&
         !ErrorPending();
}

bool SamePath(const std::string& a, const std::string& b) {
  std::string first;
  std::string second;
  const ErrorState saved = GetErrorState();
  const bool resolved = ResolveSavePath(a, &first) && ResolveSavePath(b, &second);
  RestoreErrorState(saved);
  return resolved ? first == second : a == b;
}

// The copy's path, chosen in the Save dialog; false when cancelled or refused.
bool ChooseCopyPath(bool stationery, std::string* path) {
  CountedString suggested;
  GetDocumentName(&suggested);
  CountedString suffix;
  CopyListString(&suffix, kNameList, stationery ? kTemplateSuffix : kArchivedSuffix);
  AppendCountedString(&suggested, suffix);
  CountedString ending;
  CountedFromCString(&ending, stationery ? ".opl" : ".kvl");
  AppendCountedString(&suggested, ending);
  if (!ChooseFileToSave(suggested, PathFolder(GetDocumentState().path), path)) return false;
  if (!SamePath(*path, GetDocumentState().path)) return true;
  ShowStopMessage("The copy cannot replace the open datafile. Choose another name for it.");
  return false;
}

// The document read again from its own datafile, as Revert does, without asking.
void ReopenFromDatafile() {
  const FileHandle file = GetDatafileHandle();
  const bool openedForWriting = GetDocumentState().openedForWriting;
  const std::string path = GetDocumentState().path;
  DiscardDocument();
  if (!OpenDatafileAsDocument(file, openedForWriting)) {
    MutableDocumentState().path.clear();
    MutableDocumentState().openedForWriting = false;
  } else {
    MutableDocumentState().path = path;
  }
  SetMainWindowTitle();
}

}  // namespace

void CleanIntoCopy() {
  if (!EnsureSaved()) return;
  const bool stationery =
      GetCleanDatafileState().steps[static_cast<size_t>(CleanStep::AsStationery)];
  std::string path;
  if (!ChooseCopyPath(stationery, &path)) return;
  ClearDamageFlags();
  RunCleanSteps();
  SaveDatafileCopy(path);
  // What the report says is of the copy; the reopened document is the saved one.
  // An error of the steps or of the write is reported after the reopen, which runs clear
  // of it.
  const DamageFlags damage = GetDamageFlags();
  const ErrorState failure = GetErrorState();
  WithdrawError();
  ReopenFromDatafile();
  if (failure.errorPending && !ErrorPending()) {
    ErrorState again = failure;
    again.errorPending = false;
    RestoreErrorState(again);
    PostError(failure.errorCode);
  }
  ClearDamageFlags();
  if (damage.damaged) MarkDamaged();
  if (damage.notRepaired) MarkNotRepaired();
  ShowCleanReport();
}

}  // namespace korvel
