/*
 * Brings the objects of an older or foreign datafile to the current form, in place.
 * ConvertAllObjects walks the cells by id and, for an object, drops outdated properties, converts
 * the rest by key, then treats the state block of an icon object or the argument of a smoother.
 * Which steps run depends on InputVersion() and ForeignInput(), so both must describe the file
 * before the walk starts. The abort flag, the current object and the note that the user was asked
 * live in one module record, which CurrentConversion exposes only during the walk. Record layouts
 * come from the step lists of conversion_tables.h.
 */
#include "store/datafile_conversion.h"
#include "store/object_events.h"

#include <string>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "store/block_content.h"
#include "store/block_properties.h"
#include "store/block_store.h"
#include "store/conversion_tables.h"
#include "store/damage_flags.h"
#include "store/datafile_format.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/document_events.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_holders.h"
#include "store/object_references.h"
#include "store/old_block_conversion.h"
#include "store/property_table.h"
#include "store/record_copier.h"
#include "store/slot_lists.h"
#include "store/sub_objects.h"

namespace korvel {

namespace {

struct ConversionModule {
  ConversionState state;
  bool running = false;
  // Keeps a yes only: after a refusal the next AcceptConversion asks again. ConvertAllObjects
  // resets the state beside it but not this.
  bool accepted = false;
};
ConversionModule module;


constexpr uint16_t kNoKind = 0xFFFF;
constexpr uint16_t kDesktopKind = 10;
constexpr uint16_t kResultKind = 20;
constexpr uint16_t kSocketKind = 21;
constexpr uint16_t kVariableTableKind = 18;
constexpr int16_t kWindowErrorList = 16;
constexpr int16_t kWindowErrorItem = 2;
constexpr int16_t kBadWindowTypeItem = 3;
constexpr int16_t kCurrentCellItem = 1;
constexpr int32_t kHighThirdWordOfOldCaseFlags = 4200;

constexpr PropertyKey kSubObjectArgumentKey = -101;
constexpr PropertyKey kStoredRelationKey = -46;
constexpr PropertyKey kDependencyChainKey = -66;

// -- Dropping old properties (below 41).

enum class DropAction : uint8_t { ReleaseCell, FreeBlock, Remove, Dependencies };

struct DroppedKey {
  PropertyKey key;
  // The first version that keeps the property: -17 goes from a file of version 31 and stays in one
  // of version 32.
  int16_t below;
  DropAction action;
};

constexpr DroppedKey kDroppedKeys[] = {
    {-133, 36, DropAction::ReleaseCell}, {-17, 32, DropAction::ReleaseCell},
    {-161, 41, DropAction::FreeBlock},   {-60, 36, DropAction::FreeBlock},
    {-14, 36, DropAction::FreeBlock},    {-11, 36, DropAction::FreeBlock},
    {-153, 36, DropAction::Remove},      {-144, 36, DropAction::Remove},
    {-143, 36, DropAction::Remove},      {-142, 36, DropAction::Remove},
    {-141, 36, DropAction::Remove},      {-140, 36, DropAction::Remove},
    {-128, 36, DropAction::Remove},      {-95, 36, DropAction::Remove},
    {-92, 36, DropAction::Remove},       {-78, 36, DropAction::Remove},
    {-77, 36, DropAction::Remove},       {-76, 36, DropAction::Remove},
    {-72, 36, DropAction::Remove},       {-71, 36, DropAction::Remove},
    {-65, 36, DropAction::Remove},       {kDependencyChainKey, 36, DropAction::Dependencies},
};

const DroppedKey* FindDroppedKey(PropertyKey key) {
  for (const DroppedKey& dropped : kDroppedKeys) {
    if (dropped.key == key && InputVersion() < dropped.below) return &dropped;
  }
  return nullptr;
}

// The form FirstPropertyWhere takes as its predicate; the version test is inside the lookup, so a
// listed key that this file's version keeps is not reported.
bool IsDroppedKey(PropertyKey key) { return FindDroppedKey(key) != nullptr; }

// -- Conversions by key that are not a plain record.

void ConvertCaseFlagRecord(CellId object, BlockId record) {
  CopyRegisters registers;
  registers.object = object;
  if (!ConvertBlockRecord(record, kCaseFlagRecordLimit, kCaseFlagRecordLimit,
                          CaseFlagRecordSteps(), registers)) {
    return;
  }
  // A foreign file of version 33 or later can come this far too; its words need no more than the
  // re-encoding above.
  if (InputVersion() >= 33 || GetCellHighSubtype(object) >= kHighThirdWordOfOldCaseFlags) return;
  // Old case flags kept their state bits offset by 127 in the low byte.
  int32_t flags = kNoBlock;
  // Long 3 is the block id that follows the three counts.
  if (!ReadBlockLong(record, 3, &flags) || !HoldsBlock(flags)) return;
  for (int32_t i = 0; i < BlockWordCount(flags); ++i) {
    uint16_t v = 0;
    if (!ReadBlockWord(flags, i, &v)) break;
    // Adding 127 modulo 256 takes the offset out, and the mask stops the carry from reaching the
    // high byte: 0x0182 + 127 is 0x0201, whose low byte 0x01 joins the old high byte to give
    // 0x0101.
    const auto low = static_cast<uint16_t>((v + 127) & 0xFF);
    WriteBlockWord(flags, i, static_cast<int16_t>((v & 0xFF00) | low));
  }
}

void ConvertTextStyles(CellId object, BlockId record) {
  if (!HoldsBlock(record)) return;
  if (ForeignInput()) {
    CopyRegisters registers;
    registers.object = object;
    const int32_t size = BlockSize(record);
    // The records take 12 bytes each after a leading word of 2: a block of 38 bytes gives (38 - 2)
    // / 12 = 3.
    registers.values[0] = (size - 2) / 12;
    if (!RecodeBlock(record, size, TextStyleListSteps(), registers)) return;
  }
  if (InputVersion() < 42) {
    uint16_t first = 0;
    // The high byte moves down, so 0x0300 becomes 3. This works on the recoded word, so it has to
    // follow RecodeBlock, and it is skipped when that fails.
    if (ReadBlockWord(record, 0, &first)) WriteBlockWord(record, 0, first >> 8);
  }
}

void SwapListedWordBlocks(BlockId list) {
  const std::vector<int32_t> blocks = IdsInBlock(list);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    BlockId block = *it;
    if (block >= 0 && HoldsBlock(block)) ConvertOldBlock(&block, OldBlockForm::Words, true);
  }
}

// The three keys with a conversion of their own return from the switch even when their gate is
// closed, so they do not reach the table. For other keys, no copier or a closed gate leaves the
// value as it is.
void ConvertKeyedProperty(CellId object, PropertyKey key, int32_t value) {
  switch (key) {
    case kCaseFlagRecordKey:
      if (CopyGateOpen(CopyGate::BelowOrForeign, 33, 0)) ConvertCaseFlagRecord(object, value);
      return;
    case kTextStyleOverrideKey:
      if (CopyGateOpen(CopyGate::BelowOrForeign, 42, 0)) ConvertTextStyles(object, value);
      return;
    case -167:
      if (ForeignInput() && GetCellKind(object) == CellKind::KindCodedObject) {
        SwapListedWordBlocks(value);
      }
      return;
    default:
      break;
  }
  const KeyedRecordCopier* copier = FindKeyedRecordCopier(key);
  if (copier == nullptr || !CopyGateOpen(copier->gate, copier->version, 0)) return;
  CopyRegisters registers;
  registers.object = object;
  ConvertBlockRecord(value, copier->limit, copier->limit, copier->steps, registers);
}

// -- Analysis subkinds, after the result window's state block.

constexpr int32_t kAnalysisSubkindWord = 7;  // bytes 14-15 of the state block

// Turns the window's listed references into an id list under -99, with a link back from each
// object adopted. An object that already has kSlideKey is skipped, so one listed twice is added
// once. The references are unlinked last because the loop takes its ids from that list.
void AdoptUpdateHooks(CellId window) {
  for (int32_t listed : IdsInProperty(window, kFirstListKey)) {
    if (!IsObjectCell(listed) || HasProperty(listed, kSlideKey)) continue;
    AddIdToProperty(window, -99, listed);
    SetProperty(listed, kSlideKey, window);
  }
  DropRecordedDependencies(window);
  UnlinkListReferences(window, kFirstListKey);
}

// The argument under one key re-attached as the object's sub-object under another.
void ReattachUnder(CellId object, PropertyKey from, PropertyKey to) {
  int32_t argument = kNoCell;
  if (!GetProperty(object, from, &argument) || !IsObjectCell(argument)) return;
  // Unlinking may give up the last hold on the argument; this one keeps it alive until the new
  // attachment is made, and is then given back.
  RetainCell(argument);
  UnlinkReference(object, from);
  AttachSubObject(object, argument, to);
  ReleaseCell(argument);
}

void ReattachArgumentList(CellId object) {
  const std::vector<int32_t> arguments = IdsInProperty(object, kFirstListKey);
  // The list is unlinked as a whole, so all its objects are held beforehand. An id listed twice is
  // retained twice here and released twice below, which keeps the holds balanced.
  for (int32_t argument : arguments) RetainCellIfAny(IsObjectCell(argument) ? argument : kNoCell);
  UnlinkListReferences(object, kFirstListKey);
  for (int32_t argument : arguments) {
    if (!IsLiveCell(argument) || !IsObjectCell(argument)) continue;
    AppendSubObject(object, argument, kSubObjectListKey);
    ReleaseCell(argument);
  }
}

// A window object that older files kept for what is now a statement or a coded object: its
// state block goes, and the cell takes the kind and code, keeping its runtime attributes.
void TurnIntoCodedCell(CellId object, CellKind kind, uint16_t code) {
  FreeBlockProperty(object, kWindowStateKey);
  // Read before kind and code are overwritten, while the cell still has its old form, then stored
  // in the third word.
  const int32_t runtimeHead = GetRuntimeAttributeHead(object);
  SetCellKind(object, kind);
  SetCellFcdr(object, code);
  SetCellThird(object, runtimeHead);
}

constexpr int32_t kStatementCodeByte = 1;

void ConvertSlideObject(CellId object);

// Old action objects: their arguments re-attached by the statement's code, then a statement.
void ConvertActionWindow(CellId object) {
  const int32_t version = InputVersion();
  if (version >= 41) return;
  int16_t code = GetObjectCodeByteOf(object, kStatementCodeByte);
  // This code does not become a statement: its code bytes and the first word of its state block
  // are rewritten and it goes on through ConvertSlideObject, whose own limit of 38 is open for any
  // version below 37. The cell kind stays as it was.
  if (version < 37 && code == 4) {
    {
      CurrentObjectScope scope(object);
      SetObjectCodeByte(0, 12);
      SetObjectCodeByte(kStatementCodeByte, 0xFF);
    }
    int32_t state = kNoBlock;
    if (GetProperty(object, kWindowStateKey, &state)) WriteBlockWord(state, 0, 12);
    ConvertSlideObject(object);
    return;
  }
  // A file of version 40 skips the re-attaching but still gets its statement below.
  if (version < 40) {
    switch (code) {
      case 3:
        ReattachArgumentList(object);
        break;
      case 7:
        ReattachUnder(object, kSecondArgumentKey, -103);
        ReattachUnder(object, kThirdArgumentKey, -104);
        break;
      case 9:
        ReattachUnder(object, kSecondArgumentKey, -103);
        break;
      case 10:
      case 12:
        ReattachUnder(object, kFirstArgumentKey, kSubObjectArgumentKey);
        break;
      default:
        break;
    }
  }
  // The mask drops a sign extension: a code of -1 is stored as 255, not as 65535.
  TurnIntoCodedCell(object, CellKind::KindStatement, static_cast<uint16_t>(code & 0xFF));
}

// Old model windows kept below their model object (-160): the window becomes a coded object
// owned by it.
void ConvertModelWindow(CellId object) {
  constexpr PropertyKey kOldModelKey = -160;
  constexpr PropertyKey kModelWindowKey = -166;
  if (InputVersion() >= 41) return;
  int32_t model = kNoCell;
  if (!GetProperty(object, kOldModelKey, &model)) return;
  // The old key goes even when a test below fails; the object then stays a window. Otherwise it
  // must be free of its former holders before the model takes it as a sub-object.
  RemoveProperty(object, kOldModelKey);
  if (!IsObjectCell(model) || !UnlinkObjectFromHolders(object)) return;
  TurnIntoCodedCell(object, CellKind::KindCodedObject, 1);
  AttachSubObject(model, object, kModelWindowKey);
}

// Reads the subkind from the state block, so the block must already be re-encoded;
// ConvertWindowState calls this only after its copier has succeeded.
void ConvertAnalysisSubkind(CellId object) {
  int32_t state = kNoBlock;
  uint16_t subkind = 0;
  if (!GetProperty(object, kWindowStateKey, &state) ||
      !ReadBlockWord(state, kAnalysisSubkindWord, &subkind)) {
    return;
  }
  const int32_t version = InputVersion();
  // The version limits differ by case and stand here or in the function called: a file of version
  // 30 has subkind 3 converted, but 5 is left alone because its limit is 24.
  switch (subkind) {
    case 3:
    case 4:
      if (version >= 37) return;
      FreeBlockProperty(object, -132);
      if (subkind == 3) FreeBlockProperty(object, kAnalysisRecordKey);
      ReleaseCellProperty(object, -131);
      return;
    case 5:
      if (version >= 24) return;
      RemoveProperty(object, -32);
      RemoveProperty(object, -33);
      FreeBlockProperty(object, -38);
      return;
    case 7:
      if (version >= 24) return;
      RemoveProperty(object, kContainerKey);
      RemoveProperty(object, -31);
      ObjectMayBeUnheldHook().Tell(object);
      return;
    case 11:
      if (version >= 37) return;
      // The kind taken below is one of those WithoutStateCopier lists, so the object gives up its
      // state block.
      FreeBlockProperty(object, kWindowStateKey);
      SetProperty(object, -4, 2);
      SetCellSubtype(object, kSocketKind);
      return;
    case 12:
      ConvertSlideObject(object);
      return;
    case 19:
      ConvertActionWindow(object);
      return;
    case 20:
      ConvertModelWindow(object);
      return;
    default:
      return;
  }
}

void ConvertSlideObject(CellId object) {
  if (InputVersion() >= 38) return;
  FreeBlockProperty(object, -132);
  AdoptUpdateHooks(object);
}

void ReattachArgument(CellId object) {
  int32_t argument = kNoCell;
  if (!GetProperty(object, kFirstArgumentKey, &argument) || !IsObjectCell(argument)) return;
  RetainCell(argument);
  UnlinkReference(object, kFirstArgumentKey);
  AttachSubObject(object, argument, kSubObjectArgumentKey);
  ReleaseCell(argument);
}

// For these kinds only the argument is converted. They must be sorted out before
// FindWindowStateCopier, since a kind without a copier there counts as a bad window type and puts
// a question to the user.
bool WithoutStateCopier(uint16_t kind) {
  return kind == 12 || kind == 16 || kind == kSocketKind || kind == 33 || kind == 35;
}

}  // namespace

