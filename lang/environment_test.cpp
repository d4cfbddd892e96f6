// The built-ins that read the environment: what they read holds within one turn of the main
// loop and is read afresh after task level 3; names of Library objects that would leave the
// Library folder answer missing and post nothing.

#include "lang/environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "lang/builtin_catalogue.h"
#include "os/headless/headless.h"
#include "platform/shell_state.h"
#include "store/document.h"
#include "store/environment_object.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::DerivedOf;
using fixtures::Evaluated;
using fixtures::TextConstant;

constexpr TaskLevel kEnvironmentLevel = 3;
constexpr int16_t kTimeSinceOpen = 263;
constexpr int16_t kGetNamedLib = 283;

class Environment : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    os::Headless().SetClockStep(0);
    MutableShellState().startTimeMs = 1000;
    os::Headless().SetClock(3500);
  }
};

TEST_F(Environment, TimeSinceOpenHoldsWithinATurnAndChangesAfterLevelThree) {
  const CellId d = DerivedOf(Call(kTimeSinceOpen, {}), "t");
  EXPECT_EQ(Evaluated(d), "n:2.5");
  EXPECT_TRUE(TaskIsPending(kEnvironmentLevel));
  os::Headless().AdvanceClock(1250);
  EXPECT_EQ(Evaluated(d), "n:2.5");
  EXPECT_EQ(GetEvaluationCounters().calls[kTimeSinceOpen], 1u);
  ASSERT_TRUE(RunTaskNow(kEnvironmentLevel));
  EXPECT_FALSE(TaskIsPending(kEnvironmentLevel));
  EXPECT_EQ(Evaluated(d), "n:3.75");
  EXPECT_EQ(GetEvaluationCounters().calls[kTimeSinceOpen], 2u);
}

TEST_F(Environment, ClosingTheDocumentTellsTheReadersOnceMoreAndReleasesTheObject) {
  const CellId d = DerivedOf(Call(kTimeSinceOpen, {}), "t");
  EXPECT_EQ(Evaluated(d), "n:2.5");
  CellId environment = kNoCell;
  ASSERT_TRUE(GetRoleObject(kEnvironmentRole, &environment));
  ASSERT_TRUE(HasProperty(d, kCachedDataKey));
  // What closing the document runs before the document's tables go.
  ReleaseEnvironmentObject();
  EXPECT_FALSE(GetRoleObject(kEnvironmentRole, &environment));
  EXPECT_FALSE(IsLiveCell(environment));
  EXPECT_FALSE(HasProperty(d, kCachedDataKey));
  // A new one is made on the next read.
  EXPECT_EQ(Evaluated(d), "n:2.5");
  EXPECT_TRUE(GetRoleObject(kEnvironmentRole, &environment));
  CloseDocument();
  EXPECT_FALSE(GetRoleObject(kEnvironmentRole, &environment));
}

TEST_F(Environment, LibraryNamesThatLeaveTheFolderAnswerMissingAndPostNothing) {
  ScratchFolderForTest program;
  const std::string outside = program.Make("secret.vsk", std::string("x"));
  program.Make("Library/Inside.vsk", std::string("t"));
  ASSERT_EQ(symlink(outside.c_str(), program.PathOf("Library/Link.vsk").c_str()), 0);
  os::Headless().SetProgramFolder(program.Path());
  const std::string refused[] = {"../x", "a/../../x", "/etc/x", std::string("In\0side", 7),
                                 "Link"};
  // The Library folder holds an object of each name, so a name that passed the test would be
  // found.
  const CellId library = NamedObjectForTest("Library", 11);
  SetRoleObject(kLibraryFolderRole, library);
  ASSERT_TRUE(AddIdToProperty(library, -6, NamedObjectForTest("Inside")));
  for (const std::string& name : refused) {
    ASSERT_TRUE(AddIdToProperty(library, -6, NamedObjectForTest(name)));
  }
  EXPECT_EQ(Evaluated(Call(kGetNamedLib, {TextConstant("Inside")})), "ro");
  for (const std::string& name : refused) {
    EXPECT_EQ(Evaluated(Call(kGetNamedLib, {TextConstant(name)})), "n:nan") << name;
    EXPECT_FALSE(ErrorPending()) << name;
  }
}

}  // namespace
}  // namespace korvel
