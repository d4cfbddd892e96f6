#pragma once
// One of the program's dialogs as a GTK dialog, built from its template: the items on a grid
// of equal cells (static text, edit, button, check box, radio button, drop-down list, group
// frame), modal and transient for its owner. The user's actions reach the program as item
// hits: a click of a button or check box, a radio button turned on, an edit's change, a
// drop-down choice. An edit's change reaches it once the key that made it has been handled,
// so typing over a selection is one hit. Return presses the default button, where the focus
// starts (a push button with the focus presses itself), Escape and the close box the cancel
// button. Changes the program makes through the
// item operations send nothing: every signal they raise is ignored while they run.

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "os/dialog.h"

namespace korvel::os {

class GtkTemplateDialog {
 public:
  // The dialog stands at the owner's top left until the program moves it.
  GtkTemplateDialog(DialogHandle handle, const DialogTemplate& dialogTemplate,
                    DialogClient& client, GtkWindow* owner, const WindowRect& ownerRect);
  ~GtkTemplateDialog();
  GtkTemplateDialog(const GtkTemplateDialog&) = delete;
  GtkTemplateDialog& operator=(const GtkTemplateDialog&) = delete;

  DialogHandle Handle() const { return handle_; }
  const DialogTemplate& Template() const { return template_; }
  GtkWidget* Window() const { return window_; }

  // The opening call, then the dialog on the screen until End; answers End's code.
  int32_t Run();
  void End(int32_t code);

  bool SetText(int16_t item, const std::string& text);
  std::optional<std::string> Text(int16_t item);
  bool SetChecked(int16_t item, bool checked);
  bool Show(int16_t item, bool shown);
  bool Enable(int16_t item, bool enabled);
  bool Focus(int16_t item, bool selectAll);
  bool AddEntry(int16_t item, const std::string& text);
  bool SetSelection(int16_t item, int32_t index);
  std::optional<int32_t> Selection(int16_t item);
  bool Rect(WindowRect* rect);
  bool Move(int32_t left, int32_t top);

  // For the tests: the widget of an item, nullptr when the template has none.
  GtkWidget* ItemWidget(int16_t item);

 private:
  struct Item {
    const DialogItemTemplate* itemTemplate = nullptr;
    GtkWidget* widget = nullptr;
    GtkWidget* label = nullptr;  // the frame's label
    std::string text;            // as the program last set it
    int entries = 0;             // drop-down lists
  };

  void Build(GtkWindow* owner);
  GtkWidget* HiddenRadio(int16_t group);
  GtkWidget* MakeWidget(Item& item);
  void ConnectHits(Item& item);
  Item* Find(int16_t id, std::initializer_list<DialogItemKind> kinds = {});
  void Hit(int16_t item);
  bool Usable(int16_t item);
  void NaturalSize(int32_t* width, int32_t* height);

  static void OnClicked(GtkButton* button, gpointer self);
  static void OnToggled(GtkToggleButton* button, gpointer self);
  static void OnChanged(GtkWidget* widget, gpointer self);
  static gboolean DeliverEdits(gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnDestroy(GtkWidget*, gpointer self);

  DialogHandle handle_;
  const DialogTemplate& template_;
  DialogClient& client_;
  GtkWidget* window_ = nullptr;
  std::map<int16_t, Item> items_;
  // Each radio group's hidden member, turned on while none of the others is.
  std::map<int16_t, GtkWidget*> radioNone_;
  std::vector<GtkWidget*> hiddenRadios_;
  int quiet_ = 0;
  // Edits changed by the key being handled, whose hits follow it.
  std::vector<int16_t> pendingEdits_;
  guint editSource_ = 0;
  bool ended_ = false;
  int32_t code_ = 0;
  // Where the program put the dialog before it showed, and the size it had then.
  int32_t left_ = 0;
  int32_t top_ = 0;
  int32_t placedWidth_ = 0;
  int32_t placedHeight_ = 0;
};

}  // namespace korvel::os
