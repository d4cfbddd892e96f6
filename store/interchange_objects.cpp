// The interchange reader's objects: the input's bytes, finding the object of a stream id,
// the bodies of calls, statements, coded and window objects, the common properties, and the
// end of a read (loops undone, referenced objects completed, failures discarded, errors
// posted).

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "foundation/byte_streams.h"
#include "foundation/counted_strings.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/interchange_internal.h"
#include "store/name_table.h"
#include "store/object_creators.h"
#include "store/object_events.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/object_types.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/sub_objects.h"
#include "store/text_vector_builders.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

// One state serves all the functions here, so one stream is read at a time. ReadInterchangeStream
// resets it at the start; the error code and the ignored flag outlive the read for
// GetInterchangeReaderState.
InterchangeReaderState state;

// The starting answer of discardFailed: nothing was removed, so FinishObjects keeps a failed
// object as a Socket.
bool NothingDiscarded(CellId) { return false; }

// What the window kinds' owners give the reader.
struct InterchangeReaders {
  WindowKindTable<InterchangePropertyReader> properties{ReadCommonProperties};
  Upcall<bool(CellId)> discardFailed{NothingDiscarded};
};
InterchangeReaders readers;

// Small reads of a file go through this buffer, so that a stream of many short fields costs
// few system calls; it never holds more than what the input really has.
constexpr size_t kReadAheadBytes = 4096;
// The unread bytes are those from start up to, not including, end; start == end means the buffer
// is used up.
struct ReadAhead {
  std::array<uint8_t, kReadAheadBytes> bytes{};
  size_t start = 0;
  size_t end = 0;
};
ReadAhead ahead;

constexpr PropertyKey kContainerKey2 = -25;
constexpr PropertyKey kContainedKey = -29;
constexpr PropertyKey kContainerContentsKey = -38;
constexpr PropertyKey kRelationVariablesKey = -61;
constexpr PropertyKey kActionKey = -101;
constexpr PropertyKey kFirstSubObjectKey = -103;
constexpr PropertyKey kSecondSubObjectKey = -104;
constexpr ObjectTypeCode kSocketTypeCode = 30;
constexpr int32_t kSocketKind = 21;
constexpr uint16_t kSequenceOpcode = 3;
constexpr uint16_t kListCodedObject = 0;
constexpr int32_t kTextLinesFunction = 168;
constexpr int32_t kArgumentListUnwrapA = 128;
constexpr int32_t kArgumentListUnwrapB = 129;

// Counts both the buffered bytes and those still in the stream. A negative stream count is taken
// as 0, since the cast would turn it into a huge unsigned number.
uint64_t BytesLeft() {
  const int64_t stream = StreamBytesLeft();
  return (ahead.end - ahead.start) + static_cast<uint64_t>(std::max<int64_t>(stream, 0));
}

// Overwrites the buffer, so it may be called only when the buffered bytes are used up. It asks for
// no more than the stream has left: with 100 bytes left it reads 100, not 4096. After a failed
// read the buffer is empty.
bool Refill() {
  const auto wanted = static_cast<size_t>(
      std::min<int64_t>(std::max<int64_t>(StreamBytesLeft(), 0), static_cast<int64_t>(kReadAheadBytes)));
  ahead.start = 0;
  ahead.end = 0;
  if (wanted == 0 || !ReadStreamRaw({ahead.bytes.data(), wanted})) return false;
  ahead.end = wanted;
  return true;
}

// Function numbers by the argument form their calls are read in.
enum class CallForm : uint8_t { Skipped, None, One, Two, Three, List };
// Both ends belong to the run, so a single function has first equal to last.
struct FormRun {
  int16_t first;
  int16_t last;
  CallForm form;
};
// Grouped by form, not sorted by number. The runs do not overlap, so the order of the search does
// not matter; a new run must keep it so.
constexpr FormRun kCallForms[] = {
    {164, 165, CallForm::None}, {219, 219, CallForm::None}, {257, 257, CallForm::None},
    {263, 263, CallForm::None}, {271, 271, CallForm::None}, {281, 281, CallForm::None},
    {0, 11, CallForm::One}, {13, 25, CallForm::One}, {36, 41, CallForm::One},
    {45, 45, CallForm::One}, {48, 48, CallForm::One}, {51, 53, CallForm::One},
    {57, 64, CallForm::One}, {69, 69, CallForm::One}, {109, 110, CallForm::One},
    {119, 120, CallForm::One}, {127, 136, CallForm::One}, {138, 138, CallForm::One},
    {144, 149, CallForm::One}, {161, 163, CallForm::One}, {167, 172, CallForm::One},
    {184, 185, CallForm::One}, {187, 188, CallForm::One}, {192, 199, CallForm::One},
    {206, 206, CallForm::One}, {220, 222, CallForm::One}, {251, 251, CallForm::One},
    {258, 258, CallForm::One}, {264, 270, CallForm::One}, {275, 275, CallForm::One},
    {277, 277, CallForm::One}, {283, 306, CallForm::One},
    {26, 35, CallForm::Two}, {54, 54, CallForm::Two}, {70, 88, CallForm::Two},
    {92, 93, CallForm::Two}, {96, 99, CallForm::Two}, {106, 108, CallForm::Two},
    {111, 118, CallForm::Two}, {121, 122, CallForm::Two}, {166, 166, CallForm::Two},
    {174, 183, CallForm::Two}, {186, 186, CallForm::Two}, {210, 218, CallForm::Two},
    {223, 228, CallForm::Two}, {235, 250, CallForm::Two}, {252, 256, CallForm::Two},
    {272, 274, CallForm::Two}, {278, 280, CallForm::Two}, {282, 282, CallForm::Two},
    {103, 103, CallForm::Three}, {125, 126, CallForm::Three}, {189, 191, CallForm::Three},
    {229, 234, CallForm::Three}, {276, 276, CallForm::Three},
    {173, 173, CallForm::List}, {259, 259, CallForm::List},
};

