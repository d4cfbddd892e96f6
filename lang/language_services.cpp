/*
 * Keeps one table of callbacks, each starting with a fallback, and hands out references to its
 * slots. The same accessor therefore serves to wire a routine and to call it, and a call made
 * before wiring still finds something to run.
 */
#include "lang/language_services.h"

#include "store/block_content.h"

namespace korvel {

namespace {

// What the language sees while nothing is wired: an empty desktop, a clock at 0, no
// formula window, smoothers that answer nothing.
struct LanguageServices {
  // An empty selection is a success with a block of no longs; it fails only if that block cannot
  // be made.
  Upcall<bool(BlockId*)> selectedIconObjects{[](BlockId* out) { return NewBlockOfLongs(0, out); }};
  Upcall<int32_t()> countSelectedIcons{[] { return int32_t{0}; }};
  Upcall<void(double*)> secondsSinceStart{[](double* seconds) { *seconds = 0.0; }};
  Upcall<bool(const CountedString&, CellId*)> findLibraryObject{
      [](const CountedString&, CellId*) { return false; }};
  Upcall<void()> formulaWindowTextCell{[] {}};
  // Clears out as well as returning false, while the library and derived value fallbacks leave out
  // untouched.
  Upcall<bool(CellId, int16_t, CellId*)> smootherStatistic{[](CellId, int16_t, CellId* out) {
    *out = kNoCell;
    return false;
  }};
  Upcall<void(CellId)> smootherRelation{[](CellId) {}};
  Upcall<bool(CellId, const CountedString&, CellId*)> makeDerivedValueWithView{
      [](CellId, const CountedString&, CellId*) { return false; }};
  Upcall<void(CellId, CellId)> fileInContainer{[](CellId, CellId) {}};
};

LanguageServices services;

}  // namespace

Upcall<bool(BlockId* out)>& SelectedIconObjectsUpcall() { return services.selectedIconObjects; }
Upcall<int32_t()>& CountSelectedIconsUpcall() { return services.countSelectedIcons; }
Upcall<void(double* seconds)>& SecondsSinceStartUpcall() { return services.secondsSinceStart; }
Upcall<bool(const CountedString& name, CellId* out)>& FindLibraryObjectUpcall() {
  return services.findLibraryObject;
}
Upcall<void()>& FormulaWindowTextCellUpcall() { return services.formulaWindowTextCell; }
Upcall<bool(CellId smoother, int16_t function, CellId* out)>& SmootherStatisticUpcall() {
  return services.smootherStatistic;
}
Upcall<void(CellId smoother)>& SmootherRelationUpcall() { return services.smootherRelation; }
Upcall<bool(CellId tree, const CountedString& name, CellId* out)>&
MakeDerivedValueWithViewUpcall() {
  return services.makeDerivedValueWithView;
}

Upcall<void(CellId object, CellId container)>& FileInContainerUpcall() {
  return services.fileInContainer;
}

// Assigns into the same table, so references obtained earlier still name its slots, but all wiring
// must be done again.
void ResetLanguageServices() { services = LanguageServices{}; }

}  // namespace korvel
