#pragma once
// The paged block store. Only its datafile flag exists so far.

namespace korvel {

struct BlockStoreState {
  bool datafileFlag = false;  // set when a datafile was opened into the store
};

const BlockStoreState& GetBlockStoreState();
void ResetBlockStoreState();
void ClearBlockStoreFileFlag();

}  // namespace korvel