// A number in no run, such as 12, gives Skipped: the call object is still made, but its properties
// are passed over.
CallForm FormOfFunction(int32_t function) {
  for (const FormRun& run : kCallForms) {
    if (function >= run.first && function <= run.last) return run.form;
  }
  return CallForm::Skipped;
}

// How a statement's properties 0, 1 and 2 are read.
enum class StatementSlot : uint8_t { Skip, Reference, List, SubObject, SubObjectList };
// slots[i] says how property i is read and keys[i] where its value is stored. The key beside a
// Skip slot is a mere 0 and is not used.
struct StatementRow {
  std::array<StatementSlot, 3> slots;
  std::array<PropertyKey, 3> keys;
};
using S = StatementSlot;
constexpr StatementRow kSkipAll = {{S::Skip, S::Skip, S::Skip}, {0, 0, 0}};

// For an opcode without a row it answers false and leaves *out alone, so the caller must fill the
// row beforehand.
bool StatementRowOf(int32_t opcode, StatementRow* out) {
  switch (opcode) {
    case 0: case 30:
      *out = {{S::List, S::List, S::Skip}, {kFirstListKey, kSecondListKey, 0}};
      return true;
    case 3:
      *out = {{S::SubObjectList, S::Skip, S::Skip}, {kSubObjectListKey, 0, 0}};
      return true;
    case 7: case 9:
      *out = {{S::Reference, S::SubObject, S::Skip}, {kFirstArgumentKey, kFirstSubObjectKey, 0}};
      return true;
    case 8: case 22: case 23: case 24: case 25: case 28: case 29:
      *out = {{S::Reference, S::Reference, S::Skip}, {kFirstArgumentKey, kSecondArgumentKey, 0}};
      return true;
    case 10:
      *out = {{S::SubObject, S::Reference, S::Skip}, {kActionKey, kSecondArgumentKey, 0}};
      return true;
    case 11:
      *out = {{S::Reference, S::List, S::Skip}, {kFirstArgumentKey, kSecondListKey, 0}};
      return true;
    case 12: case 43:
      *out = {{S::SubObject, S::Skip, S::Skip}, {kActionKey, 0, 0}};
      return true;
    // These opcodes are known to have nothing to read. Answering true keeps them from marking the
    // stream as partly ignored, which an unlisted opcode does.
    case 14: case 44: case 48: case 50:
      *out = kSkipAll;
      return true;
    case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 26: case 27: case 31:
    case 33: case 40: case 41: case 42: case 45: case 47: case 49: case 51:
      *out = {{S::Reference, S::Skip, S::Skip}, {kFirstArgumentKey, 0, 0}};
      return true;
    case 39:
      *out = {{S::Reference, S::SubObject, S::SubObject},
              {kFirstArgumentKey, kFirstSubObjectKey, kSecondSubObjectKey}};
      return true;
    case 52:
      *out = {{S::Reference, S::Reference, S::SubObject},
              {kFirstArgumentKey, kSecondArgumentKey, kFirstSubObjectKey}};
      return true;
    default:
      return false;
  }
}

// KindObject marks a cell that has been made for an id or a reference but not yet given a type.
// The reader uses this test for "not defined yet".
bool IsUntyped(CellId object) {
  const Cell* cell = FindLiveCell(object);
  return cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindObject);
}

// Goes into state.made as well, where FinishObjects looks for cells that are still empty at the
// end.
bool NewUntypedObject(CellId* out) {
  if (!NewObjectCell(out)) return false;
  state.made.push_back(*out);
  return true;
}

