/*
 * Turns a dialog template into a GTK window, runs it in a loop of its own and passes the user's
 * actions to the client as item hits. Build makes the widgets and stores on each its item's id;
 * the signal handlers read the id back and call Hit, which drops the call while quiet_ is above
 * zero or once the dialog has ended. The program's item operations look their item up with Find
 * and raise quiet_ while they touch the widget, so their own signals stop at that gate. Run makes
 * the client's opening call first, then shows the window and iterates the main context until End
 * sets ended_.
 */
#include "os/gtk/gtk_template_dialog.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cerrno>

#include "os/gtk/gtk_text.h"
#include "os/gtk/gtk_window_fit.h"
#include "os/gtk/gtk_window_rect.h"
#include "os/menu.h"

namespace korvel::os {

namespace {

// The grid: each cell at least this size, the cells this far apart, inside this border.
constexpr int kCellWidth = 96;
constexpr int kCellHeight = 28;
constexpr int kColumnSpacing = 10;
constexpr int kRowSpacing = 6;
constexpr int kBorder = 14;
// What items inside a group frame keep from its lines.
constexpr int kFrameInset = 10;
// Texts wrap at about this many characters per cell.
constexpr int kCharactersPerCell = 13;
// An edit holds no more than the program's longest text.
constexpr int kMaxEditCharacters = 255;

// The id lies on the widget as a pointer-sized integer. OnKeyPress also uses its presence to tell
// the template's own buttons from others, so an id of 0, stored as a null pointer, reads like no
// id.
constexpr const char* kItemKey = "korvel-item";

int16_t ItemOf(gpointer widget) {
  return static_cast<int16_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kItemKey)));
}

// Template texts mark their letter as menus do, as in "&Cancel"; the menu splitter gives the form
// that GTK's mnemonic calls take. The text is made valid UTF-8 before it is split.
std::string Mnemonic(const std::string& text) {
  return SplitMenuText(ValidUtf8(text)).mnemonicLabel;
}

// Ends are exclusive and a shared edge counts as inside. For a frame at row 1 with a span of 4,
// ending at 5, an item at row 4 is inside with a span of 1 (4 + 1 = 5) and outside with a span of
// 2.
bool Inside(const DialogItemTemplate& item, const DialogItemTemplate& frame) {
  return item.row >= frame.row && item.column >= frame.column &&
         item.row + item.rowSpan <= frame.row + frame.rowSpan &&
         item.column + item.columnSpan <= frame.column + frame.columnSpan;
}

}  // namespace

// The template and the client are kept by reference, and each Item points into the template, so
// both must outlive the dialog. The position is set before Build, which moves the window there.
GtkTemplateDialog::GtkTemplateDialog(DialogHandle handle, const DialogTemplate& dialogTemplate,
                                     DialogClient& client, GtkWindow* owner,
                                     const WindowRect& ownerRect)
    : handle_(handle), template_(dialogTemplate), client_(client) {
  left_ = ownerRect.left;
  top_ = ownerRect.top;
  Build(owner);
}

GtkTemplateDialog::~GtkTemplateDialog() {
  // The waiting idle call holds a bare pointer to this object, so it must not outlive it.
  if (editSource_ != 0) g_source_remove(editSource_);
  if (window_ != nullptr) {
    // The handlers come off before the window is destroyed; otherwise gtk_widget_destroy would
    // call OnDestroy on an object half torn down. When the window went earlier with its owner,
    // window_ is already null and this part is skipped.
    g_signal_handlers_disconnect_by_data(window_, this);
    for (auto& [id, item] : items_) g_signal_handlers_disconnect_by_data(item.widget, this);
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    gtk_widget_destroy(window_);
  }
  // The hidden radio buttons sit in no container, so the window's destruction does not reach them.
  // The reference taken in HiddenRadio is given back here.
  for (GtkWidget* none : hiddenRadios_) {
    gtk_widget_destroy(none);
    g_object_unref(none);
  }
}

