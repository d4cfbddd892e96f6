#pragma once
// The index and state rules of the case operations on a relation, on the lists read out of a
// relation object's case-edit record and its relation's case record. The rules only move
// entries between lists; the driver (desktop/relation_finding_variables.h) reads the blocks,
// runs the two rules and writes back every list they changed, all or nothing.

#include <cstdint>
#include <optional>
#include <vector>

namespace korvel {

// A list whose block id is -1 is nullopt.
using CaseIndexList = std::optional<std::vector<int32_t>>;
using CaseWordList = std::optional<std::vector<uint16_t>>;

struct CaseEditLists {
  CaseIndexList clipboardIndices;
  CaseIndexList undoIndices;
  // The part of the index vector and of the case-state words that the code reads, from case
  // `base` on: a range code's range, every case for a code of the selected bits. The rules
  // replace the part; start and end count from base.
  CaseIndexList indexVector;  // nullopt while no edit is pending
  CaseWordList clipboardWords;
  CaseWordList undoWords;
  std::vector<uint16_t> states;
  int32_t base = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t newCases = 0;  // the count of code -12
  uint16_t defaultWord = 0x04FF;
};

// Which lists a rule replaced, so that only those are written back.
struct CaseEditChanges {
  bool clipboardIndices = false;
  bool undoIndices = false;
  bool indexVector = false;
  bool clipboardWords = false;
  bool undoWords = false;
  bool states = false;
};

// Codes that change no case data: no preparation, no saved relation.
bool CaseOperationKeepsCaseData(int32_t code);
// Codes that work on the range start .. end - 1 and so need 0 <= start <= end <= count.
bool CaseOperationUsesRange(int32_t code);
// Codes that work on the cases whose selected bit is set, and so read every case.
bool CaseOperationUsesSelection(int32_t code);
void ApplyCaseOperationToIndices(int32_t code, CaseEditLists& lists, CaseEditChanges& changes);
void ApplyCaseOperationToStates(int32_t code, CaseEditLists& lists, CaseEditChanges& changes);

}  // namespace korvel
