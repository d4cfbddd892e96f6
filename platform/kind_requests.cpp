/*
 * Answers the store's questions about a few window kinds: a title, the object's data or its
 * relation. The answering routines take no arguments; they read the question from
 * CurrentRequestMode and, where they need it, the object from CurrentSlotObject, so both must be
 * set before the call. Titles leave through the name-returning calls, data and relations through
 * the shared result slot. A mode without a branch touches neither.
 */
#include "platform/kind_requests.h"

#include <cstring>

#include "foundation/string_lists.h"
#include "lang/derived_variables.h"
#include "platform/text_drawing.h"
#include "store/argument_relations.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/property_keys.h"
#include "store/slot_lists.h"
#include "store/window_kinds.h"

namespace korvel {

namespace {

constexpr int16_t kWindowTitlesList = 90;
constexpr int16_t kLinkTitleItem = 12;
constexpr int16_t kNoteTitleItem = 13;
constexpr int16_t kPictureTitleItem = 71;
constexpr int16_t kEllipsisList = 59;
constexpr int16_t kEllipsisItem = 3;

void ReturnLiteralName(const char* literal) {
  CountedString name;
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(literal), std::strlen(literal)),
                   &name);
  ReturnNameText(name);
}

void AnswerSingleCaseRelation() { SetResultSlot(RetainSingleCaseRelation()); }

// The data of a note or scratch pad: its window's text.
void AnswerTextWindowData() { FormulaTextData(CurrentSlotObject()); }

}  // namespace

void FittedObjectName(CellId object, int32_t width, CountedString* out) {
  GetDisplayName(object, out);
  FitTextToWidth(out, width);
}

bool SideBySideTitle(CellId object, CountedString* out) {
  // Clearing first means the false return below leaves no old text in the caller's buffer.
  ClearCountedString(out);
  const int32_t count = IdCountInProperty(object, kFirstListKey);
  CellId first = kNoCell;
  if (count < 1 || !GetListElement(object, &first, 0, kFirstListKey)) return false;
  FittedObjectName(first, kSideBySideNameWidth, out);
  CellId last = kNoCell;
  // Three names a, b and c read index 2 and give a…c, skipping b, while a lone name is not
  // repeated. If the last element cannot be read, the first name alone still counts as a title.
  if (count > 1 && GetListElement(object, &last, count - 1, kFirstListKey)) {
    CountedString part;
    CopyListString(&part, kEllipsisList, kEllipsisItem);
    // The ellipsis must be appended now, because part is reused for the last name.
    AppendCountedString(out, part);
    FittedObjectName(last, kSideBySideNameWidth, &part);
    AppendCountedString(out, part);
  }
  return true;
}

void AnswerCorkboardRequest() {
  if (CurrentRequestMode() == RequestMode::Name) ReturnLiteralName("Corkboard");
}

void AnswerNoteRequest() {
  switch (CurrentRequestMode()) {
    case RequestMode::Name: ReturnListName(kWindowTitlesList, kNoteTitleItem); break;
    case RequestMode::Data: AnswerTextWindowData(); break;
    case RequestMode::Relation: AnswerSingleCaseRelation(); break;
    default: break;
  }
}

void AnswerLinkRequest() {
  if (CurrentRequestMode() == RequestMode::Name) {
    ReturnListName(kWindowTitlesList, kLinkTitleItem);
  }
}

void AnswerSideBySideRequest() {
  const CellId object = CurrentSlotObject();
  switch (CurrentRequestMode()) {
    case RequestMode::Name: {
      CountedString title;
      if (SideBySideTitle(object, &title)) ReturnNameText(title);
      break;
    }
    case RequestMode::Relation: RelationOfArguments(object); break;
    default: break;
  }
}

void AnswerScratchPadRequest() {
  switch (CurrentRequestMode()) {
    case RequestMode::Data: AnswerTextWindowData(); break;
    case RequestMode::Relation: AnswerSingleCaseRelation(); break;
    default: break;
  }
}

void AnswerPictureRequest() {
  if (CurrentRequestMode() == RequestMode::Name) {
    ReturnListName(kWindowTitlesList, kPictureTitleItem);
  }
}

// A value cell read from a damaged block is kept only when it names a live cell.
void AnswerSliderRequest() {
  const CellId object = CurrentSlotObject();
  switch (CurrentRequestMode()) {
    case RequestMode::Data: {
      uint8_t bytes[4] = {};
      // The four bytes start at 16, so a block shorter than 20 bytes gives no answer and the slot
      // stays unchanged.
      if (!ReadWindowStateField(object, kSliderValueCellOffset, bytes, 4)) break;
      int32_t value = 0;
      std::memcpy(&value, bytes, sizeof value);
      // Negative ids are turned away before CheckCell is asked. The cell is retained on its way
      // into the slot, so the receiver gets a reference to release.
      if (value >= 0 && CheckCell(value)) SetResultSlot(RetainCellId(value));
      break;
    }
    case RequestMode::Relation: AnswerSingleCaseRelation(); break;
    default: break;
  }
}

}  // namespace korvel
