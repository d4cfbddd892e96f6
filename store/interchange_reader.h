#pragma once
// The interchange reader: a ".vsk" stream (a file, a Library template, the clipboard's
// "Vosk" block) becomes new objects of the open document. Objects carry stream ids that
// references resolve through, before or after the definition; the first structural error
// stops the read and keeps what was read before it.
//
// The stream is outside data: every read is checked against the bytes really left before
// anything is read or allocated, nesting is bounded, ids live in a map (never an array
// indexed by id), and every failure ends with an error posted (752 damaged, or the failed
// read's own), so an import never fails silently.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/hooks.h"
#include "store/block_table.h"
#include "store/cell_space.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr ErrorCode kInterchangeDamagedError = 752;
inline constexpr ErrorCode kInterchangeIgnoredError = 753;
// Objects nest at most this deep below the top level (0); a deeper one is error 20.
inline constexpr int32_t kInterchangeDepthLimit = 256;

// The reader's structural errors; 0 is none.
enum InterchangeError : int16_t {
  kInterchangeShort = 1,  // short input, wrong level, block too large, nothing delivered
  kInterchangeBadMagic = 2,
  kInterchangeBadFamily = 3,
  kInterchangeBadHeaderFlags = 4,
  kInterchangeBadVariation = 5,
  kInterchangeBadVariationEnd = 6,
  kInterchangeBadTopLevelEnd = 7,
  kInterchangeNotAnObject = 8,
  kInterchangeBadDepth = 9,
  kInterchangeBadEndByte = 10,
  kInterchangeObjectForProperty = 11,
  kInterchangeBadObjectHeader = 12,
  kInterchangeBadSizeCode = 13,
  kInterchangeBadPadding = 14,
  kInterchangeMissingObject = 15,
  kInterchangeBadListEnd = 16,
  kInterchangeNoneReference = 17,
  kInterchangeMarkerForNumber = 18,
  kInterchangeBadWidth = 19,
  kInterchangeTooDeep = 20,
};

// What a property header announces.
enum class InterchangeForm : uint8_t { Block, Object, ObjectList, Reference, ReferenceList };

// A link the read made from one of its objects to another, kept until the read ends so that
// links closing a loop can be undone.
struct InterchangeLink {
  CellId user = kNoCell;
  CellId target = kNoCell;
  PropertyKey key = 0;
};

struct InterchangeReaderState {
  int16_t errorCode = 0;
  bool tooLarge = false;  // a number was wider than 32 bits
  bool ignored = false;   // something could not be used and was left out
  int32_t depth = 0;
  uint8_t objectFlags = 0;
  uint8_t propertyHeader = 0;
  std::map<int32_t, CellId> ids;  // stream id -> object, non-negative ids only
  std::vector<CellId> made;       // every object the read made, in order
  std::vector<CellId> unnamed;    // those made for references by negative ids
  std::set<CellId> undefinable;   // those whose definition failed: never completed
  std::vector<InterchangeLink> links;
  bool windowOpened = false;
  bool reading = false;
};

const InterchangeReaderState& GetInterchangeReaderState();
void ResetInterchangeReaderState();

// Each window kind's reader of its own properties, run once the kind's creator made the
// object; a kind without one reads every property as a common one (ReadCommonProperties).
using InterchangePropertyReader = void (*)(CellId object);
WindowKindTable<InterchangePropertyReader>& InterchangePropertyReaders();
// An object whose definition failed is discarded at once unless something uses it (the
// orphan check's discard, asking nothing); true when it went. Until one is wired nothing is
// discarded, and the object stays as a Socket.
Upcall<bool(CellId object)>& DiscardFailedObjectUpcall();
// The table and the upcall back to their defaults.
void ResetInterchangeReaders();

// Reads the whole stream bound to the input: the pending roles are cleared first and
// adopted after. *out is a new block of cell ids (the top-level objects in stream order,
// then the objects referenced and never defined); true when it was made. Errors are
// posted: 752 for damage (unless a failed read posted first), 753 for what was left out.
bool ReadInterchangeStream(BlockId* out);
// The same over an open file and over a block (the clipboard's form).
bool ReadInterchangeFile(FileHandle file, BlockId* out);
bool ReadInterchangeBlock(BlockId block, BlockId* out);

// Numbers. A marker (0xFF, 0xFE, a value too wide for 32 bits) reads as -1 or -2, and so
// does 0xFFFFFFFF (-2) where markers may stand; where a plain number is needed, a marker is
// error 18.
bool ReadInterchangeNumber(int32_t* out);
bool ReadPlainInterchangeNumber(uint32_t* out);

// The readers that window kinds use for their own properties. Each returns at once while an
// error is set.
// The next property header: false at the object's end (or on an error), else its number.
bool ReadPropertyHeader(int32_t* number);
InterchangeForm LastPropertyForm();
void SkipPropertyValue();
void SkipObjectBody();
// One object or an object list; other forms are skipped and give false.
bool ReadPropertyObjects(std::vector<CellId>* out);
// One object or one reference (looked up in the id table); lists are skipped, false.
bool ReadPropertyTarget(CellId* out);
void ReadCommonProperty(CellId object, int32_t number);
void ReadCommonProperties(CellId object);
// A simple block as a value; one object or reference gives its object's value.
bool ReadValue(CellId* out);
// The last header's simple block as its bytes; any other form is skipped, false.
bool ReadBlockBytes(std::vector<uint8_t>* out);
// The object that replaces one read earlier: references to it resolve to the replacement.
void ReplaceReadObject(CellId old, CellId replacement);
// A link of the kind named by the key, remembered for the loop check at the end.
void NoteInterchangeLink(CellId user, CellId target, PropertyKey key);
// The read found something it could not use: the stream is partly ignored (753).
void NoteInterchangeIgnored();
bool InterchangeFailed();

// Readers of the object's key, as the statement and call tables use them.
void ReadReferenceInto(CellId object, PropertyKey key);
void ReadArgumentInto(CellId object, PropertyKey key);
void ReadObjectListInto(CellId object, PropertyKey key);
void ReadSubObjectInto(CellId object, PropertyKey key);
void ReadCodedSubObjectInto(CellId object, PropertyKey key);
void ReadSubObjectList(CellId object);

// One object after its flag byte was read.
bool ReadInterchangeObject(uint8_t flags, CellId* out);

}  // namespace korvel
