/*
 * Puts the add-in back to its starting state by calling each included module's own reset in turn,
 * touching none of their records directly.
 */
#include "addin/module_resets.h"

#include "addin/dialogs.h"
#include "addin/growable_buffer.h"
#include "addin/host_calls.h"
#include "addin/interchange_file.h"
#include "addin/send_state.h"
#include "addin/stream_writer.h"

namespace tolvex {

void ResetAddInModules() {
  ResetHostLink();
  ResetTempOperands();
  ClearSendState();
  ResetNamesPreference();
  ResetStreamState(nullptr);
  ResetGrowableBufferLimit();
  ResetTemporaryFiles();
  ResetDialogs();
}

}  // namespace tolvex
