// Korvel started on a text file: a new document, the file imported by the user's choice in
// the "Import or Paste Variables:" dialog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/id_lists.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

TEST(TextImportRun, KorvelOnACsvFileImportsItIntoANewDocument) {
  // Clears module state that an earlier test in the same process may have left.
  ResetAllModulesForTest();
  ScratchFolderForTest documents;
  // The quotes keep the comma of "c,d" inside one field, so both data rows have two fields like
  // the heading row.
  const std::string path = documents.Make("data.csv", "height,name\n1.5,ab\n-2,\"c,d\"\n");
  // Scripted before the run, because the dialog comes up while the program is starting on the
  // path.
  os::Headless().Dialogs().Script(kImportVariablesTemplate, {os::DialogAction::Click(1)});
  std::vector<std::string> relations;
  std::vector<std::string> names;
  const ScenarioStep nothing[] = {[] {}};
  RunProgramScenario(640, 480, nothing, 1, {path}, [&] {
    EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
    CellId root = kNoCell;
    // A failed ASSERT leaves only this lambda; the lists then stay empty and the comparisons at
    // the end fail too.
    ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
    for (int32_t relation : IdsInProperty(root, -75)) {
      relations.push_back(NameOfObjectForTest(relation));
      for (CellId member : RelationMembers(relation)) names.push_back(NameOfObjectForTest(member));
    }
  });
  // The names were copied out as strings, so they outlive the document this reset clears.
  ResetAllModulesForTest();
  EXPECT_EQ(relations, std::vector<std::string>{"data.csv"});
  EXPECT_EQ(names, (std::vector<std::string>{"height", "name"}));
}

}  // namespace
}  // namespace korvel
