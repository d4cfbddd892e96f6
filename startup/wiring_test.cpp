#include "startup/wiring.h"

#include <gtest/gtest.h>

#include <set>

#include "startup/startup.h"
#include "store/object_creators.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// The rows of a table by kind that start-up fills, and the rows left to owners not built
// yet; every other row has no routine by design.
struct TableRows {
  std::set<int64_t> filled;
  std::set<int64_t> unbuilt;
};

template <typename Table>
void ExpectRows(const Table& table, const TableRows& rows, const char* name) {
  for (int64_t kind = 0; kind < static_cast<int64_t>(Table::kSize); ++kind) {
    EXPECT_EQ(table.Filled(kind), rows.filled.count(kind) == 1) << name << " row " << kind;
    if (rows.unbuilt.count(kind) == 1) {
      EXPECT_FALSE(table.Filled(kind)) << name << " row " << kind << " is an unbuilt kind's";
    }
  }
}

TEST(Wiring, EveryBuiltKindsCreatorIsFilled) {
  ResetAllModulesForTest();
  // 10 the desktop is made with the document; 17, 30 and 32 have no type code.
  ExpectRows(WindowKindCreators(),
             {{11, 13, 14, 15, 20, 21, 25, 28},
              {12, 16, 18, 19, 22, 23, 24, 26, 27, 29, 31, 33, 34, 35}},
             "creators");
  bool known = false;
  EXPECT_NE(AfterCreateStepOf(21, &known), nullptr);
  for (ObjectTypeCode code : {28, 269, 270, 271}) {
    EXPECT_EQ(AfterCreateStepOf(code, &known), nullptr) << code;
    EXPECT_TRUE(known) << code;
  }
}

TEST(Wiring, AfterShutDownNoTableOrHookReachesAModule) {
  ResetAllModulesForTest();
  ASSERT_TRUE(StartUp());
  ShutDown();
  for (int64_t kind = 0; kind < static_cast<int64_t>(WindowKindCreatorTable::kSize); ++kind) {
    EXPECT_FALSE(WindowKindCreators().Filled(kind)) << kind;
  }
  bool known = false;
  EXPECT_EQ(AfterCreateStepOf(21, &known), nullptr);
  ResetAllModulesForTest();
}

}  // namespace
}  // namespace korvel