// Whether `user` already names `object` among its references, directly.
bool AlreadyUses(CellId user, CellId object) {
  // An object naming itself is not caught here; if such a link is made, UndoLinksClosingLoops
  // finds it as a loop of one.
  if (user == object) return false;
  int32_t users = kNoBlock;
  if (!GetProperty(object, kUsersListKey, &users)) return false;
  int32_t index = 0;
  return FindIdInBlock(users, user, &index);
}

// The question is asked the other way round: if the target already refers to the object, this link
// would close a loop of two and is dropped. Longer loops are left for UndoLinksClosingLoops, which
// sees only noted links, so each link that succeeds must be noted.
void LinkTarget(CellId object, CellId target, PropertyKey key) {
  if (!IsLiveCell(target) || AlreadyUses(target, object)) return;
  if (RelinkReference(object, target, key)) NoteInterchangeLink(object, target, key);
}

// Each property must be read or skipped before the next header is asked for, or the reader would
// take value bytes for a header. The form sets how many arguments count: with form Two, properties
// 0 and 1 are stored and property 2 is skipped.
void ReadCallBody(CellId call, CallForm form) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    switch (form) {
      case CallForm::One:
      case CallForm::Two:
      case CallForm::Three:
        if (number == 0) {
          ReadArgumentInto(call, kFirstArgumentKey);
        } else if (number == 1 && form != CallForm::One) {
          ReadArgumentInto(call, kSecondArgumentKey);
        } else if (number == 2 && form == CallForm::Three) {
          ReadArgumentInto(call, kThirdArgumentKey);
        } else {
          SkipPropertyValue();
        }
        break;
      case CallForm::List:
        if (number == 0) {
          std::vector<CellId> members;
          ReadPropertyMembers(&members);
          for (CellId member : members) {
            const Cell* cell = FindLiveCell(member);
            int32_t argument = kNoCell;
            // A member that is itself a call of function 128 or 129 is replaced by its first
            // argument, so the list receives the inner object. A call without that argument is
            // kept as it is.
            if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindFunctionCall) &&
                (cell->fcdr == kArgumentListUnwrapA || cell->fcdr == kArgumentListUnwrapB) &&
                GetProperty(member, kFirstArgumentKey, &argument)) {
              member = argument;
            }
            if (AlreadyUses(member, call)) continue;
            if (AppendReference(call, member, kFirstListKey)) {
              NoteInterchangeLink(call, member, kFirstListKey);
            }
          }
        } else {
          SkipPropertyValue();
        }
        break;
      case CallForm::None:
      case CallForm::Skipped:
        SkipPropertyValue();
        break;
    }
  }
}

void ReadStatementBody(CellId statement, const StatementRow& row) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    // A number outside 0 to 2 becomes Skip before it can index the row. The key below relies on
    // this: for property 7 the slot is Skip and keys[7] is not looked at.
    const StatementSlot slot = number >= 0 && number < 3 ? row.slots[static_cast<size_t>(number)]
                                                         : StatementSlot::Skip;
    const PropertyKey key = slot == StatementSlot::Skip ? 0 : row.keys[static_cast<size_t>(number)];
    switch (slot) {
      case StatementSlot::Reference: ReadReferenceInto(statement, key); break;
      case StatementSlot::List: ReadObjectListInto(statement, key); break;
      case StatementSlot::SubObject: ReadSubObjectInto(statement, key); break;
      case StatementSlot::SubObjectList: ReadSubObjectList(statement); break;
      case StatementSlot::Skip: SkipPropertyValue(); break;
    }
  }
}

// Code 0 holds a list of sub-objects, code 1 two references; with other codes each property is
// skipped.
void ReadCodedBody(CellId object, int32_t code) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) {
    if (code == 0 && number == 0) {
      ReadSubObjectList(object);
    } else if (code == 1 && number == 0) {
      ReadReferenceInto(object, kFirstArgumentKey);
    } else if (code == 1 && number == 1) {
      ReadReferenceInto(object, kSecondArgumentKey);
    } else {
      SkipPropertyValue();
    }
  }
}

// The window kinds the reader can make: those whose creator exists. Each reads its own
// properties.
bool ReadWindowBody(CellId object, ObjectTypeCode code) {
  const int32_t kind = TypeCodeKind(code);
  const WindowKindCreator creator = CreatorOfWindowKind(kind);
  // When no object of the kind can be made the body must still be passed over, so that the stream
  // stands at whatever follows it. The creator runs before the property reader, which therefore
  // works on an object that already has its kind.
  if (creator == nullptr || !creator(object, code)) {
    NoteInterchangeIgnored();
    SkipObjectBody();
    return false;
  }
  readers.properties.Lookup(kind)(object);
  return true;
}

