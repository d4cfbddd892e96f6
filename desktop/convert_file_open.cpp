/*
 * Takes a freshly loaded document through conversion and then the follow-up steps, which run only
 * once every object has been converted.
 */
#include "desktop/convert_file_open.h"

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/role_folder_refiling.h"
#include "platform/event_pump.h"
#include "store/clean_datafile.h"
#include "store/damage_flags.h"
#include "store/datafile_conversion.h"
#include "store/document.h"
#include "store/record_copier.h"

namespace korvel {

bool ConvertOpenedDocument() {
  // Read before converting, so that the later steps go by the state the file was opened in.
  const bool converted = !IsCurrentDatafile();
  if (!ConvertLoadedObjects()) return false;
  if (!converted) return true;
  if (InputVersion() < 35) UpgradeOldWindows();
  DocumentState& document = MutableDocumentState();
  if (document.verify) VerifyConvertedDocument();
  document.verify = false;
  if (document.removeComputations) RemoveAllComputations();
  document.removeComputations = false;
  if (GetDamageFlags().damaged) ShowCleanReport();
  return true;
}

bool ConvertLoadedObjects() {
  if (IsCurrentDatafile()) return true;
  bool busy = false;
  // The earlier busy state is put back afterwards, so a caller already showing busy stays busy.
  GetBusyState(busy);
  SetBusyState(true);
  const bool converted = ConvertAllObjects();
  SetBusyState(busy);
  return converted;
}

}  // namespace korvel
