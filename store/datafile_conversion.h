#pragma once
// Conversion of an older datafile, or one of the other platform, once its tables are
// loaded: the user is asked, then every object is walked and the property data whose
// layout changed is rewritten in the current layout (record_copier.h runs the step lists
// of conversion_tables.h). The file itself is never written; the document is marked
// changed so that the next save writes the current layout. What the open runs around the
// walk for the user (the question, the busy cursor, the report) is the desktop's
// (desktop/convert_file_dialog.h, desktop/convert_file_open.h).

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

struct ConversionState {
  bool abort = false;
  CellId currentObject = kNoCell;
  // The question about an object the conversion cannot handle was asked in this walk: its
  // Yes goes on for every later one.
  bool asked = false;
};

// The choices of the "ConvertFile" dialog, kept in the document's state until the open
// acts on them.
struct ConversionChoices {
  bool removeComputations = false;
  bool verify = true;
};

// The state of the conversion running, nullptr when none runs.
const ConversionState* CurrentConversion();
ConversionChoices GetConversionChoices();
void SetConversionChoices(const ConversionChoices& choices);
// Forgets the answer of the "ConvertFile" dialog: each open asks again.
void ResetConversionState();
// For an open whose file needs converting: true when the user chose Convert
// (ConversionQuestion), now or earlier in the same open.
bool AcceptConversion();

// Whether the loaded file is of the current version and this platform.
bool IsCurrentDatafile();

// The walk over every object; false when aborted (a No to AskContinueConversion, Escape);
// below 36 the desktop's folders are then refiled (DesktopFoldersOutdatedHook). On success
// the document is marked changed. The damage flags are cleared first and say,
// afterwards, whether a record or an object could not be converted, or the tables read
// were damaged (a 712 or 713 of an object's step is taken back as damage).
bool ConvertAllObjects();
// An object the conversion cannot handle: the document is marked damaged and not repaired,
// and the first such object of the walk asks the three-line question (YesNoQuestion),
// whose No sets the abort flag; later ones go on without asking.
void AskContinueConversion(int16_t itemA, int16_t itemB, int32_t valueA, int32_t valueB);

// The steps of one object, for the walk and its tests.
void DropOldProperties(CellId object);
void ConvertPropertiesByKey(CellId object);
void ConvertWindowState(CellId object);
void ConvertSmoother(CellId object);
// The steps of a converted result window by its analysis subkind.
void ConvertAnalysisSubkindForTest(CellId object);

}  // namespace korvel