// False means the object got no type: an unknown class, or a creator that failed. Those cases
// break out to the shared end, which notes the loss and skips the body; the window class does the
// same for itself.
bool ReadBody(CellId object, ObjectTypeCode code) {
  const int32_t number = TypeCodeKind(code);
  switch (TypeCodeClass(code)) {
    case kBuiltinCallClass:
      if (!MakeFunctionCallObject(object, static_cast<uint16_t>(number))) break;
      ReadCallBody(object, FormOfFunction(number));
      return true;
    case kStatementClass: {
      StatementRow row = kSkipAll;
      if (!MakeStatementObject(object, static_cast<uint16_t>(number))) break;
      // A statement with an unlisted opcode is kept, with its properties skipped by the preset
      // row, and the stream counts as partly ignored.
      if (!StatementRowOf(number, &row)) NoteInterchangeIgnored();
      ReadStatementBody(object, row);
      return true;
    }
    case kCodedObjectClass:
      if (!MakeCodedObject(object, static_cast<uint16_t>(number))) break;
      ReadCodedBody(object, number);
      return true;
    case kWindowObjectClass:
      return ReadWindowBody(object, code);
    default:
      break;
  }
  NoteInterchangeIgnored();
  SkipObjectBody();
  return false;
}

// The object a definition of the id fills: a registered one still empty, else a new one,
// registered when the id is non-negative and not defined yet.
bool ObjectForDefinition(int32_t id, CellId* out) {
  if (id >= 0) {
    const auto found = state.ids.find(id);
    if (found == state.ids.end()) {
      if (!NewUntypedObject(out)) return false;
      state.ids.emplace(id, *out);
      return true;
    }
    // If the id is already defined, the first object keeps the id. When id 5 is defined twice, the
    // second definition fills a new unregistered object and references to 5 still reach the first.
    if (IsUntyped(found->second)) {
      *out = found->second;
      return true;
    }
  }
  return NewUntypedObject(out);
}

// Loops among the links the read made: a walk from every user, without recursion, that
// undoes each link leading back to an object still on the walk's path.
void UndoLinksClosingLoops() {
  // From each user to the positions of its links in state.links; positions, since the undoing
  // below needs the key as well.
  std::map<CellId, std::vector<size_t>> outgoing;
  for (size_t i = 0; i < state.links.size(); ++i) outgoing[state.links[i].user].push_back(i);
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::map<CellId, uint8_t> colour;
  std::vector<size_t> closing;
  for (const auto& [start, unusedEdges] : outgoing) {
    if (colour[start] != kUnseen) continue;
    // Each frame: the object and how many of its links were followed.
    std::vector<std::pair<CellId, size_t>> path = {{start, 0}};
    colour[start] = kOnPath;
    while (!path.empty()) {
      auto& [object, next] = path.back();
      const auto edges = outgoing.find(object);
      if (edges == outgoing.end() || next >= edges->second.size()) {
        // Marked before the pop, because object refers into the frame that the pop destroys.
        colour[object] = kDone;
        path.pop_back();
        continue;
      }
      // The counter is advanced before a new frame is pushed: emplace_back may move the frames,
      // after which object and next must not be used.
      const size_t edge = edges->second[next++];
      const CellId target = state.links[edge].target;
      const uint8_t seen = colour[target];
      // Only a target on the current path closes a loop. With links A to B, B to C and C to A, the
      // walk from A reaches A again at the third link and marks that one alone. A finished target
      // is merely shared by two users, and its link stays.
      if (seen == kOnPath) {
        closing.push_back(edge);
      } else if (seen == kUnseen) {
        colour[target] = kOnPath;
        path.emplace_back(target, 0);
      }
    }
  }
  // Each kind of key has its own way of undoing. A link was noted when it was made, and a later
  // property may have replaced it, so single slots are compared with the noted target before they
  // are cleared.
  for (size_t edge : closing) {
    const InterchangeLink& link = state.links[edge];
    NoteInterchangeIgnored();
    if (link.key == kSubObjectListKey) {
      DetachFromOwner(link.target, link.user);
    } else if (IsSubObjectKey(link.key)) {
      if (GetPropertyOr(link.user, link.key, kNoCell) == link.target) {
        DetachSubObject(link.user, link.key);
      }
    } else if (IsReferenceListKey(link.key)) {
      int32_t list = kNoBlock;
      int32_t index = 0;
      // The position is looked up now and not noted with the link, since removing an earlier
      // element shifts the ones after it.
      if (GetProperty(link.user, link.key, &list) && FindIdInBlock(list, link.target, &index)) {
        UnlinkListElement(link.user, index, link.key);
      }
    } else if (GetPropertyOr(link.user, link.key, kNoCell) == link.target) {
      UnlinkReference(link.user, link.key);
    }
  }
}

