#pragma once
// The check of a merged datafile's part of the tables, after its tables were merged and
// before anything of it is placed or used: a file that passes can be placed, renamed,
// refiled and discarded without meeting damage, so that an import either fails before it
// changes the document or goes through whole.
//
// It reads and changes nothing, walks only what the merge added (the cells, entries, names,
// links and blocks above the merge bases), and marks the document damaged for what it
// refuses; it posts nothing, so that the caller says the file is damaged.

namespace korvel {

// Every merged cell holds what its kind can (live cells, held blocks, its own property
// chain); every merged object's chain stays among the merged entries, visits each once and
// holds values its keys' classes can (a merged block held once, id lists of live cells, a
// merged name record, a merged link chain); the merged names have a string each, their ends
// ascending inside the pool; every merged link joins two live objects and its chains run
// both ways among the merged links. False, the document marked damaged, when any of it does
// not hold.
bool CheckMergedTables();

}  // namespace korvel
