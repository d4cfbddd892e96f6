/*
 * Makes the objects that whole-program layout tests start from, and runs their steps. The makers
 * hand back an empty id when something could not be made, leaving it to the caller to test.
 * RunLayoutSteps reads the list of failures only after the run, so it sees what the steps added on
 * the way.
 */
#include "testing/layout_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/layout_records.h"
#include "desktop/variable_relations.h"
#include "platform/pictures.h"
#include "platform/window_records.h"
#include "store/object_types.h"
#include "store/text_vectors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {

CellId ThreeCaseVariableForTest(const char* name) {
  const CellId relation = RelationObjectForTest(3);
  const std::string items = "123";
  TextVector text;
  CellId made = kNoCell;
  // Ends are running totals into the characters, so each item here is one character long.
  const std::vector<int32_t> ends = {1, 2, 3};
  if (!NewTextVectorFromParts(std::vector<uint8_t>(items.begin(), items.end()), ends, &text) ||
      !MakeVariableFromText(relation, text, fixtures::Counted(name), &made)) {
    return kNoCell;
  }
  return made;
}

BlockId SolidPictureForTest(int32_t width, int32_t height, uint32_t colour) {
  // One entry per pixel: 4 by 3 makes 12 of the same colour.
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
  BlockId picture = kNoBlock;
  BitmapToPicture(ImageView{width, height, pixels, {}}, &picture);
  return picture;
}

CellId NewQueuedLayoutForTest() {
  CellId layout = kNoCell;
  if (!NewObjectOfType(kLayoutTypeCode, &layout)) return kNoCell;
  PlaceAndQueueNewObject(layout);
  return layout;
}

bool WindowOriginForTest(CellId object, int32_t* h, int32_t* v) {
  WindowRecordId record = kNoWindowRecord;
  const bool read = GetObjectWindowRecord(object, &record);
  // The record decides whether h and v are written, not the result of the read, since a read can
  // succeed and find no window.
  if (record != kNoWindowRecord) {
    *h = WindowRecordOf(record)->rect.left;
    *v = WindowRecordOf(record)->rect.top;
  }
  return read;
}

void RunLayoutSteps(std::span<const ScenarioStep> steps, const std::vector<std::string>& failures) {
  RunProgramScenario(800, 600, steps, steps.size());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace korvel