// A referenced object never defined becomes a Socket with a thin frame. One that got a
// relation's variables would be a relational result window, which does not exist yet: it
// becomes a Socket too, and the stream counts as partly ignored.
bool CompleteUndefined(CellId object) {
  if (HasProperty(object, kRelationVariablesKey)) NoteInterchangeIgnored();
  const WindowKindCreator socket = CreatorOfWindowKind(kSocketKind);
  // If the Socket kind has no creator the object stays empty, and the callers leave it out of the
  // result.
  return socket != nullptr && socket(object, kSocketTypeCode);
}

// The order matters: loops go first, while the noted links still describe the objects; then the
// undefined ones are completed; what is still empty after that must be a failure. Objects
// completed here are added to the result after the top-level ones.
void FinishObjects(std::vector<CellId>* out) {
  UndoLinksClosingLoops();
  std::set<CellId> completed;
  // Runs from the highest id down, which fixes the order in which completed objects are delivered.
  for (auto entry = state.ids.rbegin(); entry != state.ids.rend(); ++entry) {
    const CellId object = entry->second;
    // A definition that failed is not one never given: it goes below with the other failures.
    if (!IsUntyped(object) || state.undefinable.count(object) != 0 || !CompleteUndefined(object)) {
      continue;
    }
    completed.insert(object);
    out->push_back(object);
  }
  // Referenced by a negative id, which names nothing: completed as the undefined are.
  for (CellId object : state.unnamed) {
    if (IsUntyped(object) && CompleteUndefined(object)) {
      completed.insert(object);
      out->push_back(object);
    }
  }
  // What is still empty is an object whose definition failed.
  for (CellId object : state.made) {
    if (!IsUntyped(object) || completed.count(object) != 0) continue;
    if (!readers.discardFailed(object) && IsUntyped(object)) {
      // Something holds it after all: it stays, as a Socket.
      if (CompleteUndefined(object)) out->push_back(object);
    }
  }
  // Ids have a meaning only within one stream.
  state.ids.clear();
}

// Carries the result pointer and the answer through the callback, which returns nothing itself.
struct StreamRun {
  BlockId* out;
  bool ok;
};

void RunStream(StreamRun* run) { run->ok = ReadInterchangeStream(run->out); }

// The line of text that names an object: up to the first line end, at most 255 bytes.
void NameFromBytes(CellId object, const std::vector<uint8_t>& bytes) {
  // Without a line end the whole text is the name; "Plan" CR "Notes" gives "Plan".
  const auto end = std::find_if(bytes.begin(), bytes.end(),
                                [](uint8_t c) { return c == '\r' || c == '\n'; });
  CountedString name;
  CountedFromBytes(std::span<const uint8_t>(bytes.data(), static_cast<size_t>(end - bytes.begin())),
                   &name);
  NameNewObject(object, name);
}

bool ReadBlockNumber(double* out) {
  InterchangeBlock block;
  return ReadSimpleBlock(&block) && FirstBlockNumber(block, out);
}

// Only zero is false; NaN counts as true. The return value tells whether a number was read at all,
// the truth itself goes to *out.
bool ReadTruth(bool* out) {
  double number = 0;
  if (!ReadBlockNumber(&number)) return false;
  *out = number != 0 || number != number;
  return true;
}

// Exactly four 16-bit elements: {top, left, bottom, right}.
bool ReadFrame(PixelRect* out) {
  InterchangeBlock block;
  if (!ReadSimpleBlock(&block)) return false;
  // This check also guards the copy below, which takes eight bytes from the block whatever its
  // length.
  if (block.sizeCode != 4 || block.count != 4 || (block.elementKind != 0 && block.elementKind != 1)) {
    return false;
  }
  std::array<int16_t, 4> words{};
  std::memcpy(words.data(), block.bytes.data(), sizeof(words));
  *out = PixelRect{words[0], words[1], words[2], words[3]};
  return true;
}

// An alias of a string stands for the string's text split into lines at CR and LF.
bool SplitAliasTextIntoLines(CellId alias, CellId* out) {
  const Cell* cell = FindLiveCell(alias);
  if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindAlias)) return false;
  const Cell* text = FindLiveCell(cell->fcdr);
  if (text == nullptr || text->kind != static_cast<uint16_t>(CellKind::KindString)) return false;
  BlockId characters = kNoBlock;
  // The split gets a copy, so the string keeps its own text. The copy then belongs to the lines,
  // which is why the failure paths free the characters before the split succeeds and the text
  // vector after it.
  if (!DuplicateBlock(text->fcar, &characters)) return false;
  TextVector lines;
  CellId vector = kNoCell;
  if (!SplitTextBlockIntoLines(characters, &lines)) {
    FreeBlock(characters);
    return false;
  }
  if (!NewTextVectorCell(lines, &vector)) {
    FreeTextVector(lines);
    return false;
  }
  const bool made = NewAliasCell(vector, out);
  // The local hold on the vector is given up whether or not the alias was made.
  ReleaseCell(vector);
  return made;
}

