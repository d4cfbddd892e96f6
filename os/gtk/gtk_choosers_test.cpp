// The Open and Save choosers on the screen: what they list, a typed path, cancelling and
// replacing a file that exists.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

using Shown = ScreenScript::Shown;

// Walks the widget tree depth first. The list of children belongs to the caller and is freed here;
// the widgets in it stay the container's.
void CollectTreeViews(GtkWidget* widget, std::vector<GtkTreeView*>* views) {
  if (GTK_IS_TREE_VIEW(widget)) views->push_back(GTK_TREE_VIEW(widget));
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* at = children; at != nullptr; at = at->next) {
      CollectTreeViews(GTK_WIDGET(at->data), views);
    }
    g_list_free(children);
  }
}

// Every text the chooser's lists hold, whatever their columns: the file names among them.
std::vector<std::string> ListedTexts(GtkWindow* chooser) {
  std::vector<GtkTreeView*> views;
  CollectTreeViews(GTK_WIDGET(chooser), &views);
  std::vector<std::string> texts;
  for (GtkTreeView* view : views) {
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    // A tree view can exist before a model is set on it, and then has no rows to read.
    if (model == nullptr) continue;
    const gint columns = gtk_tree_model_get_n_columns(model);
    GtkTreeIter row;
    // Steps through the top-level rows only; gtk_tree_model_iter_next does not go down into
    // children.
    for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more;
         more = gtk_tree_model_iter_next(model, &row)) {
      for (gint column = 0; column < columns; ++column) {
        // The read below stores into a gchar pointer, which fits string columns alone.
        if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING) continue;
        gchar* text = nullptr;
        // The model hands out a copy of the string, or null for an unset cell; g_free accepts
        // both.
        gtk_tree_model_get(model, &row, column, &text, -1);
        if (text != nullptr) texts.emplace_back(text);
        g_free(text);
      }
    }
  }
  return texts;
}

// A whole cell must equal the name, case included: "A.KVL" is not found by asking for "a.kvl".
bool Lists(GtkWindow* chooser, const std::string& name) {
  std::vector<std::string> texts = ListedTexts(chooser);
  return std::find(texts.begin(), texts.end(), name) != texts.end();
}

// The tests choose index 1, whose patterns take in A.KVL and c.Opl only if case is ignored, and
// leave out b.txt.
const std::vector<FileFilter> kFilters = {
    {"All", "*.*"}, {"Datafile", "*.kvl;*.opl"}, {"Text", "*.txt"}};

// A chooser blocks its caller in a loop of its own, so each test first queues script steps and
// then calls the dialog; the steps run from inside that call.
class GtkChoosers : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    // Returning from the base SetUp does not stop this one, so a skip or fatal failure there is
    // checked by hand. TearDown still runs, which is why it tests both previousFolder_ and script_
    // before using them.
    if (IsSkipped() || HasFatalFailure()) return;
    OpenWindow(50, 50, 900, 700);
    script_ = std::make_unique<ScreenScript>(x());
    folder_.Make("A.KVL", "");
    folder_.Make("b.txt", "");
    folder_.Make("c.Opl", "");
    // Given a null buffer, getcwd allocates one of the needed size, which is freed below once
    // copied.
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    previousFolder_ = here;
    free(here);
    // The program's own folder is another: a chooser starts where it is asked to.
    ASSERT_EQ(chdir(elsewhere_.Path().c_str()), 0);
  }
  // The working folder is restored before the scratch folders, which are members, are destroyed.
  // The script was built on x() after the base SetUp, so it goes before the base TearDown.
  void TearDown() override {
    if (!previousFolder_.empty()) {
      EXPECT_EQ(chdir(previousFolder_.c_str()), 0);
    }
    if (script_) {
      EXPECT_FALSE(script_->TimedOut());
    }
    script_.reset();
    GtkBackendTest::TearDown();
  }

  ScreenScript& Script() { return *script_; }
  ScratchFolderForTest& Folder() { return folder_; }

  // A chooser with its title whose list holds the name: the folder has been read.
  void WhenListing(const std::string& title, const std::string& name,
                   ScreenScript::Action action) {
    // The title and name are captured by value because the condition is evaluated after this
    // method has returned.
    Script().WhenWindow(
        [title, name](GtkWindow* window) {
          const gchar* shown = gtk_window_get_title(window);
          return shown != nullptr && title == shown && Lists(window, name);
        },
        std::move(action));
  }

  OpenFileRequest Request() const {
    OpenFileRequest request;
    request.filters = kFilters;
    request.selectedFilter = 1;
    request.folder = folder_.Path();
    return request;
  }
  // The title stays empty, so the chooser is called "Save As" unless a test sets one.
  SaveFileRequest Save() const {
    SaveFileRequest save;
    save.filters = kFilters;
    save.folder = folder_.Path();
    return save;
  }

 private:
  std::unique_ptr<ScreenScript> script_;
  ScratchFolderForTest folder_;
  ScratchFolderForTest elsewhere_;
  std::string previousFolder_;
};

