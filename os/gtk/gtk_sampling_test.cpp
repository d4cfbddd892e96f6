// Manip > Sample on the screen: typing into "Start at Case:" switches the dialog to the
// systematic sample with its fields at 1 and 2, and three samples are drawn.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "desktop/sample_command.h"
#include "foundation/scratch_file.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "platform/window_manager.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"

namespace korvel::os {
namespace {

using Shown = ScreenScript::Shown;

// Runs the sampling command on a new document while a script plays the user in its modal dialog.
// SetUp builds what the command needs, from the window manager to the scratch file and the
// document, and TearDown closes the document before the scratch file. The static helpers read the
// widgets of the innermost open dialog, so they are meant for use inside script steps. The test
// then looks up the object the command made and checks its members.
class GtkSampling : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
    ASSERT_TRUE(NewDocument());
    script_ = std::make_unique<ScreenScript>(x());
  }
  void TearDown() override {
    script_.reset();
    CloseDocument();
    CloseScratchFile();
    ProgramOnGtkTest::TearDown();
  }
  // The cast holds because these tests run on the GTK backend. The result is null when no dialog
  // is open.
  static GtkWidget* Item(int16_t item) {
    GtkTemplateDialog* dialog = static_cast<GtkBackend&>(CurrentBackend()).InnermostDialog();
    return dialog != nullptr ? dialog->ItemWidget(item) : nullptr;
  }
  static std::string EntryText(int16_t item) {
    GtkWidget* entry = Item(item);
    return entry != nullptr && GTK_IS_ENTRY(entry) ? gtk_entry_get_text(GTK_ENTRY(entry)) : "";
  }
  // Unlike EntryText this does not test the widget, so the dialog must be open and the item a
  // toggle or radio button.
  static bool Active(int16_t item) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Item(item))) == TRUE;
  }

  std::unique_ptr<ScreenScript> script_;
};

TEST_F(GtkSampling, TypingAStartCaseSwitchesToSystematicAndThreeSamplesAreDrawn) {
  const CellId source = fixtures::NewRelationForTest("r", 6);
  // Each value equals its case number, so the sampled values show directly which cases were taken.
  const CellId x = fixtures::NumberMemberForTest(source, "x", {1, 2, 3, 4, 5, 6});
  SelectIconAsY(x);
  std::vector<std::string> switched;
  bool systematicOn = false;
  script_->When("Sampling",
                [this](const Shown& shown) {
                  // The click gives the field the focus, so that the key goes there.
                  script_->Click(Item(7));
                  script_->Type(shown, "5");
                })
      .When("Sampling",
            [&, this](const Shown& shown) {
              // Read in a second step, once the typed key has had its effect. The 5 is expected to
              // be gone: the switch to the systematic sample fills the fields with 1 and 2.
              switched = {EntryText(5), EntryText(7), EntryText(8)};
              systematicOn = Active(4) && !Active(3);
              Surface picture;
              script_->Picture(shown, &picture);
              WriteScreenshot(picture, "dialog_160_sampling.png");
              // Control-A selects the number already in the field, so the 3 replaces it instead of
              // being added to it.
              script_->Click(Item(9));
              script_->TapWith(shown, GDK_KEY_Control_L, GDK_KEY_a);
              script_->Type(shown, "3");
              script_->Tap(shown, GDK_KEY_Return);
            });
  // Blocks until the dialog closes, which is why both steps were queued beforehand.
  SampleSelectedVariables();
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(switched, (std::vector<std::string>{"", "1", "2"}));
  EXPECT_TRUE(systematicOn);
  CellId sampled = kNoCell;
  // The command returns no id, so the new object is found by name among all cells; with several of
  // that name the last would be taken.
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (IsObjectCell(id) && NameOfObjectForTest(id) == "Periodic Samples") sampled = id;
  }
  ASSERT_NE(sampled, kNoCell);
  // Each of the three samples adds a pair, the values and the indices they came from.
  EXPECT_EQ(fixtures::MemberNamesForTest(sampled),
            (std::vector<std::string>{"x.1", "Sample Indices.1", "x.2", "Sample Indices.2",
                                      "x.3", "Sample Indices.3"}));
  for (const char* name : {"x.1", "x.2", "x.3"}) {
    // Starting at 1 and stepping by 2 takes cases 1, 3 and 5; the next, 7, is past the six cases.
    // No chance is involved, so the three samples are equal.
    EXPECT_EQ(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sampled, name)),
              (std::vector<double>{1, 3, 5}));
  }
}

}  // namespace
}  // namespace korvel::os
