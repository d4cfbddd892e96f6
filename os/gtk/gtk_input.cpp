// The keyboard, the mouse and the focus, as the program's events.

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_keys.h"
#include "os/gtk/gtk_x11.h"

namespace korvel::os {

namespace {

int16_t PointerCoordinate(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int16_t>(std::clamp(std::floor(value), -32768.0, 32767.0));
}

// The symbols of the key in every group of the keyboard's layouts.
std::vector<KeyLevel> LevelsOfKey(guint16 keycode) {
  std::vector<KeyLevel> levels;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  if (keymap != nullptr &&
      gdk_keymap_get_entries_for_keycode(keymap, keycode, &keys, &keyvals, &count)) {
    for (gint i = 0; i < count; ++i) levels.push_back({keys[i].group, keys[i].level, keyvals[i]});
    g_free(keys);
    g_free(keyvals);
  }
  return levels;
}

void FillKeyEvent(Event& event, const GdkEventKey* key) {
  event.key = VirtualKeyOf(key->keyval);
  event.shiftDown = (key->state & GDK_SHIFT_MASK) != 0;
  event.controlDown = (key->state & GDK_CONTROL_MASK) != 0;
  event.altDown = (key->state & GDK_MOD1_MASK) != 0;
  event.codePoint = KeyNameOf(LevelsOfKey(key->hardware_keycode), key->group, key->keyval);
}

}  // namespace

void GtkBackend::FillPointerEvent(Event& event, double x, double y, guint state) const {
  event.h = PointerCoordinate(x);
  event.v = PointerCoordinate(y);
  event.leftDown = (state & GDK_BUTTON1_MASK) != 0;
  event.rightDown = (state & GDK_BUTTON3_MASK) != 0;
  event.shiftDown = (state & GDK_SHIFT_MASK) != 0;
  event.controlDown = (state & GDK_CONTROL_MASK) != 0;
}

bool GtkBackend::EscapeHeldNow() const {
  return X11KeyHeld(gdk_display_get_default(), GDK_KEY_Escape);
}

// A focus leaving forgets the keys held, whose releases go elsewhere; one returning reads
// the Escape key from the server, as a key held meanwhile sent its press elsewhere.
void GtkBackend::FocusChanged(bool focused) {
  focused_ = focused;
  escapeHeld_ = focused && EscapeHeldNow();
  escapePressed_ = false;
  heldKeys_.clear();
  if (focused) {
    gtk_im_context_focus_in(im_);
  } else {
    gtk_im_context_focus_out(im_);
  }
  Event activate;
  activate.kind = EventKind::Activate;
  activate.active = focused;
  QueueEvent(activate);
}

gboolean GtkBackend::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<GtkBackend*>(self)->FocusChanged(true);
  return FALSE;
}

gboolean GtkBackend::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  static_cast<GtkBackend*>(self)->FocusChanged(false);
  return FALSE;
}

// Alt with the mnemonic of a bar menu's title opens that menu, and F10 the first, once the
// program has brought the bar up to date; the program sees neither key. Alt with any other
// key is the program's, for its shortcuts.
GtkBackend::MenuKey GtkBackend::OpenMenuByKey(const Event& down, const GdkEventKey* key) {
  bool plain = !down.shiftDown && !down.controlDown && !down.altDown;
  bool f10 = key->keyval == GDK_KEY_F10 && plain;
  bool mnemonic = down.altDown && !down.controlDown && menus_->IsBarMnemonic(down.codePoint);
  if ((!f10 && !mnemonic) || menus_->MenuShowing()) return MenuKey::NotForTheBar;
  MenuAboutToOpen();
  if (f10 || window_ == nullptr) return MenuKey::PassedOn;
  // By the key's own letter, so that a bar of Latin mnemonics opens from any layout.
  guint keyval = gdk_unicode_to_keyval(g_unichar_tolower(static_cast<gunichar>(down.codePoint)));
  gtk_window_mnemonic_activate(GTK_WINDOW(window_), keyval, GDK_MOD1_MASK);
  return MenuKey::Taken;
}

