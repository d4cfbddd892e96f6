/*
 * Draws samples of cases from variables of one relation and copies them into a new relation.
 * SampleCommand checks the variables, their common relation and its case count, then asks for the
 * request and calls SampleVariables. For each sample that function draws 0-based indices, carries
 * the variables through them and, when asked, turns the same index block into a variable. The
 * new-object folder is shared state that decides where new variables land, so the code switches it
 * around the calls that make them.
 */
#include "desktop/sample_command.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "desktop/carried_variables.h"
#include "desktop/command_arguments.h"
#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/sample_dialog.h"
#include "desktop/sample_indices.h"
#include "desktop/variable_relations.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/object_answers.h"
#include "platform/event_pump.h"
#include "platform/message_boxes.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/owned_value.h"
#include "store/relation_finding.h"

namespace korvel {

namespace {

constexpr ErrorCode kNoVariableError = 720;
constexpr ErrorCode kRelationsDifferError = 717;

constexpr int16_t kQuestionList = 33;
constexpr int16_t kManySamplesItem = 26;  // "You have requested ^0 samples. Continue?"
constexpr int32_t kSamplesAskedAbout = 101;

constexpr int16_t kWordsList = 70;
constexpr int16_t kPluralItem = 17;            // "s"
constexpr int16_t kRandomRelationItem = 18;    // "Random Sample"
constexpr int16_t kPeriodicRelationItem = 19;  // "Periodic Sample"
constexpr int16_t kSuffixItem = 20;            // "."
constexpr int16_t kIndicesItem = 21;           // "Sample Indices"

bool ConfirmSampleCount(int32_t count) {
  if (count < kSamplesAskedAbout) return true;
  std::string question = ListedText(kQuestionList, kManySamplesItem);
  // For 250 samples the marker is replaced by "250"; a text without the marker is shown as it is.
  const size_t at = question.find("^0");
  if (at != std::string::npos) question.replace(at, 2, std::to_string(count));
  return AskYesNo(question);
}

// "." and the sample's number when more than one sample is drawn, else nothing.
CountedString SampleSuffix(int32_t sample, bool many) {
  CountedString suffix;
  if (!many) return suffix;
  CopyListString(&suffix, kWordsList, kSuffixItem);
  CountedString number;
  FormatInteger(sample, &number);
  AppendCountedString(&suffix, number);
  return suffix;
}

// Three random samples give "Random Samples", one periodic sample gives "Periodic Sample".
CountedString SampleRelationName(const SamplingRequest& request) {
  CountedString name;
  CopyListString(&name, kWordsList,
                 request.random != 0 ? kRandomRelationItem : kPeriodicRelationItem);
  if (request.sampleCount > 1) {
    CountedString plural;
    CopyListString(&plural, kWordsList, kPluralItem);
    AppendCountedString(&name, plural);
  }
  return name;
}

void CarryVariables(std::span<const CellId> variables, CellId relationObject,
                    const CountedString& suffix, BlockId indices, int32_t m) {
  for (const CellId variable : variables) {
    if (ErrorPending()) return;
    int32_t cases = 0;
    // A variable without a case count is left out and the rest are still carried.
    if (!CaseCountOfObject(variable, &cases)) continue;
    CountedString name;
    GetDisplayName(variable, &name);
    AppendCountedString(&name, suffix);
    CarryVariableThroughIndex(variable, relationObject, name, indices, m, cases);
  }
}

// The sample's 1-based case numbers as an integer variable in the folder; the block is the
// variable's from then on, and is freed on failure.
void MakeIndexVariable(CellId relationObject, CellId folder, const CountedString& suffix,
                       BlockId indices, int32_t m) {
  {
    // The block holds the positions the variables were carried through, so this step must follow
    // CarryVariables: position 2 becomes case 3. The inner scope ends the lock before the block is
    // handed to a cell.
    LockedBlock locked(indices, LockedBlock::Access::Write);
    if (!locked.ok()) {
      FreeBlock(indices);
      return;
    }
    for (int32_t& index : ElementsOf<int32_t>(locked.bytes())) ++index;
  }
  OwnedValue numbers;
  // The block is still this function's to free until this call succeeds.
  if (!NewLongVectorCell(indices, m, numbers.out())) {
    FreeBlock(indices);
    return;
  }
  CountedString name;
  CopyListString(&name, kWordsList, kIndicesItem);
  AppendCountedString(&name, suffix);
  // The previous folder is put back afterwards, so that the next sample's variables land in the
  // relation again.
  const CellId destination = GetNewObjectFolder();
  SetNewObjectFolder(folder);
  CellId variable = kNoCell;
  MakeVariableFromCell(relationObject, numbers.id(), name, &variable);
  SetNewObjectFolder(destination);
}

}  // namespace

CellId SampleVariables(const SamplingRequest& request, std::span<const CellId> variables,
                       int32_t n) {
  NewObjectFolderScope restore;
  const bool many = request.sampleCount > 1;
  CellId relationObject = kNoCell;
  CellId indexFolder = kNoCell;
  for (int32_t sample = 1; sample <= request.sampleCount && !ErrorPending(); ++sample) {
    int32_t m = 0;
    OwnedBlock indices;
    if (!DrawSampleIndices(request, n, &m, indices.out())) break;
    // The relation waits for the first draw because its case count is the m that the draw reports.
    // Later samples reuse it.
    if (sample == 1) {
      if (!MakeNewRelation(SampleRelationName(request), &relationObject, m)) break;
      ChangeNewObjectFolder(relationObject);
    }
    const CountedString suffix = SampleSuffix(sample, many);
    CarryVariables(variables, relationObject, suffix, indices.id(), m);
    // With an error pending, continue leads to the loop condition, which ends the loop.
    if (request.makeIndices == 0 || ErrorPending()) continue;
    if (sample == 1) {
      CountedString name;
      CopyListString(&name, kWordsList, kIndicesItem);
      CellId previous = kNoCell;
      // This call makes the index folder the current one. Its id is noted and the relation set
      // again, or the variables of sample 2 would land among the indices. When the call fails,
      // indexFolder stays kNoCell and no sample gets an index variable.
      if (MakeResultsFolderCurrent(name, &previous)) {
        indexFolder = GetNewObjectFolder();
        SetNewObjectFolder(relationObject);
      }
    }
    if (indexFolder != kNoCell) {
      // Release gives up the block because MakeIndexVariable either hands it to a cell or frees
      // it.
      MakeIndexVariable(relationObject, indexFolder, suffix, indices.Release(), m);
    }
  }
  return relationObject;
}

void SampleCommand(BlockId list, CellId /*selector*/) {
  const std::vector<int32_t> variables = IdsInBlock(list);
  if (variables.empty()) {
    PostError(kNoVariableError);
    return;
  }
  int32_t n = 0;
  {
    OwnedValue relation;
    if (!RelationOfParts(list, kNoBlock, kNoCell, relation.out())) {
      // An argument without a relation answers none without a word: say so.
      if (!ErrorPending()) PostError(kRelationsDifferError);
      return;
    }
    n = RelationCaseCount(relation.id());
  }
  if (n < 1) {
    SoundBeep();
    return;
  }
  SamplingRequest request;
  // A cancelled dialog short-circuits the test, so the question about many samples is not put.
  if (!AskForSamplingRequest(&request) || !ConfirmSampleCount(request.sampleCount)) return;
  BusyScope busy;
  SampleVariables(request, variables, n);
}

void SampleSelectedVariables() { RunOnAll(SampleCommand); }

}  // namespace korvel
