#pragma once
// The record visitors of the relation records that live in blocks: the selector case-flag
// record (layout 2) and the relation record (layout 3).

namespace korvel {

// Three plain 32-bit values, then the owned block of case-state words.
void CaseFlagRecordVisitor();
// A 16-bit tag; a record of tag 0 then holds four owned blocks, an owned cell and one more
// owned block. Records of other tags hold no ids.
void RelationRecordVisitor();

}  // namespace korvel
