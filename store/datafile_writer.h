#pragma once
// Writes the open document as a datafile, the exact inverse of the reader: the block area
// and its map, the id of a fresh state block, and the cell, property, name and link tables
// (the result slot and the objects' runtime words written as -1). No save writes into an
// existing file, since other readers page from theirs: the new file is made beside the
// target (links resolved), locked against other writers, written in large pieces, flushed
// to the disk and only then renamed over the target. On any failure the new file goes, the
// old one and the document stay as they were, and the error is posted.
//
// A save of the document (Replace) then pages from the new file: every block takes its new
// region, the blocks held only in memory turn clean and the committed scratch bytes fall,
// and the old file is closed. A copy (for Clean Datafile) changes nothing of the document.

#include <string>

namespace korvel {

enum class DatafileSaveMode : uint8_t { Replace, Copy };

// The steps of a save, in order, each reported to the test hook when it is done.
enum class SaveStep : uint8_t {
  StateBlockMade = 1,
  FileMade,
  BlockAreaWritten,
  TablesWritten,
  Synced,
  Renamed,
  StorePagesFromNewFile,
};

bool WriteDatafile(const std::string& path, DatafileSaveMode mode);

#ifdef KORVEL_TEST_HOOKS
// Test builds only: a routine run after each step of every save (-1 for none).
using SaveStepHook = void (*)(SaveStep step);
void SetSaveStepHook(SaveStepHook hook);
#endif

}  // namespace korvel
