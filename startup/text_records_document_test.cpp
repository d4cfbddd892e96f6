// A text record cached for a window of a document is dropped when the document goes or
// another is opened: the cache never names an object of a document that is not there.

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "store/document.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/document_for_test.h"

namespace korvel {
namespace {

class TextRecordsDocument : public DocumentTestBase {
 protected:
  // The desktop object's record, cached as the front text.
  static MemHandle CacheRecordOfDesktop() {
    CellId desktop = kNoCell;
    EXPECT_TRUE(GetRoleObject(kRootFolderRole, &desktop));
    const MemHandle record =
        NewTextRecord(TextLayoutRect{4, 4, 1024, 96}, PixelRect{0, 0, 50, 100});
    EXPECT_NE(record, kNoMemHandle);
    EXPECT_TRUE(
        SetRuntimeAttribute(desktop, kEditableTextAttribute, static_cast<int32_t>(record)));
    MutableTextEngineState().frontTextOwner = desktop;
    MutableTextEngineState().frontTextRecord = record;
    return record;
  }
};

TEST_F(TextRecordsDocument, ClosingOrOpeningADocumentDropsTheCachedRecord) {
  ASSERT_TRUE(NewDocument());
  MemHandle record = CacheRecordOfDesktop();
  CloseDocument();
  EXPECT_EQ(GetTextEngineState().frontTextOwner, -1);
  EXPECT_EQ(GetTextEngineState().frontTextRecord, kNoMemHandle);
  FreeTextRecord(record);

  ASSERT_TRUE(NewDocument());
  record = CacheRecordOfDesktop();
  MarkDocumentDirty();
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("texts.kvl"))) << GetErrorState().errorCode;
  EXPECT_EQ(GetTextEngineState().frontTextOwner, -1);
  EXPECT_EQ(GetTextEngineState().frontTextRecord, kNoMemHandle);
  FreeTextRecord(record);
}

}  // namespace
}  // namespace korvel