// Leaves the window unshown: Run shows it after the opening call, so that the client can fill the
// items first.
void GtkTemplateDialog::Build(GtkWindow* owner) {
  window_ = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, ValidUtf8(template_.title).c_str());
  gtk_window_set_modal(window, TRUE);
  MakeFixedSizeDialog(window);
  if (owner != nullptr) {
    gtk_window_set_transient_for(window, owner);
    // This is how the window can vanish while Run is still looping: GTK destroys it with the
    // owner, and OnDestroy then ends the dialog.
    gtk_window_set_destroy_with_parent(window, TRUE);
  }
  KeepInsideWorkArea(window, owner);
  // The template's buttons are items of the grid; GTK's own button row stays empty.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_hide(gtk_dialog_get_action_area(GTK_DIALOG(window_)));
  G_GNUC_END_IGNORE_DEPRECATIONS

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_homogeneous(GTK_GRID(grid), TRUE);
  gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
  gtk_grid_set_row_spacing(GTK_GRID(grid), kRowSpacing);
  gtk_grid_set_column_spacing(GTK_GRID(grid), kColumnSpacing);
  gtk_container_set_border_width(GTK_CONTAINER(grid), kBorder);
  // At least one cell each way, or the sums below would go negative: no columns would give 0 * 96
  // - 10 = -10.
  int columns = std::max<int>(template_.columns, 1);
  int rows = std::max<int>(template_.rows, 1);
  // Spacing lies between cells only: 4 columns by 3 rows ask for 4 * 96 + 3 * 10 = 414 by 3 * 28 +
  // 2 * 6 = 96. The request is a minimum, so long texts can still make the grid larger.
  gtk_widget_set_size_request(grid, columns * kCellWidth + (columns - 1) * kColumnSpacing,
                              rows * kCellHeight + (rows - 1) * kRowSpacing);

  for (const DialogItemTemplate& itemTemplate : template_.items) {
    // Ids are the keys of items_, so of two items with one id the first wins and the later gets no
    // widget.
    if (items_.contains(itemTemplate.id)) continue;
    // The reference stays good while further items are added, since a std::map does not move its
    // elements.
    Item& item = items_[itemTemplate.id];
    item.itemTemplate = &itemTemplate;
    item.text = itemTemplate.text;
    item.widget = MakeWidget(item);
    g_object_set_data(G_OBJECT(item.widget), kItemKey, GINT_TO_POINTER(itemTemplate.id));
    if (itemTemplate.kind != DialogItemKind::GroupFrame) {
      for (const DialogItemTemplate& frame : template_.items) {
        if (frame.kind != DialogItemKind::GroupFrame || !Inside(itemTemplate, frame)) continue;
        // Frame and items share grid cells, so an item at the frame's edge would lie on its line.
        // In a frame of columns 0 to 3, an item at column 0 gets the start margin, and one at
        // column 2 with a span of 2 gets the end margin, as 2 + 2 = 0 + 4.
        if (itemTemplate.column == frame.column) gtk_widget_set_margin_start(item.widget, kFrameInset);
        if (itemTemplate.column + itemTemplate.columnSpan == frame.column + frame.columnSpan) {
          gtk_widget_set_margin_end(item.widget, kFrameInset);
        }
        if (itemTemplate.row + itemTemplate.rowSpan == frame.row + frame.rowSpan) {
          gtk_widget_set_margin_bottom(item.widget, kFrameInset / 2);
        }
      }
    }
    // GTK's grid takes no span below 1, so a template's zero counts as one cell.
    gtk_grid_attach(GTK_GRID(grid), item.widget, itemTemplate.column, itemTemplate.row,
                    std::max<int>(itemTemplate.columnSpan, 1), std::max<int>(itemTemplate.rowSpan, 1));
    gtk_widget_show(item.widget);
    // Connected after MakeWidget has put in the template's text, so that the first text of an edit
    // raises no hit.
    ConnectHits(item);
    if (itemTemplate.id == template_.defaultButton &&
        itemTemplate.kind == DialogItemKind::Button) {
      // GTK refuses a window default that cannot be one, so this comes before the next call.
      gtk_widget_set_can_default(item.widget, TRUE);
      gtk_window_set_default(window, item.widget);
    }
  }
  gtk_widget_show(grid);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(window_))), grid, TRUE,
                     TRUE, 0);
  // A handler on the window runs ahead of GTK's own key handling, which would hand the key to the
  // focused widget or close the dialog on Escape.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
  // GTK clears window_ when the window goes, which is what Rect, Move and the destructor test.
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gtk_window_move(window, left_, top_);
}

