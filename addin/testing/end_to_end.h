#pragma once
// The add-in as a host meets it: the shared library opened with dlopen, its exports found by
// name and connected to the test host. And the end-to-end sends of seeded sheets through
// every entry point, written beside the round trip's streams with their descriptions.

#include <cstdint>
#include <string>

#include "addin/automation.h"
#include "addin/host_interface.h"

namespace tolvex::test_host {

class LoadedAddIn {
 public:
  // Opens the library and connects it to the test host connected now.
  explicit LoadedAddIn(const std::string& path);
  ~LoadedAddIn();
  LoadedAddIn(const LoadedAddIn&) = delete;
  LoadedAddIn& operator=(const LoadedAddIn&) = delete;

  // Empty when every export was found.
  const std::string& Problem() const { return problem_; }

  void (*setHostLookup)(KVHostLookup) = nullptr;
  int32_t (*autoOpen)() = nullptr;
  int32_t (*autoClose)() = nullptr;
  int32_t (*autoAdd)() = nullptr;
  int32_t (*autoRemove)() = nullptr;
  HostOperand* (*addInManagerInfo)(const HostOperand*) = nullptr;
  HostOperand* (*autoRegister)(const HostOperand*) = nullptr;
  HostOperand* (*mSend)(const HostOperand*, const HostOperand*, const HostOperand*) = nullptr;
  int16_t (*bSend)(DispatchObject* const*, const Variant*, const Variant*) = nullptr;
  int16_t (*vSend)(const Variant*, const Variant*, const Variant*) = nullptr;
  int16_t (*dialog)() = nullptr;
  int16_t (*help)() = nullptr;
  int16_t (*about)() = nullptr;
  int16_t (*exit)() = nullptr;

 private:
  template <typename Function>
  void Find(const char* name, Function* function);

  void* library_ = nullptr;
  std::string problem_;
};

// The entry point each end-to-end send goes through, by seed.
enum class EndToEndEntry { kWorksheetFunction, kSelectionText, kRangeObject, kDialogSaveAs };
EndToEndEntry EntryOfSeed(uint32_t seed);

inline constexpr int32_t kEndToEndSends = 24;
inline constexpr uint32_t kFirstEndToEndSeed = 1000;

// Writes e2e_NN.vsk and e2e_NN.txt into the folder through the library at the path, checking
// each stream against its sheet; false with the first problem. The environment's temporary and
// settings folders move into the folder meanwhile.
bool WriteEndToEndFiles(const std::string& folder, const std::string& library, int32_t count,
                        std::string* problem);

}  // namespace tolvex::test_host