// The stream's own role table.
constexpr std::array<int32_t, 8> kStreamRoles = {
    kTrashRole, kDataFolderRole, kDerivedFolderRole, kResultsFolderRole,
    kActionsFolderRole, kSlideShowFolderRole, kCurrentSlideRole, kMarkedSlideRole};

}  // namespace

WindowKindTable<InterchangePropertyReader>& InterchangePropertyReaders() {
  return readers.properties;
}
Upcall<bool(CellId)>& DiscardFailedObjectUpcall() { return readers.discardFailed; }
// Puts the starting property reader and discard answer back, dropping whatever the window kinds'
// owners had installed.
void ResetInterchangeReaders() { readers = InterchangeReaders{}; }

InterchangeReaderState& MutableInterchangeState() { return state; }
const InterchangeReaderState& GetInterchangeReaderState() { return state; }
// The buffer goes too: bytes left over from an earlier input would otherwise be read as the
// beginning of the next.
void ResetInterchangeReaderState() {
  state = InterchangeReaderState{};
  ahead = ReadAhead{};
}

bool SetInterchangeError(int16_t code) {
  if (state.errorCode == 0) state.errorCode = code;
  return false;
}

bool InterchangeFailed() { return state.errorCode != 0; }

// Nothing is consumed here. With 3 bytes buffered and 5 in the stream, a request for 10 fails
// before a single byte is taken.
bool CheckInterchangeBytesLeft(uint64_t count) {
  if (InterchangeFailed()) return false;
  if (count > BytesLeft()) return SetInterchangeError(kInterchangeShort);
  return true;
}

// Takes the buffered bytes first, then the rest from the stream. For 10 bytes with 6 buffered, 6
// are copied, Refill loads the next part, 4 more are copied and start becomes 4.
bool ReadInterchangeBytes(std::span<uint8_t> bytes) {
  if (!CheckInterchangeBytesLeft(bytes.size())) return false;
  // An empty span may have a null address, which must not reach memcpy.
  if (bytes.empty()) return true;
  size_t done = std::min(bytes.size(), ahead.end - ahead.start);
  std::memcpy(bytes.data(), ahead.bytes.data() + ahead.start, done);
  ahead.start += done;
  if (done == bytes.size()) return true;
  const std::span<uint8_t> rest = bytes.subspan(done);
  // A long rest goes straight to its destination. The buffer is used up by then, so the stream
  // position and the reader's position agree.
  if (rest.size() >= kReadAheadBytes) {
    if (ReadStreamRaw(rest)) return true;
    return SetInterchangeError(kInterchangeShort);
  }
  if (!Refill() || ahead.end < rest.size()) return SetInterchangeError(kInterchangeShort);
  std::memcpy(rest.data(), ahead.bytes.data(), rest.size());
  ahead.start = rest.size();
  return true;
}

void SkipInterchangeBytes(uint64_t count) {
  if (!CheckInterchangeBytesLeft(count)) return;
  // The buffered part is skipped by moving start; only what goes beyond it moves the stream, which
  // already stands after the buffered bytes.
  const uint64_t buffered = std::min<uint64_t>(count, ahead.end - ahead.start);
  ahead.start += static_cast<size_t>(buffered);
  if (count > buffered) SkipStreamBytes(count - buffered);
}

void NoteInterchangeLink(CellId user, CellId target, PropertyKey key) {
  state.links.push_back(InterchangeLink{user, target, key});
}

void NoteInterchangeIgnored() { state.ignored = true; }

bool LookUpReference(int32_t id, CellId* out) {
  if (id >= 0) {
    const auto found = state.ids.find(id);
    if (found != state.ids.end()) {
      *out = found->second;
      return true;
    }
    if (!NewUntypedObject(out)) return false;
    // Registered while still empty, so that a later definition of the id fills this very cell and
    // the links already made to it stay valid.
    state.ids.emplace(id, *out);
    return true;
  }
  // A negative id is not remembered, so two references by -1 give two separate objects.
  if (!NewUntypedObject(out)) return false;
  state.unnamed.push_back(*out);
  return true;
}

// Only the id table changes: later references by the id find the replacement, while links already
// noted still name the old object.
void ReplaceReadObject(CellId old, CellId replacement) {
  for (auto& entry : state.ids) {
    if (entry.second == old) entry.second = replacement;
  }
}

bool ReadInterchangeObject(uint8_t flags, CellId* out) {
  // Checked before the depth is raised, as the flags are judged at the depth the object stands in.
  if (!CheckObjectFlags(flags)) return false;
  ++state.depth;
  state.objectFlags = flags;
  int32_t code = 0;
  int32_t id = -1;
  // Bit 0x04 announces a type code and bit 0x08 an id, in that order in the stream. Without them
  // the code is 0 and the id -1, an object that nothing can refer to.
  if ((flags & 0x04) != 0 && !ReadInterchangeNumber(&code)) return false;
  if ((flags & 0x08) != 0 && !ReadInterchangeNumber(&id)) return false;
  CellId object = kNoCell;
  if (!ObjectForDefinition(id, &object)) {
    SkipObjectBody();
    return false;
  }
  if (!ReadBody(object, code)) {
    // Remembered so that FinishObjects does not take the empty object for one that was referenced
    // but never given.
    state.undefinable.insert(object);
    return false;
  }
  *out = object;
  return true;
}

