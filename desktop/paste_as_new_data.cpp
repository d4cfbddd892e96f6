/*
 * Picks a paste route from the clipboard's display form: a picture is handed to a new picture
 * window, interchange bytes are read and filed, and the remaining forms are tried as text. The
 * interchange route reads first, then files the new objects by how many came in and whether a File
 * folder already stood, and last queues one object to open. The list of read objects is handed to
 * FileReadObjects at most once, whichever path is taken.
 */
#include "desktop/paste_as_new_data.h"

#include <algorithm>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/interchange_import.h"
#include "desktop/picture_windows.h"
#include "desktop/text_import.h"
#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/string_lists.h"
#include "platform/event_pump.h"
#include "platform/event_queue.h"
#include "platform/scrap.h"
#include "store/block_content.h"
#include "store/id_lists.h"
#include "store/interchange_reader.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kDefaultNamesList = 70;
constexpr int16_t kClipBoardNameItem = 26;  // "ClipBoard"

void ClipBoardName(CountedString* name) {
  CopyListString(name, kDefaultNamesList, kClipBoardNameItem);
}

void PasteTextAsNewData() {
  BlockId block = kNoBlock;
  if (!GetScrapBlock(ScrapForm::Text, &block)) return;
  MemHandle text = kNoMemHandle;
  {
    // The lock ends with this scope, so the scrap block is no longer held while the dialog works
    // on its own copy.
    LockedBlock locked(block, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    const std::span<const uint8_t> bytes = locked.bytes();
    if (!AllocMemHandle(static_cast<int32_t>(bytes.size()), &text)) return;
    std::copy(bytes.begin(), bytes.end(), MemHandleBytes(text).begin());
  }
  CountedString name;
  ClipBoardName(&name);
  ImportTextDialog(text, name);
}

// Entries that cannot be read or are not object cells are skipped, so the size of the result, not
// the list's length, decides between filing one object and filing several.
std::vector<CellId> IdsOf(BlockId objects) {
  std::vector<CellId> ids;
  for (int32_t i = 0; i < BlockLongCount(objects); ++i) {
    int32_t id = kNoCell;
    if (IdAt(objects, i, &id) && IsObjectCell(id)) ids.push_back(id);
  }
  return ids;
}

}  // namespace

bool PasteInterchangeAsNewObjects(BlockId block) {
  CellId fileFolder = kNoCell;
  BlockId objects = kNoBlock;
  bool hadFileFolder = false;
  bool read = false;
  {
    BusyScope busy;
    // Asked before the read, so the answer describes the document without the objects being
    // pasted.
    hadFileFolder = GetRoleObject(kFileFolderRole, &fileFolder);
    read = ReadInterchangeBlock(block, &objects);
  }
  if (!read) return false;
  const bool markedOpen = GetInterchangeReaderState().windowOpened;
  const std::vector<CellId> ids = IdsOf(objects);
  CellId opened = kNoCell;
  if (!hadFileFolder) {
    if (GetRoleFolder(kFileFolderRole, &fileFolder)) {
      FileReadObjects(objects, fileFolder);
      // Marks the list as handed over, so that the call after the branches does not file it a
      // second time.
      objects = kNoBlock;
      opened = fileFolder;
    }
  } else if (ids.size() == 1) {
    FileObjectInResults(ids.front());
    opened = ids.front();
  } else if (!ids.empty()) {
    CountedString name;
    ClipBoardName(&name);
    NewObjectFolderScope destination;
    CellId previous = kNoCell;
    if (MakeResultsFolderCurrent(name, &previous)) {
      const CellId folder = GetNewObjectFolder();
      FileReadObjects(objects, folder);
      objects = kNoBlock;
      opened = folder;
    }
  }
  // Reached with the list when no folder could be had, when a single object was filed in Results,
  // or when no object ids were found.
  if (objects != kNoBlock) FileReadObjects(objects, kNoCell);
  if (!markedOpen && opened != kNoCell) QueueObjectUpdate(opened);
  return true;
}

void PasteAsNewData() {
  switch (ClipboardDisplayForm()) {
    case ScrapForm::Picture: {
      BlockId picture = kNoBlock;
      CellId made = kNoCell;
      if (CopyPictureScrap(&picture)) NewPictureFromPicture(picture, &made);
      break;
    }
    case ScrapForm::Interchange: {
      BlockId block = kNoBlock;
      if (GetScrapBlock(ScrapForm::Interchange, &block)) PasteInterchangeAsNewObjects(block);
      break;
    }
    default:
      // With no text to be had, GetScrapBlock fails and the paste quietly does nothing.
      PasteTextAsNewData();
      break;
  }
}

}  // namespace korvel
