// Socket chains, the default relation rule of calls, and what the values read of names and
// constants.

#include "store/socket_chains.h"

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "lang/arithmetic.h"
#include "lang/call_relations.h"
#include "lang/value_readers.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using SocketChains = ObjectStoreTest;

TEST_F(SocketChains, AChainEndsAtTheFirstObjectThatIsNoSocket) {
  const CellId v = NamedObjectForTest("v");
  const CellId inner = NamedObjectForTest("inner", kSocketWindowKind);
  const CellId outer = NamedObjectForTest("outer", kSocketWindowKind);
  CellId content = kNoCell;
  EXPECT_FALSE(SocketContent(v, &content));
  ASSERT_TRUE(SocketContent(inner, &content));
  EXPECT_EQ(content, kNoCell);  // empty
  ASSERT_TRUE(SetFirstArgument(inner, v));
  ASSERT_TRUE(SetFirstArgument(outer, inner));
  const CellId reader = ObjectCellForTest();
  CellId final = kNoCell;
  {
    // The follow runs in an evaluation context opened for reader, since the test then looks for
    // one name link on each socket passed.
    EvaluationContextScope context(reader, kDataContextKey);
    ASSERT_TRUE(FollowLinkObjects(outer, &final));
  }
  EXPECT_EQ(final, v);
  // A name dependency on each socket, none on the end.
  EXPECT_EQ(IdsOfChainForTest(outer, kNameLinkKey).size(), 1u);
  EXPECT_EQ(IdsOfChainForTest(inner, kNameLinkKey).size(), 1u);
  EXPECT_TRUE(IdsOfChainForTest(v, kNameLinkKey).empty());
  // An object that is no socket is its own end: the first pass stores it and returns true without
  // recording anything.
  ASSERT_TRUE(FollowLinkObjects(v, &final));
  EXPECT_EQ(final, v);
  // kNoCell is negative, so the follow answers false before it asks for any content.
  EXPECT_FALSE(FollowLinkObjects(kNoCell, &final));
  // With inner empty, outer still leads to inner, but the next content is kNoCell and the pass
  // after that fails.
  ASSERT_TRUE(UnlinkReference(inner, kFirstArgumentKey));
  EXPECT_FALSE(FollowLinkObjects(outer, &final));
  // A socket holding itself ends at the bound as an empty one.
  ASSERT_TRUE(SetFirstArgument(inner, inner));
  // Here outer leads to inner and inner leads to inner again, so only the limit on passes ends the
  // loop.
  EXPECT_FALSE(FollowLinkObjects(outer, &final));
}

// The relation sits on variable, which the call reaches only through the socket in its first list.
// The other argument is a constant alias that is given no relation, so the expected answer is the
// single relation found behind the socket.
TEST_F(SocketChains, ACallsDefaultRelationIsTheOneItsArgumentsShare) {
  CellId five = kNoCell;
  ASSERT_TRUE(NewRelationCell(5, &five));
  const CellId variable = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(variable, kCachedRelationKey, five));
  const CellId socket = NamedObjectForTest("s", kSocketWindowKind);
  ASSERT_TRUE(SetFirstArgument(socket, variable));
  CellId single = kNoCell;
  const double x = 1.0;
  ASSERT_TRUE(NewNumberCell(&x, &single));
  CellId constant = kNoCell;
  ASSERT_TRUE(NewAliasCell(single, &constant));
  ReleaseCell(single);
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(40, &call));
  ASSERT_TRUE(SetFirstArgument(call, constant));
  ASSERT_TRUE(AppendToFirstList(call, socket));
  ClearResultSlot();
  RelationOfCall(call);
  EXPECT_EQ(GetResultSlot(), five);
  ReleaseCell(five);
  // The slot is cleared again so that the relation from the first call cannot still be there when
  // the bare call is checked.
  ClearResultSlot();
  // No argument at all: no relation.
  CellId bare = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(40, &bare));
  RelationOfCall(bare);
  EXPECT_EQ(GetResultSlot(), kNoCell);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(SocketChains, AnObjectReferenceReadsAsTheObjectsName) {
  const CellId age = NamedObjectForTest("Age");
  CellId reference = kNoCell;
  ASSERT_TRUE(NewRefObjCell(age, &reference));
  CountedString text;
  ASSERT_TRUE(ValueToText(reference, &text));
  EXPECT_EQ(fixtures::TextOf(text), "RefObj(Age)");
  ReleaseCell(reference);
}

// Adding and subtracting one use the document's shared 1.0.
TEST_F(SocketChains, OneBasedTwinsUseTheSharedOne) {
  CellId one = kNoCell;
  ASSERT_TRUE(GetConstantCell(kConstantOne, &one));
  // The count is taken after the shared constant is fetched, so a cell made for that constant
  // belongs to the baseline.
  const int32_t cells = static_cast<int32_t>(LiveCells().size());
  const CellId two = NumberCellForTest(2.0);
  CellId result = kNoCell;
  ASSERT_TRUE(AddOneToValue(two, &result));
  EXPECT_EQ(GetCellNumber(result), 3.0);
  ReleaseCell(result);
  ASSERT_TRUE(SubtractOneFromValue(two, &result));
  EXPECT_EQ(GetCellNumber(result), 1.0);
  ReleaseCell(result);
  ReleaseCell(two);
  // With both results and two released, an equal count shows that neither operation left a cell
  // behind, and the count of 1 below shows that neither kept a reference to the shared constant.
  EXPECT_EQ(static_cast<int32_t>(LiveCells().size()), cells);
  EXPECT_EQ(GetCellRefCount(one), 1);
}

}  // namespace
}  // namespace korvel
