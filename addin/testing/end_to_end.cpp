/*
 * Runs the add-in's shared library as a host would and checks what it writes. LoadedAddIn opens
 * the library, looks up its exports and connects it to the test host; WriteEndToEndFiles then
 * makes one sheet for each seed, loads it into the host and lets SendSheet pass it through the
 * entry point the seed selects. The stream is read back from disk and compared with what the model
 * predicts, and a description is written beside it. The environment has to be set and the host has
 * to exist before the library is opened.
 */
#include "addin/testing/end_to_end.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "addin/testing/environment.h"
#include "addin/testing/operands.h"
#include "addin/testing/round_trip.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/stream_check.h"
#include "addin/testing/test_host.h"

namespace tolvex::test_host {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kDoNotOpen = 2;
constexpr int16_t kFirstRowHoldsData = 1;
constexpr int32_t kSaveAsButton = 1005;

// Turns the sheet's zero-based position into an absolute one-based address that includes the names
// row. With firstRow 4, names and 10 data rows, lastRow is 4 + 1 + 10 - 1 = 14, so the address
// runs from row 5 to row 15.
std::string Address(const RoundTripSheet& sheet) {
  const int32_t lastRow = sheet.firstRow + (sheet.names ? 1 : 0) + sheet.rows - 1;
  const int32_t lastColumn = sheet.firstColumn + static_cast<int32_t>(sheet.columns.size()) - 1;
  return "$" + HostColumnName(sheet.firstColumn) + "$" + std::to_string(sheet.firstRow + 1) + ":$" +
         HostColumnName(lastColumn) + "$" + std::to_string(lastRow + 1);
}

// Copies each char as one UTF-16 unit, which is right for ASCII only: where char is signed, a byte
// above 0x7F would be sign-extended.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The variant points into the text without copying it, so the text must outlive the call it is
// used in. SendSheet therefore keeps its wide strings in named locals.
Variant StringVariant(const std::u16string& text) {
  Variant variant{VariantType::kString, {}};
  variant.value.string = VariantString{text.data(), static_cast<uint32_t>(text.size())};
  return variant;
}

// Sends the sheet loaded on the host's active sheet into the path through the entry point.
bool SendSheet(LoadedAddIn& addIn, TestHost& host, const RoundTripSheet& sheet, EndToEndEntry entry,
               const std::string& path, const fs::path& settings) {
  // A sheet with names sends 2, one without sends 2 | 1 = 3.
  const int16_t flags = static_cast<int16_t>(kDoNotOpen | (sheet.names ? 0 : kFirstRowHoldsData));
  const std::u16string widePath = Widen(path);
  const Variant fileName = StringVariant(widePath);
  Variant flagsVariant{VariantType::kShort, {}};
  flagsVariant.value.shortInteger = flags;
  switch (entry) {
    case EndToEndEntry::kWorksheetFunction: {
      // This entry takes the selection that LoadRoundTripSheet left in the host, while the next
      // two get an address worked out from the sheet itself.
      const OwnedOperand range = ReferenceOperand(host.ActiveSheet().id, host.Selection()[0]);
      // The temporary operands live until the end of this full expression, which covers the whole
      // call.
      const HostOperand* result =
          addIn.mSend(range.get(), TextOperand(path).get(), IntegerOperand(flags).get());
      return result != nullptr && result->type == OperandType::kInteger;
    }
    case EndToEndEntry::kSelectionText: {
      const std::u16string address = Widen(Address(sheet));
      const Variant selection = StringVariant(address);
      return addIn.vSend(&selection, &fileName, &flagsVariant) == 1;
    }
    case EndToEndEntry::kRangeObject: {
      TestRangeObject range;
      range.SetAddress(Widen(Address(sheet)));
      return addIn.bSend(range.Pointer(), &fileName, &flagsVariant) == 1;
    }
    case EndToEndEntry::kDialogSaveAs: {
      // The dialog starts from the stored preference, which opening the add-in loads.
      fs::create_directories(settings.parent_path());
      // The unnamed stream is closed at the end of the statement, so the setting is on disk before
      // autoOpen runs.
      std::ofstream(settings) << "FirstRowIsHeader=" << (sheet.names ? 1 : 0) << "\n";
      addIn.autoOpen();
      // The click and the file choice are queued before dialog() is called, as nothing can answer
      // it while it runs.
      host.ScriptDialog({DialogStep::Click(kSaveAsButton)});
      host.ScriptFileChoice(path);
      // Success is 0 here, unlike the 1 of the two entries above.
      return addIn.dialog() == 0;
    }
  }
  // Reached only by a value outside the enumeration.
  return false;
}

}  // namespace

// Looks up one export. Only the first missing name is kept as the problem, but the search goes on,
// and each export not found leaves a null pointer that must not be called.
template <typename Function>
void LoadedAddIn::Find(const char* name, Function* function) {
  *function = reinterpret_cast<Function>(library_ != nullptr ? dlsym(library_, name) : nullptr);
  if (*function == nullptr && problem_.empty()) problem_ = std::string("no export ") + name;
}

