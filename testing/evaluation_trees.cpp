/*
 * Builds formula trees and variables in the object store for evaluation tests, then reads results
 * back as vectors or text. Every builder wraps its store calls in EXPECT_TRUE, so a failed step is
 * reported while the test runs on, possibly with kNoCell as the id. Constants go into calls, calls
 * into a derived variable, and the resulting cell into the readers. Evaluated and RelationText
 * read the global error state after the work and clear it, so one failure does not leak into the
 * next check.
 */
#include "testing/evaluation_trees.h"

#include <gtest/gtest.h>

#include <span>

#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "platform/event_queue.h"
#include "store/cell_constructors.h"
#include "store/expression_nodes.h"
#include "store/link_table.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel::fixtures {

CellId RelationOf(int32_t cases) {
  CellId relation = kNoCell;
  EXPECT_TRUE(NewRelationCell(cases, &relation));
  return relation;
}

CellId VariableOf(std::string_view name, CellId value, CellId relation) {
  const CellId variable = NamedObjectForTest(name, 25);
  EXPECT_TRUE(AddProperty(variable, kCachedDataKey, value));
  EXPECT_TRUE(AddProperty(variable, kCachedRelationKey, relation));
  return variable;
}

CellId NumberVariable(std::string_view name, const std::vector<double>& values) {
  return VariableOf(name, NumbersOf(values), RelationOf(static_cast<int32_t>(values.size())));
}

// The two OwnedValues live until the return, so the block is read before either is let go. The
// block's element count need not equal the number of cases: the resize cuts a longer block to the
// count, or pads a shorter one with zeros.
std::vector<double> NumbersOfObject(CellId object) {
  OwnedValue value;
  OwnedValue numbers;
  if (!ValueOfCell(object, value.out())) return {};
  BlockId block = kNoBlock;
  int32_t count = 0;
  EXPECT_TRUE(NumberVectorParts(value.id(), numbers.out(), &block, &count));
  std::vector<double> read = ReadBlock<double>(block);
  read.resize(static_cast<size_t>(count));
  return read;
}

CellId NumberConstant(double x) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewNumberConstantNode(&x, &node));
  return node;
}

CellId TextConstant(const std::string& text) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewStringConstantNode(Counted(text), &node));
  return node;
}

// Argument i goes under keys[i], so two arguments leave the third key absent, and arguments past
// the third are ignored.
CellId Call(int16_t function, const std::vector<CellId>& arguments) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewFunctionCallCell(static_cast<uint16_t>(function), &node));
  const PropertyKey keys[] = {kFirstArgumentKey, kSecondArgumentKey, kThirdArgumentKey};
  for (size_t i = 0; i < arguments.size() && i < 3; ++i) {
    EXPECT_TRUE(LinkReference(node, arguments[i], keys[i]));
  }
  return node;
}

CellId ListCall(int16_t function, const std::vector<CellId>& arguments) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewFunctionCallCell(static_cast<uint16_t>(function), &node));
  for (const CellId argument : arguments) EXPECT_TRUE(AppendToFirstList(node, argument));
  return node;
}

CellId DerivedOf(CellId tree, std::string_view name) {
  CellId derived = kNoCell;
  EXPECT_TRUE(MakeDerivedVariable(tree, Counted(std::string(name)), &derived));
  return derived;
}

// A pending error wins over the returned flag, even when ValueOfCell succeeded. The code is copied
// before ClearError wipes it. Start with no error pending, because nothing here clears an older
// one first.
std::string Evaluated(CellId cell) {
  OwnedValue value;
  const bool ok = ValueOfCell(cell, value.out());
  if (ErrorPending()) {
    const std::string code = std::to_string(GetErrorState().errorCode);
    ClearError();
    return code;
  }
  return ok ? DescribeValue(value.id()) : "false";
}

std::string RelationText(CellId object) {
  OwnedValue relation;
  const bool ok = RelationOfObject(object, relation.out());
  if (ErrorPending()) {
    const std::string code = std::to_string(GetErrorState().errorCode);
    ClearError();
    return code;
  }
  return ok ? DescribeValue(relation.id()) : "none";
}

std::vector<std::pair<CellId, PropertyKey>> RecordedLinks(CellId object, PropertyKey contextKey) {
  std::vector<std::pair<CellId, PropertyKey>> links;
  for (const int32_t index : IdsOfChainForTest(object, contextKey)) {
    DependencyLink link;
    // A link that cannot be read is left out, so the result can be shorter than the chain.
    if (ReadLink(index, &link)) links.emplace_back(link.target, link.linkKey);
  }
  return links;
}

// Copies the ids out of the span, so later changes to the list leave the result alone.
std::vector<CellId> PendingUpdateList() {
  const std::span<const int32_t> ids = PendingUpdateIds();
  return std::vector<CellId>(ids.begin(), ids.end());
}

}  // namespace korvel::fixtures