const ConversionState* CurrentConversion() { return module.running ? &module.state : nullptr; }
ConversionChoices GetConversionChoices() {
  const DocumentState& document = GetDocumentState();
  return {document.removeComputations, document.verify};
}

void SetConversionChoices(const ConversionChoices& choices) {
  DocumentState& document = MutableDocumentState();
  document.removeComputations = choices.removeComputations;
  document.verify = choices.verify;
}

void ResetConversionState() { module = ConversionModule{}; }

bool AcceptConversion() {
  if (!module.accepted) module.accepted = ConversionQuestion()();
  return module.accepted;
}

bool IsCurrentDatafile() {
  return InputVersion() == kCurrentDatafileVersion && !ForeignInput();
}

// Marks the document on every call but asks only once in a conversion. A no sets the abort flag,
// which the walk tests before its next object, so the work on the current one runs on to its end.
void AskContinueConversion(int16_t itemA, int16_t itemB, int32_t valueA, int32_t valueB) {
  auto line = [](int16_t item, int32_t value) {
    std::string text = ListStringText(kWindowErrorList, item);
    const size_t at = text.find("^0");
    // Only the first ^0 is filled in: "cell ^0" with the value 57 reads "cell 57".
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
  };
  // The object stays as it was read.
  MarkNotRepaired();
  if (module.state.asked) return;
  module.state.asked = true;
  const std::string question = line(itemA, valueA) + "\r" + line(itemB, valueB) + "\r" +
                               line(kCurrentCellItem, module.state.currentObject);
  if (!YesNoQuestion()(question)) module.state.abort = true;
}