LoadedAddIn::LoadedAddIn(const std::string& path) {
  // RTLD_NOW resolves the library's functions here, so an undefined one fails the open rather than
  // a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* error = dlerror();
    problem_ = "cannot open " + path + ": " + (error != nullptr ? error : "");
    return;
  }
  Find("KVSetHostLookup", &setHostLookup);
  Find("xlAutoOpen", &autoOpen);
  Find("xlAutoClose", &autoClose);
  Find("xlAutoAdd", &autoAdd);
  Find("xlAutoRemove", &autoRemove);
  Find("xlAddInManagerInfo", &addInManagerInfo);
  Find("xlAutoRegister", &autoRegister);
  Find("KVMSend", &mSend);
  Find("KVBSend", &bSend);
  Find("KVVSend", &vSend);
  Find("KVDialog", &dialog);
  Find("KVHelp", &help);
  Find("KVAbout", &about);
  Find("KVExit", &exit);
  if (setHostLookup != nullptr) setHostLookup(TestHost::Lookup());
}

LoadedAddIn::~LoadedAddIn() {
  // The lookup is withdrawn while the library is still loaded; after dlclose the pointer would
  // lead nowhere. Both tests cover a library that never opened.
  if (setHostLookup != nullptr) setHostLookup(nullptr);
  if (library_ != nullptr) dlclose(library_);
}

// Seed 1000 gives entry 0, the worksheet function, and 1001 the selection text, so 24 seeds in a
// row use each entry six times.
EndToEndEntry EntryOfSeed(uint32_t seed) { return static_cast<EndToEndEntry>(seed % 4); }

bool WriteEndToEndFiles(const std::string& folder, const std::string& library, int32_t count,
                        std::string* problem) {
  std::error_code error;
  const fs::path session = fs::path(folder) / "e2e_session";
  fs::create_directories(session / "tmp", error);
  fs::create_directories(session / "config", error);
  fs::create_directories(session / "bin", error);
  if (error) {
    *problem = "cannot make " + session.string();
    return false;
  }
  // Declared before the host and the library and so destroyed after them: the variables are put
  // back only once the library is closed.
  EnvironmentScope environment;
  environment.Set("TMPDIR", (session / "tmp").string());
  environment.Set("XDG_CONFIG_HOME", (session / "config").string());
  environment.Set("PATH", (session / "bin").string());  // nothing is opened
  // Must be declared before addIn, so that the host is still there when the library is
  // disconnected.
  TestHost host;
  host.SetLibraryName(library);
  LoadedAddIn addIn(library);
  if (!addIn.Problem().empty()) {
    *problem = addIn.Problem();
    return false;
  }
  addIn.autoOpen();
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t seed = kFirstEndToEndSeed + static_cast<uint32_t>(i);
    char stem[32];
    std::snprintf(stem, sizeof stem, "/e2e_%02d", i);
    const std::string base = folder + stem;
    auto fail = [&](const std::string& what) {
      *problem = base + ": " + what;
      return false;
    };
    const RoundTripSheet sheet = MakeRoundTripSheet(seed);
    const EndToEndEntry entry = EntryOfSeed(seed);
    host.AddSheet("Sheet" + std::to_string(seed));
    host.Activate("Sheet" + std::to_string(seed));
    LoadRoundTripSheet(sheet, &host);
    // The host's list grows over the whole run; starting from this count looks only at the alerts
    // of this send.
    const size_t alerts = host.Alerts().size();
    if (!SendSheet(addIn, host, sheet, entry, base + ".vsk", session / "config/tolvex/settings")) {
      return fail("the send was refused");
    }
    for (size_t a = alerts; a < host.Alerts().size(); ++a) {
      // Cell warnings are no failures; anything else is.
      const std::string& text = host.Alerts()[a].text;
      if (!text.starts_with("String found") && !text.starts_with("At least one cell")) {
        return fail("alert: " + text);
      }
    }
    // Checked after each send, so that a leak is reported against the sheet that caused it.
    if (host.OutstandingAllocations() != 0 || host.BadFrees() != 0) {
      return fail("host memory left or freed twice");
    }
    // A send from the dialog is expected to turn every column into text, numeric ones included.
    const ExpectedSend expected = ExpectedFromModel(sheet, entry == EndToEndEntry::kDialogSaveAs);
    CheckedStream written;
    std::string why;
    if (!CheckSendStream(ReadFileBytes(base + ".vsk"), &written, &why)) return fail(why);
    if (!CompareWithExpected(written, expected, &why)) return fail(why);
    std::ofstream description(base + ".txt", std::ios::binary);
    description << DescribeExpected(expected);
    if (!description) return fail("cannot write the description");
  }
  addIn.autoClose();
  // Reached only when every sheet passed; after a failure the session folder stays. An error in
  // removing it does not change the result.
  fs::remove_all(session, error);
  return true;
}

}  // namespace tolvex::test_host
