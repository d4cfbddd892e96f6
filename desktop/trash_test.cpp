#include "desktop/trash.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "startup/task_table.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

class OrphanCheck : public ObjectStoreTest {
 protected:
  static CellId Node() {
    CellId node = kNoCell;
    EXPECT_TRUE(NewFunctionCallCell(40, &node));
    return node;
  }
  static int32_t Queued() { return GetTrashState().queueCount; }
  // An icon uses the object: without a trash the icon stays, and so does the object.
  static void UseFromAnIcon(CellId object) {
    CellId icon = kNoCell;
    ASSERT_TRUE(NewIconObjectCell(25, &icon));
    RemoveFromDiscardQueue(icon);
    ASSERT_TRUE(AddIdToProperty(object, kUsersListKey, icon));
  }
};

TEST_F(OrphanCheck, NewNodesAreQueuedOnceAndMarked) {
  const CellId node = Node();
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(GetPropertyOr(node, kDiscardMarkKey, 0), -1);
  EXPECT_TRUE(TaskIsPending(1));
  QueueObjectForDiscard(node);
  EXPECT_EQ(Queued(), 1);
  // Objects of kinds 13, 49 and 70 are not queued when made; conversions queue.
  CellId object = kNoCell;
  CellId relation = kNoCell;
  CellId smoother = kNoCell;
  ASSERT_TRUE(NewObjectCell(&object));
  ASSERT_TRUE(NewRelationCell(2, &relation));
  ASSERT_TRUE(NewSmootherCell(257, &smoother));
  EXPECT_EQ(Queued(), 1);
  ASSERT_TRUE(MakeCodedObject(object, 9));
  EXPECT_EQ(Queued(), 2);
  EXPECT_FALSE(MakeStatementObject(relation, 1));
}

TEST_F(OrphanCheck, TaskLevelOneDiscardsOrphansAndClearsItself) {
  EXPECT_EQ(TaskForLevel(1), ProcessDiscardQueue);
  const CellId node = Node();
  CellId constant = kNoCell;
  CellId alias = kNoCell;
  const double value = 1.5;
  ASSERT_TRUE(NewNumberCell(&value, &constant));
  ASSERT_TRUE(NewAliasCell(constant, &alias));
  ReleaseCell(constant);
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_FALSE(TaskIsPending(1));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(IsLiveCell(node));
  EXPECT_FALSE(IsLiveCell(alias));
  EXPECT_FALSE(IsLiveCell(constant));
  EXPECT_EQ(FreePropertyEntryCount(), GetPropertyTableState().allocprop);
  EXPECT_FALSE(ErrorPending());
}

// A slider value cell, a value slot block and a smoother record go with the object.
TEST_F(OrphanCheck, TheDiscardReleasesWhatTheObjectHolds) {
  const CellId node = Node();
  CellId slider = kNoCell;
  ASSERT_TRUE(NewIntegerCell(3, &slider));
  ASSERT_TRUE(AddProperty(node, -131, slider));
  BlockId slots = kNoBlock;
  ASSERT_TRUE(NewBlock(16, &slots));
  ASSERT_TRUE(AddProperty(node, -157, slots));
  BlockId record = kNoBlock;
  ASSERT_TRUE(NewBlock(20, &record));
  CellId smoothed = kNoCell;
  ASSERT_TRUE(NewIntegerCell(4, &smoothed));
  for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(WriteBlockLong(record, i, -1));
  ASSERT_TRUE(WriteBlockLong(record, 1, smoothed));
  ASSERT_TRUE(AddProperty(node, -82, record));
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_FALSE(IsLiveCell(node));
  EXPECT_FALSE(IsLiveCell(slider));
  EXPECT_FALSE(IsLiveCell(smoothed));
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(BlockSize(slots), 0);
  EXPECT_EQ(BlockSize(record), 0);
  ClearError();
  EXPECT_EQ(LiveCells(), (std::vector<CellId>{0, 1}));
}

