// The interchange reader: each input is a stream read as a block (the clipboard's form) into
// a new document of its own, which is closed afterwards.
//
// Promises after each input (testing/interchange_documents.h): a failed read has posted an
// error; no object the read made is left untyped; the reference recount changes no count
// and finds no damage, nor does validation; no handle or block outlives the document.

#include <cstdint>
#include <span>

#include "testing/fuzz_support.h"
#include "testing/interchange_documents.h"

namespace korvel {
namespace {

void CheckInput(std::span<const uint8_t> input) {
  const char* broken = CheckInterchangeInput(input);
  Promise(broken == nullptr, broken);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 0)