void ReadReferenceInto(CellId object, PropertyKey key) {
  CellId target = kNoCell;
  if (!ReadPropertyTarget(&target)) return;
  LinkTarget(object, target, key);
}

void ReadArgumentInto(CellId object, PropertyKey key) {
  if (InterchangeFailed()) return;
  CellId target = kNoCell;
  // A block is a constant: its value is wrapped in an alias, which becomes the argument. The other
  // forms name an object directly.
  if (LastPropertyForm() == InterchangeForm::Block) {
    CellId value = kNoCell;
    if (!ReadValue(&value)) return;
    const bool made = NewAliasCell(value, &target);
    ReleaseCell(value);
    if (!made) return;
  } else if (!ReadPropertyTarget(&target)) {
    return;
  }
  // A call of TextLines on a text constant stands for the constant split into lines.
  const Cell* cell = FindLiveCell(target);
  int32_t argument = kNoCell;
  if (cell != nullptr && cell->kind == static_cast<uint16_t>(CellKind::KindFunctionCall) &&
      cell->fcdr == kTextLinesFunction && GetProperty(target, kFirstArgumentKey, &argument)) {
    // If the argument is no text constant, or the split fails, the call itself stays the argument.
    CellId lines = kNoCell;
    if (SplitAliasTextIntoLines(argument, &lines)) target = lines;
  }
  LinkTarget(object, target, key);
}

void ReadObjectListInto(CellId object, PropertyKey key) {
  std::vector<CellId> members;
  ReadPropertyMembers(&members);
  // Dead members, and those that already refer to the object, are left out; the others keep their
  // order.
  for (CellId member : members) {
    if (!IsLiveCell(member) || AlreadyUses(member, object)) continue;
    if (AppendReference(object, member, key)) NoteInterchangeLink(object, member, key);
  }
}

void ReadSubObjectInto(CellId object, PropertyKey key) {
  if (InterchangeFailed()) return;
  CellId sub = kNoCell;
  if (LastPropertyForm() == InterchangeForm::Object) {
    if (!ReadObjectValue(&sub)) return;
  } else if (LastPropertyForm() == InterchangeForm::ObjectList) {
    std::vector<CellId> members;
    if (!ReadObjectListValue(&members)) return;
    // Several objects where one is expected are gathered under a new sequence statement, which
    // becomes the sub-object. Its links are noted too, so that the loop search can pass through
    // it.
    if (!NewStatementCell(kSequenceOpcode, &sub)) return;
    for (CellId member : members) {
      if (AppendSubObject(sub, member, kSubObjectListKey)) {
        NoteInterchangeLink(sub, member, kSubObjectListKey);
      }
    }
  } else {
    SkipPropertyValue();
    return;
  }
  if (ReplaceSubObject(object, sub, key)) NoteInterchangeLink(object, sub, key);
}

void ReadCodedSubObjectInto(CellId object, PropertyKey key) {
  if (InterchangeFailed()) return;
  // Differs from ReadSubObjectInto only for a list, which is gathered under a coded object instead
  // of a statement.
  if (LastPropertyForm() != InterchangeForm::ObjectList) {
    ReadSubObjectInto(object, key);
    return;
  }
  std::vector<CellId> members;
  CellId sub = kNoCell;
  if (!ReadObjectListValue(&members) || !NewCodedObjectCell(kListCodedObject, &sub)) return;
  for (CellId member : members) {
    if (AppendSubObject(sub, member, kSubObjectListKey)) {
      NoteInterchangeLink(sub, member, kSubObjectListKey);
    }
  }
  if (ReplaceSubObject(object, sub, key)) NoteInterchangeLink(object, sub, key);
}

void ReadSubObjectList(CellId object) {
  std::vector<CellId> members;
  if (!ReadPropertyObjects(&members)) return;
  for (CellId member : members) {
    if (AppendSubObject(object, member, kSubObjectListKey)) {
      NoteInterchangeLink(object, member, kSubObjectListKey);
    }
  }
}

void ReadCommonProperties(CellId object) {
  int32_t number = 0;
  while (ReadPropertyHeader(&number)) ReadCommonProperty(object, number);
}