// An object that something uses, or that owns a sub-object that stays, stays: it leaves the
// queue and loses its mark, to be checked when next queued.
TEST_F(OrphanCheck, AnObjectInUseStaysAndLeavesTheQueue) {
  for (int key : {-39, -101, -105}) {
    const CellId node = Node();
    if (key == -39) {
      UseFromAnIcon(node);
    } else {
      // Without a trash an icon stays, and so does what owns it.
      CellId icon = kNoCell;
      ASSERT_TRUE(NewIconObjectCell(25, &icon));
      RemoveFromDiscardQueue(icon);
      if (key == -101) {
        ASSERT_TRUE(AddProperty(node, -101, icon));
      } else {
        ASSERT_TRUE(AddIdToProperty(node, -105, icon));
      }
    }
    EXPECT_TRUE(RunTaskNow(1));
    EXPECT_TRUE(IsLiveCell(node)) << key;
    EXPECT_FALSE(HasProperty(node, kDiscardMarkKey)) << key;
    EXPECT_TRUE(HasProperty(node, static_cast<PropertyKey>(key))) << key;
    EXPECT_EQ(Queued(), 0) << key;
    EXPECT_FALSE(TaskIsPending(1));
  }
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// An orphan that a folder still lists leaves the folder and goes, its window state block
// with it.
TEST_F(OrphanCheck, AnOrphanLeavesItsFolderAndItsStateBlockGoes) {
  const CellId folder = ObjectCellForTest();
  const CellId node = Node();
  ASSERT_TRUE(AddIdToProperty(folder, kFolderContentsKey, node));
  ASSERT_TRUE(AddProperty(node, kShownInFolderKey, folder));
  BlockId state = kNoBlock;
  ASSERT_TRUE(NewBlock(10, &state));
  ASSERT_TRUE(WriteBlockWord(state, 0, 11));
  ASSERT_TRUE(AddProperty(node, kWindowStateKey, state));
  EXPECT_TRUE(DiscardObject(node, false));
  EXPECT_FALSE(IsLiveCell(node));
  EXPECT_TRUE(IdsInProperty(folder, kFolderContentsKey).empty());
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_EQ(BlockSize(state), 0);  // a freed block's id is refused
  ClearError();
}

TEST_F(OrphanCheck, IconsStatementsAndSmoothersStayWithoutATrash) {
  CellId icon = kNoCell;
  CellId statement = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(25, &icon));
  ASSERT_TRUE(NewStatementCell(4, &statement));
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_TRUE(IsLiveCell(icon));
  EXPECT_TRUE(IsLiveCell(statement));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(IsDiscardable(icon));
}

TEST_F(OrphanCheck, AnIconInUseIsReportedOnlyWhenAsked) {
  CellId icon = kNoCell;
  ASSERT_TRUE(NewIconObjectCell(25, &icon));
  ASSERT_TRUE(AddRuntimeAttribute(icon, kOpenWindowAttribute, 1));
  EXPECT_FALSE(CanDiscard(icon, false));
  EXPECT_FALSE(ErrorPending());
  EXPECT_FALSE(CanDiscard(-1, false));
  EXPECT_EQ(GetErrorState().errorCode, kBadIdError);
}

// The check stops for a more urgent level when an object stays, and goes on later: here a
// message arrives while the check polls.
TEST_F(OrphanCheck, AMessageThatArrivesInterruptsTheCheck) {
  std::vector<CellId> kept;
  for (int i = 0; i < 7; ++i) {
    kept.push_back(Node());
    UseFromAnIcon(kept.back());
  }
  os::Headless().SetClockStep(16);
  os::Headless().PostEvent(os::Event{});
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_TRUE(TaskIsPending(22));
  EXPECT_TRUE(TaskIsPending(1));
  EXPECT_GT(Queued(), 0);
  EXPECT_LT(Queued(), 7);
  ClearTask(22);
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(TaskIsPending(1));
  for (CellId node : kept) EXPECT_TRUE(IsLiveCell(node));
}

// A queued id whose object went without leaving the queue is dropped without a report.
TEST_F(OrphanCheck, AStaleIdInTheQueueIsDropped) {
  const CellId node = Node();
  SetCellKind(node, KindInteger);  // freed below as a plain value, past the queue
  ReleaseCell(node);
  ASSERT_EQ(Queued(), 1);
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(OrphanCheck, AQueueThatCannotGrowLeavesTheObjectUnmarked) {
  std::vector<CellId> nodes;
  for (int i = 0; i < 20; ++i) nodes.push_back(Node());
  FailNextAllocations(1);
  CellId node = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(2, &node));
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_FALSE(HasProperty(node, kDiscardMarkKey));
  EXPECT_EQ(Queued(), 20);
}