// A group's hidden member, on at first, so that no button of the group shows as chosen; a
// radio button of no group has one of its own.
GtkWidget* GtkTemplateDialog::HiddenRadio(int16_t group) {
  if (group != 0) {
    auto found = radioNone_.find(group);
    if (found != radioNone_.end()) return found->second;
  }
  // A radio button made without a group starts a new one and is on from the start, so the real
  // buttons that join it begin off.
  GtkWidget* none = gtk_radio_button_new(nullptr);
  // No container will take over the floating reference, so the dialog owns it until its
  // destructor.
  g_object_ref_sink(none);
  hiddenRadios_.push_back(none);
  if (group != 0) radioNone_[group] = none;
  return none;
}

GtkWidget* GtkTemplateDialog::MakeWidget(Item& item) {
  const DialogItemTemplate& t = *item.itemTemplate;
  switch (t.kind) {
    case DialogItemKind::StaticText: {
      GtkWidget* label = gtk_label_new(ValidUtf8(t.text).c_str());
      gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
      gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
      gtk_label_set_max_width_chars(GTK_LABEL(label), std::max<int>(t.columnSpan, 1) * kCharactersPerCell);
      gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
      // A text of one row is centred in its height, in line with the edits and buttons beside it;
      // a taller one starts at the top.
      gtk_label_set_yalign(GTK_LABEL(label), t.rowSpan > 1 ? 0.0F : 0.5F);
      return label;
    }
    case DialogItemKind::Edit: {
      GtkWidget* entry = gtk_entry_new();
      // GTK counts characters here, not bytes, and holds both typed text and text set by the
      // program to the limit.
      gtk_entry_set_max_length(GTK_ENTRY(entry), kMaxEditCharacters);
      // An entry asks for a fair width by default, and in a grid of equal columns one wide cell
      // widens them all.
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
      gtk_entry_set_text(GTK_ENTRY(entry), ValidUtf8(t.text).c_str());
      gtk_widget_set_valign(entry, GTK_ALIGN_CENTER);
      return entry;
    }
    case DialogItemKind::Button: {
      GtkWidget* button = gtk_button_new_with_mnemonic(Mnemonic(t.text).c_str());
      gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
      return button;
    }
    case DialogItemKind::CheckBox:
      return gtk_check_button_new_with_mnemonic(Mnemonic(t.text).c_str());
    case DialogItemKind::RadioButton:
      return gtk_radio_button_new_with_mnemonic_from_widget(
          GTK_RADIO_BUTTON(HiddenRadio(t.radioGroup)), Mnemonic(t.text).c_str());
    case DialogItemKind::DropDownList: {
      GtkWidget* list = gtk_combo_box_text_new();
      gtk_widget_set_valign(list, GTK_ALIGN_CENTER);
      return list;
    }
    case DialogItemKind::GroupFrame: {
      GtkWidget* frame = gtk_frame_new(nullptr);
      // The frame gets a label widget of its own so that the mnemonic is read, and item.label
      // keeps it for SetText. It is shown here because Build shows only the frame itself.
      item.label = gtk_label_new_with_mnemonic(Mnemonic(t.text).c_str());
      gtk_frame_set_label_widget(GTK_FRAME(frame), item.label);
      gtk_widget_show(item.label);
      return frame;
    }
  }
  // A kind outside the cases still yields a widget, since Build uses the result unchecked.
  return gtk_label_new(nullptr);
}

void GtkTemplateDialog::ConnectHits(Item& item) {
  switch (item.itemTemplate->kind) {
    case DialogItemKind::Button:
      g_signal_connect(item.widget, "clicked", G_CALLBACK(OnClicked), this);
      break;
    case DialogItemKind::CheckBox:
    case DialogItemKind::RadioButton:
      g_signal_connect(item.widget, "toggled", G_CALLBACK(OnToggled), this);
      break;
    case DialogItemKind::Edit:
    case DialogItemKind::DropDownList:
      g_signal_connect(item.widget, "changed", G_CALLBACK(OnChanged), this);
      break;
    case DialogItemKind::StaticText:
    case DialogItemKind::GroupFrame:
      break;
  }
}

// Works before the window is on the screen, which Move, Rect and Run rely on.
void GtkTemplateDialog::NaturalSize(int32_t* width, int32_t* height) {
  GtkRequisition natural{};
  gtk_widget_get_preferred_size(window_, nullptr, &natural);
  *width = natural.width;
  *height = natural.height;
}

