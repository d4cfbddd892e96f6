/*
 * Runs bytes through the interchange reader in a fresh document and checks that the store is left
 * consistent. CheckInterchangeInput opens the document, lets CheckOpenDocument read and inspect
 * it, then closes it and compares handle counts. The checks return the text of the first promise
 * that failed, or nullptr when all held.
 */
#include "testing/interchange_documents.h"

#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/environment_object.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/property_table.h"
#include "store/store_passes.h"

namespace korvel {

bool OpenInterchangeDocument() { return CreateScratchFile() && NewDocument(); }

// Takes things down in the reverse order of opening: the document first, then the scratch file.
void CloseInterchangeDocument() {
  CloseDocument();
  CloseScratchFile();
}

InterchangeReading ReadInterchangeBytesAsBlock(std::span<const uint8_t> bytes) {
  InterchangeReading reading;
  BlockId input = kNoBlock;
  if (!NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &input)) return reading;
  BlockId objects = kNoBlock;
  reading.read = ReadInterchangeBlock(input, &objects);
  // The input block is freed whether or not the read succeeded; the objects block is freed only
  // after a successful read, once its ids are copied out.
  FreeBlock(input);
  reading.readerError = GetInterchangeReaderState().errorCode;
  reading.posted = GetErrorState().errorCode;
  if (reading.read) {
    reading.objects = IdsInBlock(objects);
    FreeBlock(objects);
  }
  return reading;
}

namespace {

// One count per cell in record order, so comparing two of these vectors compares cell by cell.
std::vector<uint16_t> ReferenceCounts() {
  std::vector<uint16_t> counts;
  for (const Cell& cell : CellRecords()) counts.push_back(cell.refCount);
  return counts;
}

bool AnyUntypedObject() {
  for (const Cell& cell : CellRecords()) {
    if (cell.kind == static_cast<uint16_t>(CellKind::KindObject)) return true;
  }
  return false;
}

const char* CheckOpenDocument(std::span<const uint8_t> bytes) {
  ClearError();
  const InterchangeReading reading = ReadInterchangeBytesAsBlock(bytes);
  if ((!reading.read || reading.readerError != 0) && reading.posted == 0) {
    return "a failed read posts an error";
  }
  // A value read may have been a formula that reads the environment, whose object is not
  // the read's: it goes as it goes when the document closes.
  ReleaseEnvironmentObject();
  if (AnyUntypedObject()) return "no object the read made is left untyped";
  ClearError();
  PrepareWholeStorePass();
  // Taken just before the recount, so that a difference afterwards shows a count the read left
  // wrong.
  const std::vector<uint16_t> counts = ReferenceCounts();
  ClearDamageFlags();
  if (!RecountStoreReferences()) return "the recount runs";
  if (ReferenceCounts() != counts || GetDamageFlags().damaged) {
    return "the recount agrees with every reference count";
  }
  // Cleared again so that damage found below belongs to validation and not to the recount.
  ClearDamageFlags();
  if (!CheckStoreTables()) return "validation runs";
  CheckStoreContents();
  if (GetDamageFlags().damaged) return "validation finds no damage";
  return nullptr;
}

}  // namespace

const char* CheckInterchangeInput(std::span<const uint8_t> bytes) {
  const int32_t handles = LiveMemHandleCount();
  if (!OpenInterchangeDocument()) {
    // Opening can fail after the scratch file was made, so closing is still needed here.
    CloseInterchangeDocument();
    return "a new document can be made";
  }
  const char* broken = CheckOpenDocument(bytes);
  CloseInterchangeDocument();
  ClearError();
  // Checked only when nothing broke earlier, which keeps the first reason as the one returned.
  if (broken == nullptr && LiveMemHandleCount() != handles) {
    return "no handle or block outlives the document";
  }
  return broken;
}

}  // namespace korvel
