// A datafile through the document's life: each input is opened as the document, saved as a
// copy that is reopened, and imported into a new document; each step in a document of its
// own, closed after it.
//
// Promises after each input (testing/datafile_documents.h): an open that fails posts its
// error, and one that succeeds allocates within a small multiple of the input's size
// besides its block ids (16 bytes each, up to the highest a region names: inputs naming one
// past 4 million are not fuzzed); the copy reopens, its blocks the opened store's; a failed import
// leaves the document's tables byte for byte as they were; after one that succeeds no
// folder holds itself and every object the file's desktop reached is reached from the
// document's. No handle or open file outlives the input.

#include <cstdint>
#include <span>

#include "platform/main_window.h"
#include "testing/datafile_documents.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

// A new document's desktop takes the main window's size.
void SetUp() { CreateMainWindow(); }

void CheckInput(std::span<const uint8_t> input) {
  if (HighestRegionId(input) > kLargestFuzzedRegionId) return;
  const char* broken = CheckDatafileInput(input);
  Promise(broken == nullptr, broken);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, korvel::SetUp, 0)