// The current window's cached state is written back before anything is discarded, so no
// cache is left naming an object whose id the discard may hand out again.
TEST_F(OrphanCheck, TheWindowCachesAreFlushedBeforeADiscard) {
  const CellId window = WindowObjectForTest(23, 64);
  EnterWindowPort(window);
  GetCurrentWindowState()[5] = 7;
  Node();
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_EQ(GetCurrentWindowStateRecord().cacheOwner, kNoCell);
  EXPECT_EQ(StoredStateByteForTest(window, 5), 7);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// The links an orphan recorded go with it, and what depended on it is told: its
// dependent's data handler runs, which drops the dependent's own links.
TEST_F(OrphanCheck, AnOrphanWithRecordedLinksGoesAndTellsItsDependents) {
  const CellId node = Node();
  CellId target = kNoCell;
  CellId dependent = kNoCell;
  ASSERT_TRUE(NewObjectCell(&target));
  ASSERT_TRUE(NewObjectCell(&dependent));
  ASSERT_NE(AddDependencyLink(node, target, kDataContextKey, kValueLinkKey), kNoLink);
  ASSERT_NE(AddDependencyLink(node, target, kRelationContextKey, kRelationLinkKey), kNoLink);
  ASSERT_NE(AddDependencyLink(dependent, node, kDataContextKey, kValueLinkKey), kNoLink);
  const uint64_t handlers = GetDependencyLinkState().handlerRuns;
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_FALSE(IsLiveCell(node));
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(HasProperty(target, kValueLinkKey));
  EXPECT_FALSE(HasProperty(target, kRelationLinkKey));
  EXPECT_FALSE(HasProperty(dependent, kDataContextKey));
  EXPECT_EQ(GetDependencyLinkState().handlerRuns, handlers + 1);
  EXPECT_FALSE(ErrorPending());
}

// Before a whole-document pass the orphan check runs to its end: what stays in use leaves
// the queue, whatever level is pending.
TEST_F(OrphanCheck, RunningTheQueueEmptiesIt) {
  const CellId orphan = Node();
  const CellId used = Node();
  UseFromAnIcon(used);
  PostTask(20);
  RunDiscardQueue();
  EXPECT_FALSE(IsLiveCell(orphan));
  EXPECT_TRUE(IsLiveCell(used));
  EXPECT_FALSE(HasProperty(used, kDiscardMarkKey));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(TaskIsPending(1));
  ClearTask(20);
}


// Users go before the object they use, the last first; a user whose own discard is under
// way only leaves the list, and a user that stays keeps the object. Owned objects go first
// too.
TEST_F(OrphanCheck, UsersAndOwnedObjectsGoFirstAndAUserThatStaysKeepsTheObject) {
  // A chain of orphan nodes, each using the next, and a cycle of users from a damaged file.
  const CellId used = Node();
  const CellId user = Node();
  const CellId userOfUser = Node();
  ASSERT_TRUE(LinkReference(user, used, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(userOfUser, user, kFirstArgumentKey));
  ASSERT_TRUE(AddIdToProperty(userOfUser, kUsersListKey, used));
  CellId owned = kNoCell;
  ASSERT_TRUE(NewObjectCell(&owned));
  ASSERT_TRUE(AddProperty(used, -101, owned));
  EXPECT_TRUE(DiscardObject(used, false));
  for (CellId cell : {used, user, userOfUser, owned}) EXPECT_FALSE(IsObjectCell(cell));
  EXPECT_FALSE(ErrorPending());

  const CellId kept = Node();
  const CellId orphanUser = Node();
  ASSERT_TRUE(LinkReference(orphanUser, kept, kFirstArgumentKey));
  UseFromAnIcon(kept);
  EXPECT_FALSE(DiscardObject(kept, false));
  EXPECT_TRUE(IsObjectCell(kept));
  EXPECT_EQ(IdCountInProperty(kept, kUsersListKey), 2);
  EXPECT_TRUE(GetTrashState().discardStack.empty());
}

// A formula node dropped by its last user goes at task level 1: it leaves the users lists
// of the two objects it referred to, and they are queued in turn; plain objects that
// nothing else holds go too, icons stay without a trash.
TEST_F(OrphanCheck, ADroppedNodeOverTwoObjectsLeavesTheirUsersLists) {
  const CellId x = NamedObjectForTest("x");
  const CellId y = NamedObjectForTest("y");
  const CellId plain = ObjectCellForTest();
  ASSERT_TRUE(RunTaskNow(1));  // the icons were queued when made
  CellId node = kNoCell;
  ASSERT_TRUE(NewNodeWithTwoArguments(40, x, y, &node));
  ASSERT_TRUE(LinkReference(node, plain, -150));
  ASSERT_EQ(Queued(), 1);
  ASSERT_TRUE(DiscardObject(node, false));
  EXPECT_FALSE(IsLiveCell(node));
  for (CellId target : {x, y, plain}) {
    EXPECT_FALSE(HasProperty(target, kUsersListKey)) << target;
    EXPECT_TRUE(HasProperty(target, kDiscardMarkKey)) << target;
  }
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_TRUE(IsLiveCell(x));
  EXPECT_TRUE(IsLiveCell(y));
  EXPECT_FALSE(IsLiveCell(plain));
  EXPECT_EQ(Queued(), 0);
  EXPECT_FALSE(ErrorPending());
}

// The discard frees the object's name record, clears its roles and unlinks its reference
// lists; what the lists named goes to the orphan check.
TEST_F(OrphanCheck, TheDiscardFreesTheNameRolesAndReferenceLists) {
  CellId node = Node();
  int32_t record = -1;
  ASSERT_TRUE(AllocateNameRecord(&record));
  ASSERT_TRUE(AddProperty(node, kNameRecordKey, record));
  ASSERT_TRUE(SetPoolString(record, fixtures::Counted("f")));
  SetRoleObject(kSyntaxErrorRole, node);
  SetRoleObject(kSelectorRole, node);
  const CellId member = NamedObjectForTest("m");
  ASSERT_TRUE(AppendToFirstList(node, member));
  ASSERT_TRUE(AppendReference(node, member, -155));
  const int32_t head = GetNameTableState().freeHead;
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_FALSE(IsLiveCell(node));
  EXPECT_EQ(GetNameTableState().freeHead, record);
  EXPECT_EQ(NameRecords()[static_cast<size_t>(record)].link, head);
  EXPECT_FALSE(IsRoleSet(kSyntaxErrorRole));
  EXPECT_FALSE(IsRoleSet(kSelectorRole));
  EXPECT_FALSE(HasProperty(member, kUsersListKey));
  EXPECT_TRUE(IsLiveCell(member));
  EXPECT_FALSE(ErrorPending());
}

// With a trash, an icon whose holders reach neither the trash nor the desktop is an orphan
// and goes; one on the desktop stays, and so does one in the trash until it is emptied.
TEST_F(OrphanCheck, WithATrashOrphanIconsGo) {
  const CellId root = NamedObjectForTest("desktop", 10);
  const CellId trash = NamedObjectForTest("Trash", 11);
  SetRoleObject(kRootFolderRole, root);
  SetRoleObject(kTrashRole, trash);
  ASSERT_TRUE(AddProperty(trash, kShownInFolderKey, root));
  const CellId filed = NamedObjectForTest("filed");
  ASSERT_TRUE(AddProperty(filed, kShownInFolderKey, root));
  const CellId trashed = NamedObjectForTest("trashed");
  ASSERT_TRUE(AddProperty(trashed, kShownInFolderKey, trash));
  const CellId orphan = NamedObjectForTest("orphan");
  EXPECT_TRUE(IsDiscardable(orphan));
  EXPECT_FALSE(IsDiscardable(filed));
  EXPECT_FALSE(IsDiscardable(trashed));
  EXPECT_FALSE(IsDiscardable(trash));
  EXPECT_TRUE(RunTaskNow(1));
  EXPECT_FALSE(IsLiveCell(orphan));
  for (CellId kept : {root, trash, filed, trashed}) EXPECT_TRUE(IsLiveCell(kept)) << kept;
  EXPECT_FALSE(ErrorPending());
}
}  // namespace
}  // namespace korvel