// Every other key is the program's: nothing reaches GTK's own handling of the window (focus
// moves, mnemonics), as the window procedure saw every key. The input method sees the key
// first, so dead keys and compose sequences work; what it does not take types by the table.
gboolean GtkBackend::OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  Event down;
  down.kind = EventKind::KeyDown;
  FillKeyEvent(down, key);
  switch (backend->OpenMenuByKey(down, key)) {
    case MenuKey::Taken:
      return TRUE;
    case MenuKey::PassedOn:
      return FALSE;
    case MenuKey::NotForTheBar:
      break;
  }
  down.repeat = !backend->heldKeys_.insert(key->hardware_keycode).second;
  backend->QueueEvent(down);
  if (down.key == VirtualKey::Escape) {
    backend->escapeHeld_ = true;
    backend->escapePressed_ = true;
  }
  backend->typingRepeat_ = down.repeat;
  if (gtk_im_context_filter_keypress(backend->im_, key) == TRUE) return TRUE;
  char32_t typed = TableCharacterOf(key->keyval);
  if (typed != 0) {
    Event character;
    character.kind = EventKind::Char;
    character.codePoint = typed;
    character.repeat = down.repeat;
    backend->QueueEvent(character);
  }
  return TRUE;
}

gboolean GtkBackend::OnKeyRelease(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  gtk_im_context_filter_keypress(backend->im_, key);
  backend->heldKeys_.erase(key->hardware_keycode);
  Event up;
  up.kind = EventKind::KeyUp;
  FillKeyEvent(up, key);
  if (up.key == VirtualKey::Escape) backend->escapeHeld_ = false;
  backend->QueueEvent(up);
  return TRUE;
}

void GtkBackend::OnCommit(GtkIMContext*, gchar* text, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (!g_utf8_validate(text, -1, nullptr)) return;
  for (const gchar* at = text; *at != '\0'; at = g_utf8_next_char(at)) {
    Event character;
    character.kind = EventKind::Char;
    character.codePoint = g_utf8_get_char(at);
    character.repeat = backend->typingRepeat_;
    backend->QueueEvent(character);
  }
}

// A press counts its own button as held and a release does not, as the key-state word of a
// mouse message had it. The middle button and GTK's double and triple presses are not ours.
gboolean GtkBackend::OnButton(GtkWidget*, GdkEventButton* button, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (button->type != GDK_BUTTON_PRESS && button->type != GDK_BUTTON_RELEASE) return TRUE;
  MouseButton which = button->button == 1   ? MouseButton::Left
                      : button->button == 3 ? MouseButton::Right
                                            : MouseButton::None;
  if (which == MouseButton::None) return TRUE;
  bool press = button->type == GDK_BUTTON_PRESS;
  Event event;
  event.kind = press ? EventKind::MouseDown : EventKind::MouseUp;
  event.button = which;
  backend->FillPointerEvent(event, button->x, button->y, button->state);
  if (which == MouseButton::Left) event.leftDown = press;
  if (which == MouseButton::Right) event.rightDown = press;
  backend->QueueEvent(event);
  return TRUE;
}

gboolean GtkBackend::OnMotion(GtkWidget*, GdkEventMotion* motion, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  Event event;
  event.kind = EventKind::MouseMove;
  backend->FillPointerEvent(event, motion->x, motion->y, motion->state);
  backend->QueueEvent(event);
  return TRUE;
}

gboolean GtkBackend::OnScroll(GtkWidget*, GdkEventScroll* scroll, gpointer self) {
  int16_t notches = scroll->direction == GDK_SCROLL_UP     ? 1
                    : scroll->direction == GDK_SCROLL_DOWN ? -1
                                                           : 0;
  if (notches == 0) return TRUE;
  auto* backend = static_cast<GtkBackend*>(self);
  Event event;
  event.kind = EventKind::Wheel;
  event.wheelNotches = notches;
  backend->FillPointerEvent(event, scroll->x, scroll->y, scroll->state);
  backend->QueueEvent(event);
  return TRUE;
}

}  // namespace korvel::os