// Blocks until End is called, and the client's hits arrive from inside the loop. If the opening
// call already ends the dialog, the window is never shown. The window is not hidden on return; the
// destructor takes it down.
int32_t GtkTemplateDialog::Run() {
  client_.DialogOpened(handle_);
  if (!ended_) {
    // Texts set on opening may have grown the dialog: it keeps the middle the program gave
    // it for the size it had.
    if (placedWidth_ > 0) {
      // Placed at left 100 when 400 wide, the middle is at 300. If it has grown to 460, the new
      // left is 100 + (400 - 460) / 2 = 70, and 70 + 230 is 300 again.
      int32_t width = 0;
      int32_t height = 0;
      NaturalSize(&width, &height);
      gtk_window_move(GTK_WINDOW(window_), left_ + (placedWidth_ - width) / 2,
                      top_ + (placedHeight_ - height) / 2);
    }
    // Unless the program put it elsewhere, the focus starts on the default button, which
    // Return presses.
    int16_t button = template_.defaultButton;
    if (gtk_window_get_focus(GTK_WINDOW(window_)) == nullptr && button != 0 && Usable(button)) {
      gtk_widget_grab_focus(items_[button].widget);
    }
    gtk_widget_show(window_);
    while (!ended_) g_main_context_iteration(nullptr, TRUE);
  }
  return code_;
}

// The first code stands; a later call changes nothing. The wakeup lets a blocking iteration in Run
// return even when no further event comes.
void GtkTemplateDialog::End(int32_t code) {
  if (ended_) return;
  ended_ = true;
  code_ = code;
  g_main_context_wakeup(nullptr);
}

// An empty list of kinds accepts any. An unknown id and a wrong kind fail alike with ENOENT, and
// so does every lookup after OnDestroy has emptied items_, which keeps the operations off dead
// widgets.
GtkTemplateDialog::Item* GtkTemplateDialog::Find(int16_t id,
                                                 std::initializer_list<DialogItemKind> kinds) {
  auto found = items_.find(id);
  if (found == items_.end() ||
      (kinds.size() > 0 &&
       std::find(kinds.begin(), kinds.end(), found->second.itemTemplate->kind) == kinds.end())) {
    errno = ENOENT;
    return nullptr;
  }
  return &found->second;
}

GtkWidget* GtkTemplateDialog::ItemWidget(int16_t item) {
  auto found = items_.find(item);
  return found == items_.end() ? nullptr : found->second.widget;
}

// Once a hit has ended the dialog, those queued behind it in DeliverEdits stop here.
void GtkTemplateDialog::Hit(int16_t item) {
  if (quiet_ > 0 || ended_) return;
  client_.DialogItemHit(handle_, item);
}

// Asks for the widget's own visible flag, not whether it is on the screen, because Run calls this
// before the window is shown.
bool GtkTemplateDialog::Usable(int16_t item) {
  auto found = items_.find(item);
  return found != items_.end() && gtk_widget_get_visible(found->second.widget) &&
         gtk_widget_get_sensitive(found->second.widget);
}

// The operations below are the program's: whatever signals they raise are not hits.
class QuietScope {
 public:
  // A count and not a flag, so that the end of an inner scope leaves an outer one in force. A copy
  // would count down twice, hence none is allowed.
  explicit QuietScope(int& quiet) : quiet_(quiet) { ++quiet_; }
  ~QuietScope() { --quiet_; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  int& quiet_;
};

// The text is kept as given while the widget gets valid UTF-8, so Text answers the program's own
// bytes for items the user cannot edit. A drop-down list is refused, as its texts come from
// AddEntry.
bool GtkTemplateDialog::SetText(int16_t id, const std::string& text) {
  Item* item = Find(id, {DialogItemKind::StaticText, DialogItemKind::Edit, DialogItemKind::Button,
                         DialogItemKind::CheckBox, DialogItemKind::RadioButton,
                         DialogItemKind::GroupFrame});
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  item->text = text;
  std::string valid = ValidUtf8(text);
  switch (item->itemTemplate->kind) {
    case DialogItemKind::StaticText:
      gtk_label_set_text(GTK_LABEL(item->widget), valid.c_str());
      break;
    case DialogItemKind::Edit:
      gtk_entry_set_text(GTK_ENTRY(item->widget), valid.c_str());
      break;
    case DialogItemKind::GroupFrame:
      gtk_label_set_text_with_mnemonic(GTK_LABEL(item->label), Mnemonic(text).c_str());
      break;
    default:
      gtk_button_set_label(GTK_BUTTON(item->widget), Mnemonic(text).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(item->widget), TRUE);
      break;
  }
  return true;
}

// Edits and lists are read from the widget, since the user changes them there. A list without a
// choice answers an empty string; nullopt means there is no such item.
std::optional<std::string> GtkTemplateDialog::Text(int16_t id) {
  Item* item = Find(id);
  if (item == nullptr) return std::nullopt;
  switch (item->itemTemplate->kind) {
    case DialogItemKind::Edit:
      return std::string(gtk_entry_get_text(GTK_ENTRY(item->widget)));
    case DialogItemKind::DropDownList: {
      gchar* chosen = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(item->widget));
      std::string text = chosen != nullptr ? chosen : "";
      g_free(chosen);
      return text;
    }
    default:
      return item->text;
  }
}