TEST_F(GtkChoosers, TheOpenChooserListsDatafilesInAnyCaseAndTakesATypedPath) {
  // Both flags start at the opposite of what is expected, so the test fails if the action never
  // runs.
  bool listsText = true;
  bool listsOpal = false;
  const std::string path = Folder().PathOf("A.KVL");
  WhenListing("Open", "A.KVL", [&](const Shown& shown) {
    listsText = Lists(shown.window, "b.txt");
    listsOpal = Lists(shown.window, "c.Opl");
    Surface picture;
    Script().Picture(shown, &picture);
    WriteScreenshot(picture, "chooser_open.png");
    // Control+L opens GTK's location entry, where the full path is typed and Return accepts it.
    // The action captures locals by reference, which stay alive because the dialog call below
    // blocks.
    Script().TapWith(shown, GDK_KEY_Control_L, GDK_KEY_l);
    Script().Type(shown, path);
    Script().Tap(shown, GDK_KEY_Return);
  });
  std::optional<std::string> chosen = RunOpenFileDialog(Request());
  EXPECT_EQ(chosen, std::optional<std::string>(path));
  EXPECT_EQ(CommonDialogError(), 0u);
  EXPECT_FALSE(listsText);
  EXPECT_TRUE(listsOpal);
}

// Covers two ways out, Escape and the window's close box. Neither gives the accept response, so
// both must end in nullopt with the error at 0.
TEST_F(GtkChoosers, CancellingAChooserAnswersNothingWithError0) {
  WhenListing("Open", "A.KVL", [this](const Shown& shown) { Script().Tap(shown, GDK_KEY_Escape); });
  EXPECT_EQ(RunOpenFileDialog(Request()), std::nullopt);
  EXPECT_EQ(CommonDialogError(), 0u);
  SaveFileRequest save = Save();
  save.title = "Export Table";
  WhenListing("Export Table", "A.KVL", [this](const Shown& shown) { Script().CloseBox(shown); });
  EXPECT_EQ(RunSaveFileDialog(save), std::nullopt);
  EXPECT_EQ(CommonDialogError(), 0u);
}