void DropOldProperties(CellId object) {
  // Restarting at the head after each removal visits at most every entry once more.
  const size_t bound = PropertiesInChainOrder(object).size() + 1;
  for (size_t round = 0; round < bound; ++round) {
    PropertyKey key = 0;
    int32_t value = -1;
    if (!FirstPropertyWhere(object, IsDroppedKey, &key, &value)) return;
    // Cannot be nullptr: IsDroppedKey accepted the key through this same lookup.
    const DroppedKey* dropped = FindDroppedKey(key);
    switch (dropped->action) {
      case DropAction::ReleaseCell:
        // The property goes first, so the object no longer names the cell when the release may
        // free it.
        RemoveProperty(object, key);
        if (value >= 0 && IsLiveCell(value)) ReleaseCell(value);
        break;
      case DropAction::FreeBlock:
        FreeBlockIfAny(value);
        RemoveProperty(object, key);
        break;
      case DropAction::Remove:
        RemoveProperty(object, key);
        break;
      case DropAction::Dependencies:
        if (GetDocumentState().removeComputations) {
          RemoveProperty(object, key);
        } else {
          // Needs the key still in place, so it runs before the removal. When computations are
          // being removed, this step is left out.
          DropContextDependencies(object, key);
          RemoveProperty(object, key);
        }
        break;
    }
  }
}

