#pragma once
// The library's exports: the entry points the host calls, the worksheet function, the command
// macros and the automation sends. Each brackets its work with the entry hook and lets
// nothing escape to the host.

#include <cstdint>

#include "addin/automation.h"
#include "addin/host_interface.h"

#define TOLVEX_EXPORT __attribute__((visibility("default")))

extern "C" {

// Loads the preference, registers the function and the macros, adds the Tools command: 1.
TOLVEX_EXPORT int32_t xlAutoOpen(void);
// Deletes the temporary files, unregisters the names, removes the command: 1.
TOLVEX_EXPORT int32_t xlAutoClose(void);
TOLVEX_EXPORT int32_t xlAutoAdd(void);
TOLVEX_EXPORT int32_t xlAutoRemove(void);
// "Korvel Add-In" for the action 1, else #VALUE!.
TOLVEX_EXPORT tolvex::HostOperand* xlAddInManagerInfo(const tolvex::HostOperand* action);
// Registers the function or command of the name; #VALUE! in every case.
TOLVEX_EXPORT tolvex::HostOperand* xlAutoRegister(const tolvex::HostOperand* name);

// The worksheet function: integer 0, or an error value whose number is the failure code of
// the arguments or the selection.
TOLVEX_EXPORT tolvex::HostOperand* KVMSend(const tolvex::HostOperand* range,
                                           const tolvex::HostOperand* fileName,
                                           const tolvex::HostOperand* flags);
// The automation sends: 1, or 0 when the arguments fail. A missing argument is none or an
// error variant.
TOLVEX_EXPORT int16_t KVBSend(tolvex::DispatchObject* const* range, const tolvex::Variant* fileName,
                              const tolvex::Variant* flags);
TOLVEX_EXPORT int16_t KVVSend(const tolvex::Variant* selection, const tolvex::Variant* fileName,
                              const tolvex::Variant* flags);

// The command macros.
TOLVEX_EXPORT int16_t KVDialog(void);
TOLVEX_EXPORT int16_t KVHelp(void);
TOLVEX_EXPORT int16_t KVAbout(void);
TOLVEX_EXPORT int16_t KVExit(void);
}
