// Default names made unique among a folder's contents by a number.

#include "lang/default_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

// Opens a document for the tests, since without one the contents are not searched.
class UniqueDefaultNames : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    SetDocumentOpen(true);
    folder_ = NamedObjectForTest("folder", 11);
  }
  void TearDown() override {
    SetDocumentOpen(false);
    ObjectStoreTest::TearDown();
  }
  void Hold(std::string_view name) {
    // Files a new object of that name in the folder; its creation alone would not make it a
    // content.
    ASSERT_TRUE(AddIdToProperty(folder_, kFolderContentsKey, NamedObjectForTest(name)));
  }
  std::string NameFrom(int32_t counter) {
    CountedString name;
    MakeUniqueDefaultName(folder_, Counted("Empty Folder"), &counter, &name);
    // The raised counter is kept so that tests can check it beside the name.
    counter_ = counter;
    return TextOf(name);
  }

  CellId folder_ = kNoCell;
  int32_t counter_ = 0;
};

// Names are compared upper-cased; only the folder's own contents count.
TEST_F(UniqueDefaultNames, TheFirstNameNoContentHas) {
  struct Case {
    std::vector<std::string_view> contents;
    int32_t counter;
    std::string name;
    int32_t counterAfter;
  };
  // The search stops at the first gap: with the base, 1 and 3 taken it gives 2. It also starts
  // from the given counter: 4 is raised to 5, which is taken, and then to 6.
  const Case cases[] = {
      {{}, -1, "Empty Folder", 0},
      {{"empty folder"}, -1, "Empty Folder1", 1},
      {{"EMPTY FOLDER", "Empty Folder1", "empty folder3"}, -1, "Empty Folder2", 2},
      {{"Empty Folder", "Empty Folder1", "Empty Folder2"}, -1, "Empty Folder3", 3},
      {{"Empty Folder5"}, 4, "Empty Folder6", 6},
      {{"Empty Folder"}, 0, "Empty Folder1", 1},
      {{"Empty Folders"}, -1, "Empty Folder", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is shared by the cases, so the contents of the one before are dropped first.
    RemoveProperty(folder_, kFolderContentsKey);
    for (std::string_view name : c.contents) Hold(name);
    EXPECT_EQ(NameFrom(c.counter), c.name);
    EXPECT_EQ(counter_, c.counterAfter);
  }
}

TEST_F(UniqueDefaultNames, AnObjectOutsideTheFolderDoesNotCount) {
  NamedObjectForTest("Empty Folder");
  EXPECT_EQ(NameFrom(-1), "Empty Folder");
}

TEST_F(UniqueDefaultNames, WithNoDocumentOpenTheCounterIsRaisedOnce) {
  Hold("Empty Folder3");
  SetDocumentOpen(false);
  // The counter goes from 2 to 3 and the name is given back although the folder holds it.
  EXPECT_EQ(NameFrom(2), "Empty Folder3");
  EXPECT_EQ(counter_, 3);
}

}  // namespace
}  // namespace korvel
