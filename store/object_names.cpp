/*
 * Finds, makes, caches and changes the names of objects. ObjectNameText does the basic look-up;
 * the tracked and display names add dependencies and socket chains to it, and the short name
 * abbreviates the display name and caches it as a property. When a name has to be made, the
 * object's kind is asked through a request, and its answer comes back through a shared buffer
 * pointer that is set while the request runs. Renaming goes through NameOneObject, which keeps the
 * name pool, name index, short name, time stamps and dependents in step.
 */
#include "store/object_names.h"

#include <array>
#include <cstring>
#include <vector>

#include "foundation/dates.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "store/change_propagation.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/evaluation_context.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/name_table.h"
#include "store/object_events.h"
#include "store/object_kinds.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/socket_chains.h"

namespace korvel {

namespace {

constexpr int16_t kNameList = 85;
constexpr int16_t kUnnamedItem = 2;
constexpr int32_t kShortNameLength = 3;
constexpr PropertyKey kContainerContentsKey = -38;

// Null outside a naming request, which is how ReturnNameText and ReturnListName know to drop an
// answer.
NameRequestState state;

// Points the naming request's answers at the buffer for the life of a scope.
class NameRequestScope {
 public:
  // The outer request's buffer is kept and put back by the destructor, so a kind that asks for
  // another object's name while answering does not lose its own buffer.
  explicit NameRequestScope(CountedString* buffer) : saved_(state.buffer) { state.buffer = buffer; }
  ~NameRequestScope() { state.buffer = saved_; }
  NameRequestScope(const NameRequestScope&) = delete;
  NameRequestScope& operator=(const NameRequestScope&) = delete;

 private:
  CountedString* saved_;
};

// The name the object's kind makes for it, else its window kind's default.
void MakeName(CellId object, CountedString* out) {
  // The buffer must start empty, since a length of 0 after the request is the sign that the kind
  // gave no answer.
  ClearCountedString(out);
  EvaluationContext saved;
  PushNameContext(object, &saved);
  {
    NameRequestScope scope(out);
    RequestOfObject(RequestMode::Name, object);
  }
  // The scope has ended by now, so the default routine writes to out directly and not through
  // ReturnNameText.
  if (CountedLength(*out) == 0) DefaultNameByKind().Lookup(WindowKindOfObject(object))(object, out);
  PopEvaluationContext(saved);
}

bool IsSeparator(uint8_t byte) { return byte == ' ' || byte == ',' || byte == '\t' || byte == 0; }

bool IsLetter(uint8_t byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

bool IsVowel(uint8_t byte) {
  switch (byte) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case 'A': case 'E': case 'I': case 'O': case 'U':
      return true;
    default:
      return false;
  }
}

// The text as characters that deletion leaves as gaps until the gaps are closed.
class GappedText {
 public:
  explicit GappedText(const CountedString& text) {
    for (uint8_t byte : CountedText(text)) characters_[length_++] = Character{byte, false};
    live_ = length_;
  }
  // Positions from 1.
  int32_t length() const { return length_; }
  int32_t live() const { return live_; }
  // Still returns the byte of a deleted position, so callers check gone() where it matters.
  uint8_t at(int32_t position) const { return characters_[static_cast<size_t>(position - 1)].byte; }
  bool gone(int32_t position) const { return characters_[static_cast<size_t>(position - 1)].gone; }
  // The first character is never deleted.
  void Delete(int32_t position) {
    Character& character = characters_[static_cast<size_t>(position - 1)];
    // Skipping a position that is already a gap keeps live_ from being counted down twice.
    if (position == 1 || character.gone) return;
    character.gone = true;
    --live_;
  }
  // Renumbers the positions: any position taken before the call is stale afterwards.
  void Close() {
    int32_t kept = 0;
    for (int32_t i = 0; i < length_; ++i) {
      if (!characters_[static_cast<size_t>(i)].gone)
        characters_[static_cast<size_t>(kept++)] = characters_[static_cast<size_t>(i)];
    }
    length_ = kept;
    live_ = kept;
  }
  // The last position that is not a gap.
  int32_t LastLive() const {
    for (int32_t p = length_; p >= 1; --p) {
      if (!gone(p)) return p;
    }
    return 0;
  }
  void CopyTo(CountedString* out) const {
    ClearCountedString(out);
    for (int32_t p = 1; p <= length_; ++p) {
      if (!gone(p)) AppendCharToCountedString(out, at(p));
    }
  }