bool GtkTemplateDialog::SetChecked(int16_t id, bool checked) {
  Item* item = Find(id, {DialogItemKind::CheckBox, DialogItemKind::RadioButton});
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  auto* button = GTK_TOGGLE_BUTTON(item->widget);
  if (checked || item->itemTemplate->kind == DialogItemKind::CheckBox) {
    // Turning a radio button on lets GTK turn off the one that was on in its group.
    gtk_toggle_button_set_active(button, checked ? TRUE : FALSE);
  } else if (gtk_toggle_button_get_active(button)) {
    // A radio button goes off when another of its group comes on: the hidden one.
    GSList* group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(item->widget));
    for (GSList* at = group; at != nullptr; at = at->next) {
      auto* member = GTK_WIDGET(at->data);
      // The hidden member is known by having no parent, as the real buttons stand in the grid.
      if (gtk_widget_get_parent(member) == nullptr) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(member), TRUE);
      }
    }
  }
  return true;
}

bool GtkTemplateDialog::Show(int16_t id, bool shown) {
  Item* item = Find(id);
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  gtk_widget_set_visible(item->widget, shown ? TRUE : FALSE);
  return true;
}

bool GtkTemplateDialog::Enable(int16_t id, bool enabled) {
  Item* item = Find(id);
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  gtk_widget_set_sensitive(item->widget, enabled ? TRUE : FALSE);
  return true;
}

// Before the window is shown this still sets its focus widget, so Run finds one and leaves the
// default button alone.
bool GtkTemplateDialog::Focus(int16_t id, bool selectAll) {
  Item* item = Find(id);
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  gtk_widget_grab_focus(item->widget);
  if (item->itemTemplate->kind == DialogItemKind::Edit) {
    if (selectAll) {
      gtk_editable_select_region(GTK_EDITABLE(item->widget), 0, -1);
    } else {
      // Taking the focus may select the whole text; setting the position clears that and puts the
      // caret at the end.
      gtk_editable_set_position(GTK_EDITABLE(item->widget), -1);
    }
  }
  return true;
}

bool GtkTemplateDialog::AddEntry(int16_t id, const std::string& text) {
  Item* item = Find(id, {DialogItemKind::DropDownList});
  if (item == nullptr) return false;
  QuietScope quiet(quiet_);
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(item->widget), ValidUtf8(text).c_str());
  ++item->entries;
  return true;
}

bool GtkTemplateDialog::SetSelection(int16_t id, int32_t index) {
  Item* item = Find(id, {DialogItemKind::DropDownList});
  if (item == nullptr) return false;
  // With three entries 0 to 2 are accepted. A negative index is refused too, though GTK would take
  // -1 as clearing the choice.
  if (index < 0 || index >= item->entries) {
    errno = EINVAL;
    return false;
  }
  QuietScope quiet(quiet_);
  gtk_combo_box_set_active(GTK_COMBO_BOX(item->widget), index);
  return true;
}

// A list with nothing chosen also answers nullopt, but only a failed lookup sets errno.
std::optional<int32_t> GtkTemplateDialog::Selection(int16_t id) {
  Item* item = Find(id, {DialogItemKind::DropDownList});
  if (item == nullptr) return std::nullopt;
  gint active = gtk_combo_box_get_active(GTK_COMBO_BOX(item->widget));
  if (active < 0) return std::nullopt;
  return active;
}

// Before the window is mapped there is no placed frame to read, so the answer is the stored corner
// with the natural size.
bool GtkTemplateDialog::Rect(WindowRect* rect) {
  if (window_ == nullptr) {
    errno = EBADF;
    return false;
  }
  if (gtk_widget_get_mapped(window_)) {
    *rect = PlacedWindowRect(GTK_WINDOW(window_));
    return true;
  }
  int32_t width = 0;
  int32_t height = 0;
  NaturalSize(&width, &height);
  *rect = WindowRect{top_, left_, top_ + height, left_ + width};
  return true;
}