void ConvertPropertiesByKey(CellId object) {
  for (const PropertyEntry& entry : PropertiesInChainOrder(object)) {
    ConvertKeyedProperty(object, entry.key, entry.value);
  }
}

void ConvertWindowState(CellId object) {
  const uint16_t kind = GetCellSubtype(object);
  if (kind == kDesktopKind || kind == kNoKind) return;
  if (WithoutStateCopier(kind)) {
    if (InputVersion() < 40) ReattachArgument(object);
    return;
  }
  const WindowStateCopier* copier = FindWindowStateCopier(kind);
  if (copier == nullptr) {
    AskContinueConversion(kWindowErrorItem, kBadWindowTypeItem, object, kind);
    return;
  }
  // A closed gate, like a missing state block, also skips the two steps by kind at the end.
  if (!CopyGateOpen(copier->gate, copier->version, 0)) return;
  int32_t state = kNoBlock;
  if (!GetProperty(object, kWindowStateKey, &state)) return;
  CopyRegisters registers;
  registers.object = object;
  const bool converted = ConvertBlockRecord(state, kWindowStateLimit, kWindowStateLimit,
                                            copier->steps, registers);
  if (kind == kVariableTableKind) ReleaseCellProperty(object, kStoredRelationKey);
  // After a failed conversion the subkind word cannot be relied on, so the subkind step waits for
  // success; the stored relation above is released either way.
  if (kind == kResultKind && converted) ConvertAnalysisSubkind(object);
}