 private:
  struct Character {
    uint8_t byte;
    bool gone;
  };
  // Room for 255 characters; the constructor relies on the text being no longer than that.
  std::array<Character, 255> characters_{};
  int32_t length_ = 0;
  int32_t live_ = 0;
};

// An object whose name was empty joins the name index; a renamed one has the index rebuilt
// on next use and tells the objects that read its name.
void NameOneObject(CellId object, const CountedString& name) {
  int32_t record = -1;
  if (!GetNameRecordIndex(object, &record)) return;
  CountedString old;
  // The old name is copied before the pool is overwritten, because the steps below depend on
  // whether it was empty.
  GetPoolString(record, &old);
  if (CompareCountedStrings(old, name) == 0) return;
  if (!SetPoolString(record, name)) return;
  // An unnamed object has no old entry to remove, so one upper-cased entry is enough. After a
  // rename the index would still list the old name, hence the discard.
  if (CountedLength(old) == 0) {
    CountedString upper;
    CopyCountedString(&upper, name);
    UpperCaseCountedString(&upper);
    if (NameIndexExists()) AddNameIndexEntry(upper, object);
  } else {
    DiscardNameIndex();
  }
  // The object's own cached short name was made from the old name and would otherwise outlive it.
  DropShortName(object);
  TouchObjectAndContainer(object);
  PropagateNameChange(object);
  if (CountedLength(old) != 0) ObjectRenamedHook().Tell(object);
}

// Deletes the characters the test picks from position end back to 2, while the text is
// longer than the maximum.
template <typename Pick>
void DeleteBackwards(GappedText& text, int32_t end, int32_t maximum, Pick pick) {
  // The length is tested before each deletion, so the pass stops as soon as the text fits.
  // Stopping at 2 spares the first character.
  for (int32_t p = end; p >= 2 && text.live() > maximum; --p) {
    if (!text.gone(p) && pick(text.at(p))) text.Delete(p);
  }
}

}  // namespace

void ResetNameRequestState() { state = NameRequestState{}; }

// Unlike MakeName, this pushes no name context, skips the window kind's default and stores
// nothing.
void KindNameOf(CellId object, CountedString* out) {
  ClearCountedString(out);
  NameRequestScope scope(out);
  RequestOfObject(RequestMode::Name, object);
}

void ObjectNameText(CellId object, CountedString* out) {
  ClearCountedString(out);
  CellId current = object;
  // Each step follows a first argument; more steps than cells can only be a loop.
  for (int32_t steps = 0; steps <= GetCellSpaceState().cellCount && IsObjectCell(current);
       ++steps) {
    int32_t index = -1;
    // A record ends the walk even if its name stays empty: the result is then an empty string, not
    // the bullet.
    if (GetNameRecordIndex(current, &index)) {
      GetPoolString(index, out);
      if (CountedLength(*out) != 0) return;
      MakeName(current, out);
      // An empty result is not stored, so the kind is asked again next time. A made name goes
      // straight into the pool, without the stamps and notices of NameOneObject.
      if (CountedLength(*out) != 0) SetPoolString(index, *out);
      return;
    }
    int32_t argument = kNoCell;
    if (!GetProperty(current, kFirstArgumentKey, &argument)) break;
    current = argument;
  }
  CopyListString(out, kNameList, kUnnamedItem);
}

void GetTrackedName(CellId object, CountedString* out) {
  RecordNameDependency(object);
  ObjectNameText(object, out);
}

void GetDisplayName(CellId object, CountedString* out) {
  CellId final = kNoCell;
  CellId lastSocket = kNoCell;
  if (FollowSocketChain(object, &final, &lastSocket)) {
    GetTrackedName(final, out);
    return;
  }
  // The chain ended without an object. If outer holds inner and inner is empty, the text is
  // inner's name.
  if (lastSocket >= 0) {
    ObjectNameText(lastSocket, out);
    return;
  }
  ObjectNameText(object, out);
}

void GetObjectShortName(CellId object, CountedString* out) {
  ClearCountedString(out);
  // Recorded before the cache is looked at, so that a reader served from the cache is still
  // linked.
  RecordShortNameDependency(object);
  int32_t packed = 0;
  std::array<uint8_t, 4> bytes{};
  if (GetProperty(object, kShortNameKey, &packed)) {
    std::memcpy(bytes.data(), &packed, 4);
    // Trailing zero bytes are padding: "SP" is kept as S, P, 0, 0 and read back with length 2. A
    // stored 0 is a cached empty name, not a missing one.
    size_t length = 4;
    while (length > 0 && bytes[length - 1] == 0) --length;
    CountedFromBytes(std::span<const uint8_t>(bytes).first(length), out);
    return;
  }
  EvaluationContext saved;
  // While this context is in force, names read below are recorded against the object's short name,
  // so a change to one of them can drop the cached value.
  PushShortNameContext(object, &saved);
  GetDisplayName(object, out);
  AbbreviateName(out, kShortNameLength);
  PopEvaluationContext(saved);
  const std::span<const uint8_t> text = CountedText(*out);
  std::memcpy(bytes.data(), text.data(), std::min<size_t>(text.size(), 4));
  std::memcpy(&packed, bytes.data(), 4);
  if (IsObjectCell(object)) AddProperty(object, kShortNameKey, packed);
}

void DropShortName(CellId object) {
  if (IsObjectCell(object)) RemoveProperty(object, kShortNameKey);
}

void ReturnNameText(const CountedString& text) {
  if (state.buffer != nullptr) CopyCountedString(state.buffer, text);
}

void ReturnListName(int16_t list, int16_t item) {
  if (state.buffer != nullptr) CopyListString(state.buffer, list, item);
}

void NameNewObject(CellId object, const CountedString& name) {
  // Contents are shallow: a content's own contents are not renamed with it.
  for (int32_t content : IdsInProperty(object, kContainerContentsKey)) {
    // Skips the object itself if it is listed among its own contents; it is named last, below.
    if (IsObjectCell(content) && content != object) NameOneObject(content, name);
  }
  NameOneObject(object, name);
}

bool FindNamedChild(CellId owner, const CountedString& upperName, CellId* out) {
  constexpr PropertyKey kContentsKey = -6;
  const std::vector<int32_t> contents = IdsInProperty(owner, kContentsKey);
  for (auto child = contents.rbegin(); child != contents.rend(); ++child) {
    CountedString name;
    // Reads through GetDisplayName, so each child examined, not just the match, may gain a name
    // dependency.
    GetDisplayName(*child, &name);
    UpperCaseCountedString(&name);
    if (CompareCountedStrings(name, upperName) == 0) {
      *out = *child;
      return true;
    }
  }
  return false;
}

namespace {

// The object's name record, display and container, read with one look-up of its cell: a
// redirection touches each of 10,000 users.
struct TouchedProperties {
  bool hasIndex = false;
  bool hasDisplay = false;
  bool hasContainer = false;
  int32_t index = -1;
  int32_t display = kNoCell;
  int32_t container = kNoCell;
};

TouchedProperties PropertiesToTouch(CellId object) {
  TouchedProperties read;
  const Cell* cell = FindLiveCell(object);
  // With all flags left false, callers stamp and redraw nothing for such a cell.
  if (cell == nullptr || !IsObjectKind(static_cast<CellKind>(cell->kind)) || cell->fcar == -1) {
    return read;
  }
  const PropertyReader properties;
  read.hasIndex = properties.Get(*cell, kNameRecordKey, &read.index);
  read.hasDisplay = properties.Get(*cell, kDisplayedByKey, &read.display);
  read.hasContainer = properties.Get(*cell, kContainerKey, &read.container);
  return read;
}

void StampRead(const TouchedProperties& read) {
  if (read.hasIndex) {
    uint32_t now = 0;
    CurrentSeconds1904(&now);
    SetNameModified(read.index, now);
  }
  if (read.hasDisplay) InvalidateDisplay(read.display);
}

}  // namespace

void StampNameRecord(CellId object) { StampRead(PropertiesToTouch(object)); }

void TouchObjectAndContainer(CellId object) {
  const TouchedProperties read = PropertiesToTouch(object);
  StampRead(read);
  // Goes up one level: the container's own container is not stamped. An object that is its own
  // container is not stamped twice.
  if (read.hasContainer && read.container != object) StampNameRecord(read.container);
  MarkDocumentDirty();
}

void AbbreviateName(CountedString* text, int32_t maximum) {
  GappedText gapped(*text);
  bool initials = false;
  for (int32_t p = 1; p <= gapped.length(); ++p) {
    if (IsSeparator(gapped.at(p)) || IsOperatorCharacter(gapped.at(p))) initials = true;
  }
  // This pass ignores the maximum: "a,b" becomes "ab" although it already fits in three.
  if (initials) {
    bool wordStart = true;
    for (int32_t p = 1; p <= gapped.length(); ++p) {
      const uint8_t byte = gapped.at(p);
      if (IsSeparator(byte)) {
        // Delete spares position 1, so a leading separator stays in the text.
        gapped.Delete(p);
        wordStart = true;
      } else if (IsOperatorCharacter(byte)) {
        // An operator starts a new word but stays: "X1 + X2" leaves this pass as "X1+X2".
        wordStart = true;
      } else {
        // Any other character, such as a digit, is kept and also ends the word start, so "2nd
        // place" gives "2p".
        if (IsLetter(byte) && !wordStart) gapped.Delete(p);
        wordStart = false;
      }
    }
    gapped.Close();
  }
  // Taken after Close and not updated again: later deletions leave gaps, so length - 1 keeps
  // sparing the character that was last at this point.
  const int32_t length = gapped.length();
  if (gapped.live() > maximum) {
    // More live characters than a maximum of 0 or above means at least one is left, so LastLive
    // cannot return 0 here.
    const int32_t last = gapped.LastLive();
    const uint8_t final = gapped.at(last);
    if (final == 'E' || final == 'S' || final == 'e' || final == 's') gapped.Delete(last);
  }
  if (gapped.live() > maximum) {
    const int32_t last = gapped.LastLive();
    // Takes every vowel between the ends without stopping at the maximum, so the result can fall
    // below it: "Residuals" at 5 loses its s, then e, i, u and a, and ends as "Rsdl".
    for (int32_t p = 2; p < last; ++p) {
      if (!gapped.gone(p) && IsVowel(gapped.at(p))) gapped.Delete(p);
    }
  }
  DeleteBackwards(gapped, length - 1, maximum,
                  [](uint8_t byte) { return byte >= 'a' && byte <= 'z'; });
  // "ABCDEF" arrives as "ABCDF"; D and then C go, which leaves "ABF".
  DeleteBackwards(gapped, length - 1, maximum, IsLetter);
  const uint8_t decimal = DecimalSeparator();
  DeleteBackwards(gapped, length - 1, maximum, [&](uint8_t byte) { return byte != decimal; });
  for (int32_t p = 2; p <= gapped.length() && gapped.live() > maximum; ++p) gapped.Delete(p);
  gapped.CopyTo(text);
}

// The comma is missing because IsSeparator handles it, and the point because it does not split
// words.
bool IsOperatorCharacter(uint8_t byte) {
  switch (byte) {
    case '&': case '*': case '+': case '-': case '/': case '<': case '=': case '>': case '^':
    case '|': case '~': case 173: case 178: case 179: case 194: case 195: case 214:
      return true;
    default:
      return false;
  }
}

}  // namespace korvel
