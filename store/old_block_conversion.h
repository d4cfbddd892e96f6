#pragma once
// Blocks named inside the records of older datafiles, re-encoded where their ids stand: the
// byte order of the other platform, 16-bit values widened to 32 bits, and 10-byte extended
// reals turned into doubles. The cell converter and the conversion of older records share
// them.
//
// A block that the store does not hold is left as it is; a conversion that cannot be made
// leaves -1 in place of the id, and the block stays for the next Clean Datafile to collect.

#include <cstdint>

#include "store/block_table.h"

namespace korvel {

enum class OldBlockForm : uint8_t {
  Words,          // 16-bit values, byte-swapped from the other platform
  Longs,          // 32-bit values, byte-swapped from the other platform
  WidenedWords,   // 16-bit values widened to 32 bits by sign extension
  Doubles,        // 8-byte reals, byte-reversed from the other platform
  ExtendedReals,  // exactly count 10-byte reals, replaced by a new block of doubles
};

// foreign: the file is of the other platform. count matters only to ExtendedReals. False
// when the block was not converted.
bool ConvertOldBlock(BlockId* block, OldBlockForm form, bool foreign, int32_t count = 0);
// A block of 32-bit integers: 16-bit values widened below version 24, swapped from 24 on.
bool ConvertOldIntegerBlock(BlockId* block, int32_t version, bool foreign);
// A block of count doubles: below version 36 a block of exactly 10 x count bytes holds
// extended reals and one of exactly 8 x count bytes doubles, any other size gives -1; from
// 36 on it holds doubles.
bool ConvertOldRealBlock(BlockId* block, int32_t count, int32_t version, bool foreign);

}  // namespace korvel