void ReadCommonProperty(CellId object, int32_t number) {
  if (InterchangeFailed()) return;
  // Inside the switch, a return means the value has been dealt with, while a break leads to the
  // skip at the end. Returning after a read is essential: skipping then would swallow something
  // that follows.
  switch (number) {
    case 8: {
      std::vector<uint8_t> bytes;
      if (ReadBlockBytes(&bytes)) NameFromBytes(object, bytes);
      return;
    }
    case 9: {
      if (LastPropertyForm() != InterchangeForm::Object) break;
      CellId content = kNoCell;
      if (!ReadObjectValue(&content)) return;
      const Cell* cell = FindLiveCell(content);
      if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindIconObject)) return;
      // An object sits in one container at most and not in itself; content that breaks this is
      // left unattached.
      if (HasProperty(content, kContainerKey) || content == object) return;
      // The append comes first because it can fail; the properties that tie the two together are
      // set only once the content is in the list.
      if (!AddIdToProperty(object, kContainerContentsKey, content)) return;
      SetProperty(content, kContainerKey, object);
      SetProperty(object, kContainedKey, content);
      SetProperty(content, kContainerKey2, object);
      return;
    }
    case 10: {
      PixelRect frame;
      int32_t record = -1;
      // The frame is stored only for an object that has a name record.
      if (ReadFrame(&frame) && GetNameRecordIndex(object, &record)) {
        WindowManager().setObjectWindowFrame(object, frame);
      }
      return;
    }
    case 13:
    case 31: {
      bool on = false;
      if (!ReadTruth(&on)) return;
      // Property 13 sets or clears bit 0. Property 31 can only set bit 3; a false value there
      // leaves the bit as it is.
      const int32_t bit = number == 13 ? 0 : 3;
      if (on) {
        SetObjectBit(object, kFlagWordKey, bit);
      } else if (number == 13) {
        ClearObjectBit(object, kFlagWordKey, bit);
      }
      return;
    }
    case 18: {
      double role = -1;
      // The number picks an entry of kStreamRoles: 2 gives kDerivedFolderRole. NaN fails both
      // comparisons, so the index stays within the table. The slot is only pending until
      // ReadInterchangeStream adopts it at the end.
      if (ReadBlockNumber(&role) && role >= 0 && role < static_cast<double>(kStreamRoles.size())) {
        SetPendingRoleSlot(kStreamRoles[static_cast<size_t>(role)], object);
      }
      return;
    }
    case 20: {
      bool open = false;
      if (ReadTruth(&open) && open) {
        ObjectNeedsUpdateHook().Tell(object);
        state.windowOpened = true;
      }
      return;
    }
    default:
      break;
  }
  SkipPropertyValue();
}

bool ReadInterchangeStream(BlockId* out) {
  *out = kNoBlock;
  // Has to come before the first byte is read, since it also empties the read-ahead buffer.
  ResetInterchangeReaderState();
  state.reading = true;
  ClearPendingRoleSlots();
  bool trailer = false;
  std::vector<CellId> objects;
  if (ReadStreamHeader(&trailer)) ReadTopLevelObjects(&objects);
  // Runs even after a read error: objects made before the error still have to be completed or
  // discarded, and their loops undone.
  FinishObjects(&objects);
  if (!objects.empty()) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(objects.data()),
                                         objects.size() * sizeof(CellId));
    BlockId block = kNoBlock;
    if (NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &block)) *out = block;
  }
  // A stream read whole whose every object was left out delivers nothing, and says so as a
  // stream partly ignored, not as a damaged one.
  if (*out == kNoBlock && !state.ignored) SetInterchangeError(kInterchangeShort);
  int32_t checksum = 0;
  if (trailer && !InterchangeFailed()) ReadInterchangeNumber(&checksum);
  // Adopted after FinishObjects, when the objects the slots name have been completed or discarded.
  AdoptPendingRoleSlots();
  // Damage outranks ignored parts, so one error at most is posted here.
  if (InterchangeFailed()) {
    PostError(kInterchangeDamagedError);
  } else if (state.tooLarge || state.ignored) {
    PostError(kInterchangeIgnoredError);
  }
  state.reading = false;
  state.links.clear();
  state.made.clear();
  state.unnamed.clear();
  state.undefinable.clear();
  ahead = ReadAhead{};
  // The answer depends on the block alone. A stream that breaks off after some good objects still
  // gives true and delivers them, with the damage error posted, so callers must look at both.
  return *out != kNoBlock;
}

bool ReadInterchangeFile(FileHandle file, BlockId* out) {
  // ok starts as false and *out as no block, so the caller gets a failure even if RunStream is not
  // reached.
  StreamRun run{out, false};
  *out = kNoBlock;
  RunReaderOnFile(&run, RunStream, file);
  return run.ok;
}

bool ReadInterchangeBlock(BlockId block, BlockId* out) {
  StreamRun run{out, false};
  *out = kNoBlock;
  RunReaderOnBlock(&run, RunStream, block);
  return run.ok;
}

}  // namespace korvel