TEST_F(GtkChoosers, TheSaveChooserSuggestsANameAndAsksBeforeReplacingAFile) {
  SaveFileRequest save = Save();
  save.selectedFilter = 1;
  save.suggestedName = "new.kvl";
  // No new.kvl exists in the folder, so Return accepts at once and no question appears.
  WhenListing("Save As", "A.KVL", [this](const Shown& shown) {
    Surface picture;
    Script().Picture(shown, &picture);
    WriteScreenshot(picture, "chooser_save.png");
    Script().Tap(shown, GDK_KEY_Return);
  });
  EXPECT_EQ(RunSaveFileDialog(save), std::optional<std::string>(Folder().PathOf("new.kvl")));

  // The question of replacing: No keeps the chooser open, Yes answers the path.
  save.suggestedName = "A.KVL";
  // GTK puts its replace question in a message dialog, which the chooser itself is not.
  auto question = [](GtkWindow* window) { return GTK_IS_MESSAGE_DIALOG(window) == TRUE; };
  WhenListing("Save As", "A.KVL",
              [this](const Shown& shown) { Script().Tap(shown, GDK_KEY_Return); });
  // The four steps queued here all belong to the one RunSaveFileDialog call below: Return, Escape
  // on the question, Return again, then the replace button.
  Script().WhenWindow(question, [this](const Shown& shown) {
    Surface picture;
    Script().Picture(shown, &picture);
    WriteScreenshot(picture, "chooser_replace.png");
    Script().Tap(shown, GDK_KEY_Escape);
  });
  WhenListing("Save As", "A.KVL",
              [this](const Shown& shown) { Script().Tap(shown, GDK_KEY_Return); });
  Script().WhenWindow(question, [this](const Shown& shown) {
    // The button is found by its response, so the test does not depend on its translated label.
    GtkWidget* replace = gtk_dialog_get_widget_for_response(GTK_DIALOG(shown.window),
                                                            GTK_RESPONSE_ACCEPT);
    ASSERT_NE(replace, nullptr);
    Script().Click(replace);
  });
  EXPECT_EQ(RunSaveFileDialog(save), std::optional<std::string>(Folder().PathOf("A.KVL")));
  // The path alone would not show that the question was asked twice; having no step left over
  // does.
  EXPECT_TRUE(Script().Finished());
}

// A chooser remembers its size from one run to the next, also a size larger than the screen:
// it opens no larger than the work area, and inside it.
TEST_F(GtkChoosers, AChooserKeptLargerThanTheScreenFitsItsWorkArea) {
  // g_settings_new aborts the process when a schema is missing, so it is looked up first and the
  // test skipped without it.
  GSettingsSchema* schema = g_settings_schema_source_lookup(
      g_settings_schema_source_get_default(), "org.gtk.Settings.FileChooser", TRUE);
  if (schema == nullptr) GTEST_SKIP() << "GTK's chooser settings are not installed";
  g_settings_schema_unref(schema);
  GSettings* settings = g_settings_new("org.gtk.Settings.FileChooser");
  g_settings_set(settings, "window-size", "(ii)", 2400, 1700);
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
  // A width still at 0 means the first call filled in nothing, so monitor 0 supplies the work
  // area.
  if (area.width == 0) {
    gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
  }
  int left = -1;
  int top = -1;
  int width = 0;
  int height = 0;
  // The place and size have to be read while the chooser is open, since its window is gone once
  // the call returns.
  WhenListing("Open", "A.KVL", [&](const Shown& shown) {
    x().WindowOrigin(shown.xid, &left, &top);
    x().WindowSize(shown.xid, &width, &height);
    Script().Tap(shown, GDK_KEY_Escape);
  });
  EXPECT_EQ(RunOpenFileDialog(Request()), std::nullopt);
  // Clears the stored size, including one the chooser may have saved on closing, so later choosers
  // do not start from it.
  g_settings_reset(settings, "window-size");
  g_object_unref(settings);
  // The starting width of 0 would pass the upper limits below, so this shows that a window was
  // really measured.
  EXPECT_GT(width, 0);
  EXPECT_LE(width, area.width);
  EXPECT_LE(height, area.height);
  EXPECT_GE(left, area.x);
  EXPECT_GE(top, area.y);
  // With a work area 1280 wide starting at 0, a chooser at 100 may be at most 1180 wide.
  EXPECT_LE(left + width, area.x + area.width);
  EXPECT_LE(top + height, area.y + area.height);
}

}  // namespace
}  // namespace korvel::os
