/*
 * Holds the one shared set of hooks and per-kind tables through which the cleaning steps reach the
 * owners of windows, variables and cached values. Kinds without an entry of their own fall back to
 * DoNothing.
 */
#include "store/clean_datafile_events.h"

#include "foundation/handles.h"

namespace korvel {

namespace {

struct CleanDatafileEvents {
  Hook<CellId> cachedValuesObsolete;
  Hook<CellId> variableNeedsClearing;
  Hook<CellId> socketNeedsEmptying;
  Hook<> templateCleaned;
  ComputationDiscardTable computationDiscards{DoNothing<CellId>};
  PictureConversionTable pictureConversions{DoNothing<CellId>};
};

CleanDatafileEvents events;

}  // namespace

Hook<CellId>& CachedValuesObsoleteHook() { return events.cachedValuesObsolete; }
Hook<CellId>& VariableNeedsClearingHook() { return events.variableNeedsClearing; }
Hook<CellId>& SocketNeedsEmptyingHook() { return events.socketNeedsEmptying; }
Hook<>& TemplateCleanedHook() { return events.templateCleaned; }
ComputationDiscardTable& ComputationDiscardsByKind() { return events.computationDiscards; }
PictureConversionTable& PictureConversionsByKind() { return events.pictureConversions; }

// Assigns into the same object, so references obtained earlier stay valid while what was
// registered through them is dropped.
void ResetCleanDatafileEvents() { events = CleanDatafileEvents{}; }

}  // namespace korvel