bool GtkTemplateDialog::Move(int32_t left, int32_t top) {
  if (window_ == nullptr) {
    errno = EBADF;
    return false;
  }
  left_ = left;
  top_ = top;
  // Only a move before showing records the size; Run uses it to keep the middle if the dialog
  // grows afterwards.
  if (!gtk_widget_get_mapped(window_)) NaturalSize(&placedWidth_, &placedHeight_);
  gtk_window_move(GTK_WINDOW(window_), left, top);
  return true;
}

void GtkTemplateDialog::OnClicked(GtkButton* button, gpointer self) {
  static_cast<GtkTemplateDialog*>(self)->Hit(ItemOf(button));
}

// A radio button counts only when it comes on; the one going off is the program's to clear.
void GtkTemplateDialog::OnToggled(GtkToggleButton* button, gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  int16_t id = ItemOf(button);
  if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(button)) return;
  dialog->Hit(id);
}

// Typing over a selection deletes, then inserts: the edit's hit waits until the key has been
// handled, so that the program sees one change, as the user made one. It comes before the
// next input is handled.
void GtkTemplateDialog::OnChanged(GtkWidget* widget, gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  // Checked here as well as in Hit, because an edit's hit is delivered later, when quiet_ is back
  // at zero and the program's own change would pass for the user's.
  if (dialog->quiet_ > 0 || dialog->ended_) return;
  int16_t item = ItemOf(widget);
  if (!GTK_IS_ENTRY(widget)) {
    dialog->Hit(item);
    return;
  }
  if (std::find(dialog->pendingEdits_.begin(), dialog->pendingEdits_.end(), item) !=
      dialog->pendingEdits_.end()) {
    return;
  }
  dialog->pendingEdits_.push_back(item);
  if (dialog->editSource_ == 0) {
    // High priority runs ahead of GDK's events, so the hit is out before the next key. One source
    // serves all the edits waiting.
    dialog->editSource_ = g_idle_add_full(G_PRIORITY_HIGH, DeliverEdits, dialog, nullptr);
  }
}

gboolean GtkTemplateDialog::DeliverEdits(gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  // Cleared first, as this source ends with the call: a change made during a hit can then queue a
  // new one, and the destructor does not remove a source already gone.
  dialog->editSource_ = 0;
  std::vector<int16_t> edits;
  // The loop walks its own list, so edits queued while a hit is handled cannot disturb it.
  edits.swap(dialog->pendingEdits_);
  for (int16_t item : edits) dialog->Hit(item);
  return G_SOURCE_REMOVE;
}

gboolean GtkTemplateDialog::OnKeyPress(GtkWidget* widget, GdkEventKey* key, gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  // Leaves out Caps Lock and Num Lock, so that Return and Escape work with either on.
  guint modifiers = key->state & gtk_accelerator_get_default_mod_mask();
  switch (key->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
      if (modifiers != 0) return FALSE;
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
      // A focused push button of the template gets the key and presses itself. Check boxes and
      // radio buttons are toggle buttons to GTK and are left out, so Return on them goes to the
      // default button.
      if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus) &&
          g_object_get_data(G_OBJECT(focus), kItemKey) != nullptr) {
        return FALSE;
      }
      int16_t button = dialog->template_.defaultButton;
      if (button != 0 && dialog->Usable(button)) dialog->Hit(button);
      return TRUE;
    }
    case GDK_KEY_Escape:
      if (modifiers != 0) return FALSE;
      if (dialog->template_.cancelButton != 0) dialog->Hit(dialog->template_.cancelButton);
      return TRUE;
    default:
      return FALSE;
  }
}

// Destroyed with its owner: the dialog ends otherwise, and its widgets are gone.
void GtkTemplateDialog::OnDestroy(GtkWidget*, gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  // The widgets are already being destroyed; with the map empty, Find and Usable no longer reach
  // them.
  dialog->items_.clear();
  dialog->End(0);
}

gboolean GtkTemplateDialog::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* dialog = static_cast<GtkTemplateDialog*>(self);
  if (dialog->template_.cancelButton != 0) dialog->Hit(dialog->template_.cancelButton);
  // TRUE keeps GTK from destroying the window. The dialog closes only if the client answers the
  // hit with End; without a cancel button the close box does nothing.
  return TRUE;
}

}  // namespace korvel::os