void ConvertAnalysisSubkindForTest(CellId object) { ConvertAnalysisSubkind(object); }

// From version 39 on nothing is done. In older files the cell's code goes into the first word of
// the record under -84, if that has room for a word, and the argument turns from a counted
// reference into a plain value under kSmootherOwnerKey.
void ConvertSmoother(CellId object) {
  if (InputVersion() >= 39) return;
  int32_t argument = kNoCell;
  if (!GetProperty(object, kFirstArgumentKey, &argument)) return;
  int32_t record = kNoBlock;
  if (GetProperty(object, -84, &record) && HoldsBlock(record) && BlockSize(record) >= 2) {
    WriteBlockWord(record, 0, GetCellCode(object));
  }
  SetProperty(object, kSmootherOwnerKey, argument);
  UnlinkReference(object, kFirstArgumentKey);
}

bool ConvertAllObjects() {
  ClearDamageFlags();
  module.state = ConversionState{};
  module.running = true;
  // Taken once, so cells added beyond this count during the walk are not visited.
  const int32_t cells = GetCellSpaceState().cellCount;
  for (CellId id = 0; id < cells; ++id) {
    if (module.state.abort) break;
    if (PollUserCancel()) {
      module.state.abort = true;
      break;
    }
    if (!IsObjectCell(id)) continue;
    module.state.currentObject = id;
    // Saved for each object, so an id error is taken back at the object that caused it and the
    // walk goes on with the next.
    const ErrorState saved = GetErrorState();
    // 41 is the highest limit in kDroppedKeys, so later files have nothing to drop. Dropping comes
    // first, so that the conversions by key do not meet properties that are going anyway.
    if (InputVersion() < 41) DropOldProperties(id);
    ConvertPropertiesByKey(id);
    const CellKind kind = GetCellKind(id);
    if (kind == CellKind::KindIconObject) {
      ConvertWindowState(id);
    } else if (kind == CellKind::KindSmoother) {
      ConvertSmoother(id);
    }
    // A damaged chain or id of the file read is the file's damage, reported with the rest
    // once the open is done; what the object holds past it stays unconverted.
    if (TakeBackIdErrorsAsDamage(saved)) MarkNotRepaired();
  }
  // Reached after an abort as well, so the buffers are freed on both ways out.
  FreeCopierBuffers();
  // The hook is told only after a complete walk, and while the conversion still counts as running,
  // so CurrentConversion answers its listeners.
  if (!module.state.abort && InputVersion() < 36) DesktopFoldersOutdatedHook().Tell();
  module.running = false;
  // An aborted walk does not undo the objects already converted; it returns without marking the
  // document dirty.
  if (module.state.abort) return false;
  MarkDocumentDirty();
  return true;
}

}  // namespace korvel
