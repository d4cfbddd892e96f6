#pragma once
// File > Clean Datafile: the checks and repairs of the open document's tables, and the
// optional steps that strip or compact it, run in one fixed order. The table owners'
// validators, markers and compactors (store_passes.h) do the work; every repair sets the
// damage flags (damage_flags.h). The two dialogs that choose the steps, the cleaned copy and
// the report are the desktop's (desktop/clean_datafile_dialogs.h); what the steps hand to the
// owners of windows, variables and cached values is told in clean_datafile_events.h.
//
// A check posts 712 or 713 for each bad id it repairs. Such an error, already counted as
// damage, is taken back at the end of each step so that it neither stops the later steps
// nor replaces the report; any other error stays and is reported instead.

#include <array>
#include <cstdint>

namespace korvel {

enum class CleanStep : uint8_t {
  CheckIndices = 0,
  FindOrphans = 1,
  CheckRefcounts = 2,
  RemoveAllComputations = 3,
  ClearActionVariables = 4,
  CleanUpTemplate = 5,
  RemoveUnusedSpace = 6,
  LockPermanently = 7,
  SaveInCopy = 8,
  AsStationery = 9,
};
inline constexpr int kCleanStepCount = 10;

struct CleanDatafileState {
  std::array<bool, kCleanStepCount> steps{};
  // Whether a step that changes the content ran (a Yes to Lock Permanently included).
  bool contentChanged = false;
};

const CleanDatafileState& GetCleanDatafileState();
void ResetCleanDatafileState();
void SetCleanStep(CleanStep step, bool on);

// The chosen steps, in their order; the document is marked changed when damage was found or
// a content step ran.
void RunCleanSteps();

bool CheckDocument();
void FindOrphans();
void RecountReferences();
void RemoveAllComputations();
void ClearActionVariables();
void CleanTemplate();
void CompactDocument();
// The question of list 28 item 4 (YesNoQuestion); true when answered Yes (and the objects
// were locked).
bool LockPermanently();

// The check run after a conversion (Verify): CheckDocument, its 712 and 713 taken back, the
// document marked changed when it found damage.
void VerifyConvertedDocument();

}  // namespace korvel
