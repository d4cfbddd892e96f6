#include "store/block_store.h"

namespace korvel {

namespace {

BlockStoreState state;

}  // namespace

const BlockStoreState& GetBlockStoreState() { return state; }
void ResetBlockStoreState() { state = BlockStoreState{}; }
void ClearBlockStoreFileFlag() { state.datafileFlag = false; }

}  // namespace korvel
