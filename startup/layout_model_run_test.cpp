// Seeded presses, Shift-presses, drags, handle drags, Control-click links, typing into a text
// field, double-clicks that open text items, Clear (by the menu and by Backspace) and Undo on a
// layout of 30 items, each given by the user's hand in a whole run of the program: after each
// one the items, their links, the selection, the objects the layout lists in -47, each text
// item's text and rendered size, and the open field's text, selection and rectangle equal what
// a model of the rules below predicts; a step that changes what the layout saves marks the
// document changed.
//
// The model, written from the rules of a press and not from the code:
// - A press outside an open field first closes it (below); a press inside one goes to its text
//   and is not among the steps.
// - A press looks at the items from index 0 up, cleared ones passed over; the first for which
//   one of these holds takes it: a handle of a selected item, its popup box (no item is chosen
//   here), a Control-press in a text item's frame (the link), a double click in a text item's
//   frame (the item opened) or in a window picture's (which would bring its window, and is not
//   among the steps). Other presses inside frames go on down the list.
// - A press on a handle of a picture changes nothing. On a text item's handle the rectangle
//   from the opposite corner to where the button is let go (Shift keeping it to the axis of the
//   press, Control to the item's proportions) becomes the item's, unless it is the same or
//   narrower than 20; then its text is wrapped to the new width, its height follows the text,
//   and, its text having been opened to be rendered, it is no longer selected.
// - Untaken, the selection is decided: a press on selected items keeps the selection (with
//   Shift it deselects every selected item under it); otherwise the topmost item under the
//   point is selected and every other deselected (with Shift every item under it is added). A
//   drag that hit an item moves every selected item by the drag, held within 0 to 32767.
// - A link from a Control-press on text item i: i and its partner are unlinked, then the first
//   other selected item (lowest index) gives up its partner and, when it is a text item or a
//   window picture, it and i are linked both ways.
// - A key with no field open: Backspace clears; any other opens a new empty field 28 below and
//   12 right of the view's top-left, one line and 8 tall and 16 short of its right, and goes
//   into it. In a field a character or Return replaces the selection, Backspace deletes it (or
//   the byte before a caret), left and right move the caret (a range collapses to its start or
//   end), up and down leave it, Enter selects the whole text; the field grows down to show
//   every line, never shrinking. A double click opens a text item's field over its rectangle,
//   the item no longer selected, the caret where the click fell in its lines.
// - Closing a field: an opened item whose text was emptied is deleted (below); otherwise its
//   text is kept, in the field's width and as tall as its lines; a new field's text becomes a
//   selected text item at the field's place, as wide as the field; an empty one leaves nothing.
// - Lines wrap as the text engine wraps them, 4 in from each side: a byte that takes the pen
//   past the right side breaks the line after the last space of the line, or before itself; a
//   return ends its line. A text is as tall as its lines and 8, a final return's empty line not
//   counted.
// - Clear deletes the previous Clear's items for good (later indices, and links, one down;
//   links to a deleted item dropped), then clears every selected item: unlinked with its
//   partner, deselected, a window picture made a plain picture and its object no longer listed;
//   cleared items are kept for Undo, which brings them back unselected. Undo belongs to the
//   layout from a Clear that took something or an edit of a field's text, until the next edit
//   command with no field open. Menu commands are not given while a field is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_records.h"
#include "desktop/layout_windows.h"
#include "os/headless/headless.h"
#include "platform/pictures.h"
#include "platform/text_drawing.h"
#include "platform/text_records.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "testing/layout_runs.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr int32_t kItems = 30;
constexpr int32_t kActions = 600;
constexpr uint16_t kUndoCommand = 3 * 32 + 1;
constexpr uint16_t kClearCommand = 3 * 32 + 6;
constexpr int32_t kCaption = 16;
constexpr int32_t kLineHeight = 13;
constexpr int32_t kTextMargin = 4;
constexpr int32_t kNarrowestText = 20;
constexpr uint8_t kEnter = 3;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kLeft = 28;
constexpr uint8_t kRight = 29;
constexpr uint8_t kUp = 30;
constexpr uint8_t kDown = 31;

struct Rect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  bool Contains(int32_t h, int32_t v) const {
    return h >= left && h < right && v >= top && v < bottom;
  }
  bool operator==(const Rect&) const = default;
};

struct ModelItem {
  int16_t kind = 0;  // as stored: a cleared item holds -1 - kind
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool selected = false;
  int32_t link = -1;
  CellId object = kNoCell;  // of a window picture
  std::string text;         // of a text item
};

bool Live(const ModelItem& m) { return m.kind >= 0; }
bool Linkable(const ModelItem& m) { return m.kind == kTextItem || m.kind == kWindowPictureItem; }

// The scroll stays at 0: no drag leaves the view, so the canvas is the view.
Rect View(const ModelItem& m) { return {m.top, m.left, m.top + m.height, m.left + m.width}; }
Rect Frame(const ModelItem& m) {
  Rect r = View(m);
  if (m.kind == kWindowPictureItem) r.top -= kCaption;
  return r;
}
Rect PopupBox(const ModelItem& m) {
  if (!Linkable(m)) return {};
  return {m.top - 18, m.left - 4, m.top - 6, m.left + 8};
}
int32_t contentWidth = 0;
int32_t contentHeight = 0;
// The font's advances, bold off as the field draws.
std::array<int32_t, 256> advances{};

// The four corner squares of the view, one pixel larger at the right and bottom for a press,
// tried in the order top-left, bottom-left, top-right, bottom-right: the first holding the
// point, or 0. An item whose handles cannot show in the view (its view grown by 18 at the left
// and top, 6 at the right and bottom, outside it) has none.
int32_t HandleAt(const ModelItem& m, int32_t h, int32_t v) {
  const Rect r = View(m);
  if (r.top - 18 >= contentHeight || r.left - 18 >= contentWidth || r.bottom + 6 <= 0 ||
      r.right + 6 <= 0) {
    return 0;
  }
  const Rect squares[] = {{r.top - 2, r.left - 2, r.top + 4, r.left + 4},
                          {r.bottom - 3, r.left - 2, r.bottom + 3, r.left + 4},
                          {r.top - 2, r.right - 3, r.top + 4, r.right + 3},
                          {r.bottom - 3, r.right - 3, r.bottom + 3, r.right + 3}};
  for (int32_t n = 0; n < 4; ++n) {
    if (squares[n].Contains(h, v)) return n + 1;
  }
  return 0;
}

// Where each line of the text starts when laid out in the width, the text's length last.
std::vector<size_t> LineStarts(const std::string& text, int32_t width) {
  const int32_t right = width - 2 * kTextMargin;
  std::vector<size_t> starts{0};
  int32_t pen = 0;
  int32_t penAtBreak = 0;
  size_t lineStart = 0;
  size_t breakAfter = 0;
  for (size_t p = 0; p < text.size(); ++p) {
    const auto c = static_cast<uint8_t>(text[p]);
    const int32_t advance = advances[c];
    pen += advance;
    bool ends = false;
    if (c == ' ' || c == kReturn) {
      breakAfter = p + 1;
      penAtBreak = pen;
      ends = c == kReturn;
    } else if (pen > right) {
      if (breakAfter == lineStart) {
        breakAfter = p;
        penAtBreak = pen - advance;
      }
      ends = true;
    }
    if (ends) {
      starts.push_back(breakAfter);
      pen -= penAtBreak;
      lineStart = breakAfter;
    }
  }
  starts.push_back(text.size());
  return starts;
}

int32_t LineCount(const std::string& text, int32_t width) {
  return static_cast<int32_t>(LineStarts(text, width).size()) - 1;
}

int32_t TextHeight(const std::string& text, int32_t width) {
  int32_t lines = LineCount(text, width);
  if (!text.empty() && text.back() == static_cast<char>(kReturn)) --lines;
  return lines * kLineHeight + 8;
}

// The offset a press at (h, v) from the field's top-left falls on: past the line count the end,
// on a line the first byte whose pen offset passes the point, one back when the point is short
// of that byte's middle.
size_t OffsetAt(const std::string& text, int32_t width, int32_t h, int32_t v) {
  const std::vector<size_t> starts = LineStarts(text, width);
  const int32_t line = (v - kTextMargin) / kLineHeight;
  if (line < 0) return 0;
  if (line >= static_cast<int32_t>(starts.size()) - 1) return text.size();
  const size_t start = starts[static_cast<size_t>(line)];
  size_t end = starts[static_cast<size_t>(line) + 1];
  if (end > start && text[end - 1] == static_cast<char>(kReturn)) --end;
  const int32_t x = h - kTextMargin - 1;
  size_t k = start;
  int32_t before = 0;
  int32_t offset = 0;
  while (k < end) {
    before = offset;
    offset += advances[static_cast<uint8_t>(text[k])];
    ++k;
    if (offset > x) {
      if (x < (before + offset) / 2) --k;
      break;
    }
  }
  return k;
}

struct ModelField {
  bool open = false;
  int32_t item = -1;  // the opened item, -1 for new text
  std::string text;
  size_t start = 0, end = 0;
  Rect visible;
  int32_t Width() const { return visible.right - visible.left; }
  int32_t Lines() const { return LineCount(text, Width()); }
};

struct Model {
  std::vector<ModelItem> items;
  std::vector<CellId> listed;  // -47, in order
  ModelField field;
  bool undoOwner = false;  // edit state 4: Undo reaches the layout
  // How often each rule changed something, so that the run is seen to reach each.
  int32_t moves = 0, links = 0, clears = 0, undos = 0, handles = 0, shiftDeselects = 0;
  int32_t textResizes = 0, typed = 0, opened = 0, newTexts = 0, emptied = 0, grown = 0;

  void Delete(int32_t d) {
    items.erase(items.begin() + d);
    for (ModelItem& m : items) {
      if (m.link == d) {
        m.link = -1;
      } else if (m.link > d) {
        --m.link;
      }
    }
  }
  void Unlink(int32_t i) {
    const int32_t partner = items[static_cast<size_t>(i)].link;
    if (partner < 0) return;
    items[static_cast<size_t>(partner)].link = -1;
    items[static_cast<size_t>(i)].link = -1;
  }

  enum class Taken { No, Handle, Popup, Link, Open, WindowButton };
  // The press as the item list takes it: which rule, on which item.
  Taken Take(int32_t h, int32_t v, bool control, bool doubleClick, int32_t* index,
             int32_t* handle) const {
    for (size_t i = 0; i < items.size(); ++i) {
      const ModelItem& m = items[i];
      if (!Live(m)) continue;
      *index = static_cast<int32_t>(i);
      if (m.selected) *handle = HandleAt(m, h, v);
      if (m.selected && *handle != 0) return Taken::Handle;
      if (PopupBox(m).Contains(h, v)) return Taken::Popup;
      if (!Frame(m).Contains(h, v)) continue;
      if (m.kind == kTextItem && control) return Taken::Link;
      if (m.kind == kTextItem && doubleClick) return Taken::Open;
      if (m.kind == kWindowPictureItem && doubleClick) return Taken::WindowButton;
    }
    return Taken::No;
  }

  void LinkFrom(int32_t i) {
    ++links;
    Unlink(i);
    for (size_t o = 0; o < items.size(); ++o) {
      ModelItem& other = items[o];
      if (static_cast<int32_t>(o) == i || !Live(other) || !other.selected) continue;
      if (other.link >= 0) items[static_cast<size_t>(other.link)].link = -1;
      if (Linkable(other)) {
        other.link = i;
        items[static_cast<size_t>(i)].link = static_cast<int32_t>(o);
      }
      return;
    }
  }

  // True for a hit, which a drag then moves.
  bool Select(int32_t h, int32_t v, bool shift) {
    bool onSelected = false;
    bool hit = false;
    for (ModelItem& m : items) {
      if (!Live(m) || !m.selected || !Frame(m).Contains(h, v)) continue;
      onSelected = true;
      if (shift) {
        m.selected = false;
        ++shiftDeselects;
      } else {
        hit = true;
      }
    }
    if (onSelected) return hit;
    bool chosen = false;
    for (size_t n = items.size(); n-- > 0;) {
      ModelItem& m = items[n];
      if (!Live(m)) continue;
      if (Frame(m).Contains(h, v) && (shift || !chosen)) {
        chosen = true;
        hit = true;
        m.selected = true;
      } else if (!shift) {
        m.selected = false;
      }
    }
    return hit;
  }

  void Move(int32_t dh, int32_t dv) {
    for (ModelItem& m : items) {
      if (!Live(m) || !m.selected) continue;
      m.left = std::clamp(m.left + dh, 0, 32767);
      m.top = std::clamp(m.top + dv, 0, 32767);
    }
  }

  // Handle n of text item i pressed at (h, v) and let go at (toH, toV).
  void ResizeText(int32_t i, int32_t n, int32_t h, int32_t v, int32_t toH, int32_t toV, bool shift,
                  bool control) {
    ModelItem& m = items[static_cast<size_t>(i)];
    const Rect r = View(m);
    const int32_t anchorH = n <= 2 ? r.right : r.left;
    const int32_t anchorV = n == 1 || n == 3 ? r.bottom : r.top;
    int32_t dh = toH - anchorH;
    int32_t dv = toV - anchorV;
    if (shift) {
      // The axis is the press's own, taken as the button first goes down.
      const int32_t pressH = h - anchorH;
      const int32_t pressV = v - anchorV;
      if (pressH != 0 || pressV != 0) {
        if (std::abs(pressH) <= std::abs(pressV)) {
          dh = 0;
        } else {
          dv = 0;
        }
      }
    } else if (control && m.width > 0 && m.height > 0) {
      if (std::abs(dh) > std::abs(dv)) {
        const auto d = static_cast<int32_t>(
            std::round(static_cast<double>(std::abs(dh)) * m.height / m.width));
        dv = dv < 0 ? -d : d;
      } else {
        const auto d = static_cast<int32_t>(
            std::round(static_cast<double>(std::abs(dv)) * m.width / m.height));
        dh = dh < 0 ? -d : d;
      }
    }
    const Rect to{std::min(anchorV, anchorV + dv), std::min(anchorH, anchorH + dh),
                  std::max(anchorV, anchorV + dv), std::max(anchorH, anchorH + dh)};
    if (to == r || to.right - to.left < kNarrowestText) return;
    ++textResizes;
    m.left = to.left;
    m.top = to.top;
    m.width = to.right - to.left;
    m.height = TextHeight(m.text, m.width);
    m.selected = false;
  }

  void Open(int32_t i, int32_t h, int32_t v) {
    ++opened;
    ModelItem& m = items[static_cast<size_t>(i)];
    m.selected = false;
    field = ModelField{true, i, m.text, 0, 0, View(m)};
    field.start = field.end = OffsetAt(m.text, m.width, h - m.left, v - m.top);
  }

  void EndField() {
    if (!field.open) return;
    field.open = false;
    if (field.item >= 0) {
      ModelItem& m = items[static_cast<size_t>(field.item)];
      if (field.text.empty()) {
        ++emptied;
        Delete(field.item);
        return;
      }
      m.text = field.text;
      m.width = field.Width();
      m.height = TextHeight(m.text, m.width);
      return;
    }
    if (field.text.empty()) return;
    ++newTexts;
    ModelItem m;
    m.kind = kTextItem;
    m.left = field.visible.left;
    m.top = field.visible.top;
    m.width = field.Width();
    m.height = TextHeight(field.text, m.width);
    m.selected = true;
    m.text = field.text;
    items.push_back(m);
  }

  // A press, a Shift-press, a Control-press, a double click or a drag of the left button to
  // (toH, toV), outside any open field.
  void Press(int32_t h, int32_t v, bool shift, bool control, int32_t toH, int32_t toV,
             bool doubleClick = false) {
    EndField();
    int32_t index = -1;
    int32_t handle = 0;
    switch (Take(h, v, control, doubleClick, &index, &handle)) {
      case Taken::Link: LinkFrom(index); return;
      case Taken::Handle:
        ++handles;
        if (items[static_cast<size_t>(index)].kind == kTextItem && !doubleClick) {
          ResizeText(index, handle, h, v, toH, toV, shift, control);
        }
        return;
      case Taken::Popup: return;
      case Taken::Open: Open(index, h, v); return;
      case Taken::WindowButton: return;
      case Taken::No: break;
    }
    if (Select(h, v, shift) && (toH != h || toV != v)) {
      ++moves;
      Move(toH - h, toV - v);
    }
  }

  bool AnySelected() const {
    return std::any_of(items.begin(), items.end(), [](const ModelItem& m) { return m.selected; });
  }

  // Clear; the menu's first ends the Undo of an earlier one.
  void Clear(bool byMenu) {
    if (byMenu) undoOwner = false;
    if (!AnySelected()) return;
    for (int32_t i = static_cast<int32_t>(items.size()) - 1; i >= 0; --i) {
      if (!Live(items[static_cast<size_t>(i)])) Delete(i);
    }
    for (size_t i = 0; i < items.size(); ++i) {
      ModelItem& m = items[i];
      if (!Live(m) || !m.selected) continue;
      Unlink(static_cast<int32_t>(i));
      m.selected = false;
      if (m.kind == kWindowPictureItem) {
        listed.erase(std::find(listed.begin(), listed.end(), m.object));
        m.kind = kPictureItem;
        m.object = kNoCell;
      }
      m.kind = static_cast<int16_t>(-1 - m.kind);
    }
    ++clears;
    undoOwner = true;
  }

  void Undo() {
    if (!undoOwner) return;
    undoOwner = false;
    for (ModelItem& m : items) {
      if (!Live(m)) {
        ++undos;
        m.kind = static_cast<int16_t>(-1 - m.kind);
      }
    }
  }

  // A key as the layout takes it.
  void Key(uint8_t key) {
    if (!field.open) {
      if (key == kBackspace) {
        Clear(false);
        return;
      }
      const int32_t top = 28;
      field = ModelField{
          true, -1,
          "",   0,
          0,    {top, 12, std::min(top + kLineHeight + 8, contentHeight - 16), contentWidth - 16}};
    }
    ModelField& f = field;
    const int32_t linesBefore = f.Lines();
    switch (key) {
      case kLeft:
        f.start = f.end = f.start != f.end ? f.start : (f.start > 0 ? f.start - 1 : 0);
        return;
      case kRight:
        f.start = f.end = f.start != f.end ? f.end : std::min(f.end + 1, f.text.size());
        return;
      case kUp:
      case kDown: return;
      case kEnter:
        f.start = 0;
        f.end = f.text.size();
        return;
      case kBackspace:
        if (f.start == f.end && f.start > 0) --f.start;
        f.text.erase(f.start, f.end - f.start);
        f.end = f.start;
        break;
      default:
        f.text.replace(f.start, f.end - f.start, 1, static_cast<char>(key));
        f.end = ++f.start;
        break;
    }
    ++typed;
    undoOwner = true;
    if (f.Lines() == linesBefore) return;
    const int32_t shown = f.visible.top + f.Lines() * kLineHeight + 8;
    if (shown > f.visible.bottom) {
      ++grown;
      f.visible.bottom = shown;
    }
  }
};

CellId layout = kNoCell;
Model model;
// The model as the last action found it, and whether there was one.
Model before;
bool acting = false;

// Whether what the layout saves changed: its items but for their selection, their links and
// texts, the listed objects, or the text an open field would leave.
bool StoredChanged(const Model& a, const Model& b) {
  // An open field's text that closing it would keep, or none.
  auto pending = [](const Model& m) {
    const ModelField& f = m.field;
    const bool kept = f.open && (f.item >= 0 ? f.text != m.items[static_cast<size_t>(f.item)].text
                                             : !f.text.empty());
    return kept ? "+" + f.text : std::string();
  };
  if (a.items.size() != b.items.size() || a.listed != b.listed || pending(a) != pending(b)) {
    return true;
  }
  for (size_t i = 0; i < a.items.size(); ++i) {
    const ModelItem& x = a.items[i];
    const ModelItem& y = b.items[i];
    if (x.kind != y.kind || x.left != y.left || x.top != y.top || x.width != y.width ||
        x.height != y.height || x.link != y.link || x.object != y.object || x.text != y.text) {
      return true;
    }
  }
  return false;
}
std::mt19937 random(5501);
int32_t originH = 0;
int32_t originV = 0;
std::vector<std::string> failures;
std::string lastAction;
int32_t acted = 0;

int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }

BlockId PictureOf(int32_t width, int32_t height) {
  return SolidPictureForTest(width, height, 0x00336699u);
}

bool AddTextItem(LayoutState& state, int32_t h, int32_t v, int32_t width, int32_t height,
                 const std::string& text) {
  LayoutTextRecord record;
  record.picture = PictureOf(width, height);
  LayoutItem item;
  if (!MakePictureItem(state, record.picture, h, v, true, &item)) return false;
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         static_cast<int32_t>(text.size()), &record.text)) {
    return false;
  }
  item.kind = kTextItem;
  return NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record)),
                           sizeof(record), &item.data) &&
         AppendLayoutItem(state, item);
}

void MakeLayout() { layout = NewQueuedLayoutForTest(); }

void Wait() {}

// The 30 items, each kind in turn, spread over the view and overlapping; none selected.
void FillLayout() {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(layout, &record)) {
    failures.push_back("the layout's window");
    return;
  }
  originH = WindowRecordOf(record)->rect.left;
  originV = WindowRecordOf(record)->rect.top;
  TextStatePair bold;
  SaveBoldState(&bold);
  ClearBold();
  for (size_t c = 0; c < advances.size(); ++c) advances[c] = CharWidth(static_cast<uint8_t>(c));
  RestoreBoldState(bold);
  const SavedWindowState saved;
  EnterWindowPort(layout);
  LayoutState state;
  ReadCurrentLayout(&state);
  contentWidth = state.content.right - state.content.left;
  contentHeight = state.content.bottom - state.content.top;
  for (int32_t i = 0; i < kItems; ++i) {
    ModelItem m;
    m.kind = static_cast<int16_t>(i % 3);
    m.width = 16 + Below(50);
    m.height = 16 + Below(40);
    m.left = 8 + Below(contentWidth - m.width - 16);
    m.top = 24 + Below(contentHeight - m.height - 32);
    bool added = false;
    if (m.kind == kPictureItem) {
      added = AddPictureItem(state, PictureOf(m.width, m.height), m.left, m.top, true);
    } else if (m.kind == kTextItem) {
      m.text = "words";
      added = AddTextItem(state, m.left, m.top, m.width, m.height, m.text);
    } else {
      m.object = NamedObjectForTest("w" + std::to_string(i));
      // The item's top goes below its caption band.
      added = AddWindowPictureItem(layout, state, PictureOf(m.width, m.height), m.left,
                                   m.top - kCaption, true, m.object, 3);
      model.listed.push_back(m.object);
    }
    if (!added) failures.push_back("item " + std::to_string(i) + " added");
    model.items.push_back(m);
  }
  DeselectAllItems(state);
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
}

void CompareField(const LayoutState& state, std::ostringstream& out) {
  const ModelField& f = model.field;
  if (HasFrontTextRecord() != f.open) {
    out << " field open " << HasFrontTextRecord() << "/" << f.open;
    return;
  }
  if (state.editedItem != (f.open ? f.item : -1)) {
    out << " edited item " << state.editedItem << "/" << f.item;
  }
  if (!f.open) return;
  const std::span<const uint8_t> bytes = FrontTextBytes();
  const std::string text(bytes.begin(), bytes.end());
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  const Rect shown{visible.top, visible.left, visible.bottom, visible.right};
  if (text != f.text || FrontTextSelStart() != static_cast<int32_t>(f.start) ||
      FrontTextSelEnd() != static_cast<int32_t>(f.end) || !(shown == f.visible)) {
    out << " field \"" << text << "\"/\"" << f.text << "\" selection " << FrontTextSelStart() << "-"
        << FrontTextSelEnd() << "/" << f.start << "-" << f.end << " rect " << shown.top << ","
        << shown.left << "," << shown.bottom << "," << shown.right << "/" << f.visible.top << ","
        << f.visible.left << "," << f.visible.bottom << "," << f.visible.right;
  }
}

void Compare() {
  if (!failures.empty()) return;
  const SavedWindowState saved;
  EnterWindowPort(layout);
  LayoutState state;
  std::vector<LayoutItem> items;
  ReadCurrentLayout(&state);
  ReadLayoutItems(state, &items);
  std::ostringstream out;
  if (items.size() != model.items.size()) {
    out << " count " << items.size() << " for " << model.items.size();
  }
  for (size_t i = 0; i < std::min(items.size(), model.items.size()); ++i) {
    const LayoutItem& item = items[i];
    const ModelItem& m = model.items[i];
    const int32_t index = static_cast<int32_t>(i);
    int32_t link = -1;
    if (item.kind >= 0) link = ItemLinkIndex(state, index);
    WindowPictureRecord record;
    const CellId object = item.kind == kWindowPictureItem && ReadWindowPictureRecord(item, &record)
                              ? record.object
                              : kNoCell;
    if (item.kind != m.kind || item.left != m.left || item.top != m.top || item.width != m.width ||
        item.height != m.height || (item.selected != 0) != m.selected ||
        (item.kind >= 0 && link != m.link) || object != m.object) {
      out << " item " << i << ": kind " << item.kind << "/" << m.kind << " at " << item.left << ","
          << item.top << "/" << m.left << "," << m.top << " size " << item.width << "x"
          << item.height << "/" << m.width << "x" << m.height << " selected " << int{item.selected}
          << "/" << m.selected << " link " << link << "/" << m.link;
    }
    // A text item holds its text, and the picture drawn for it is the item's size.
    LayoutTextRecord text;
    PixelRect bounds;
    if (item.kind == kTextItem && ReadTextRecord(item, &text) &&
        (BlockTextForTest(text.text) != m.text || !GetPictureBounds(text.picture, &bounds) ||
         bounds.right - bounds.left != item.width || bounds.bottom - bounds.top != item.height)) {
      out << " item " << i << ": text \"" << BlockTextForTest(text.text) << "\"/\"" << m.text
          << "\" picture " << bounds.right - bounds.left << "x" << bounds.bottom - bounds.top;
    }
    // No link names an item that is gone or cleared.
    if (link >= 0 && (link >= state.itemCount || items[static_cast<size_t>(link)].kind < 0)) {
      out << " item " << i << " links to " << link;
    }
  }
  CompareField(state, out);
  // A change the layout saves marks the document, so that closing it asks to save.
  if (acting && StoredChanged(before, model) && !GetDocumentState().changed) {
    out << " the document not marked changed";
  }
  if (IdsInProperty(layout, kFirstListKey) != model.listed) out << " -47 differs";
  if (!out.str().empty()) failures.push_back(lastAction + ":" + out.str());
}

// Presses stay in the view, where the layout takes them, off its outermost pixels.
void HoldInView(int32_t* h, int32_t* v) {
  *h = std::clamp(*h, 2, contentWidth - 3);
  *v = std::clamp(*v, 2, contentHeight - 3);
}

// A point inside an item's frame, or anywhere in the view.
void PointFor(int32_t* h, int32_t* v) {
  const int32_t count = static_cast<int32_t>(model.items.size());
  if (count > 0 && Below(4) != 0) {
    const ModelItem& m = model.items[static_cast<size_t>(Below(count))];
    const Rect f = Frame(m);
    *h = f.left + Below(std::max(1, f.right - f.left));
    *v = f.top + Below(std::max(1, f.bottom - f.top));
  } else {
    *h = Below(contentWidth);
    *v = Below(contentHeight);
  }
  HoldInView(h, v);
}

// Drags end well inside the view, so that no auto-scroll moves the canvas.
void DragTarget(int32_t h, int32_t v, int32_t* toH, int32_t* toV) {
  *toH = std::clamp(h + Below(161) - 80, 10, contentWidth - 10);
  *toV = std::clamp(v + Below(161) - 80, 10, contentHeight - 10);
  if (std::abs(*toH - h) < 8 && std::abs(*toV - v) < 8)
    *toH = h < contentWidth / 2 ? h + 20 : h - 20;
}

// One of the items that pass, chosen at random; none when none passes.
template <typename Passes>
const ModelItem* RandomItemWhere(Passes passes) {
  std::vector<const ModelItem*> passing;
  for (const ModelItem& m : model.items) {
    if (passes(m)) passing.push_back(&m);
  }
  if (passing.empty()) return nullptr;
  return passing[static_cast<size_t>(Below(static_cast<int32_t>(passing.size())))];
}

// A drag of the left button from the point, as the model and as the hand give it.
void Drag(int32_t h, int32_t v, const char* name, std::ostringstream* what) {
  int32_t toH = 0, toV = 0;
  DragTarget(h, v, &toH, &toV);
  *what << name << " " << h << "," << v << " to " << toH << "," << toV;
  model.Press(h, v, false, false, toH, toV);
  QueueLeftDrag(originH + h, originV + v, originH + toH, originV + toV, 6);
}

void QueueArrow(os::VirtualKey key) {
  os::Event event;
  event.kind = os::EventKind::KeyDown;
  event.key = key;
  os::Headless().QueueHandEvent(event);
  event.kind = os::EventKind::KeyUp;
  os::Headless().QueueHandEvent(event);
}

// A key typed, mostly letters and spaces, now and then a return, a backspace or an arrow.
void TypeKey(std::ostringstream* what) {
  static constexpr char kTyped[] = "abcdefghiklmnoprstuw  ";
  // An opened item's field takes more deletions, so that some are emptied.
  const bool opened = model.field.open && model.field.item >= 0;
  const int32_t pick = opened && Below(2) == 0 ? 17 + Below(4) : Below(24);
  uint8_t key = 0;
  if (pick < 15) {
    key = static_cast<uint8_t>(kTyped[Below(static_cast<int32_t>(sizeof(kTyped)) - 1)]);
  } else if (pick < 17) {
    key = kReturn;
  } else if (pick < 20) {
    key = kBackspace;
  } else if (pick < 21) {
    key = kEnter;
  } else {
    key = static_cast<uint8_t>(kLeft + Below(4));
  }
  *what << "key " << int{key};
  model.Key(key);
  static constexpr os::VirtualKey kArrows[] = {os::VirtualKey::Left, os::VirtualKey::Right,
                                               os::VirtualKey::Up, os::VirtualKey::Down};
  if (key >= kLeft && key <= kDown) {
    QueueArrow(kArrows[key - kLeft]);
  } else {
    QueueTypedCharacter(key);
  }
}

// A double click in a text item's frame. Its first click is a press as any other; the second is
// not given when it would press a window picture, which brings that picture's window.
void DoubleClick(std::ostringstream* what) {
  const ModelItem* m =
      RandomItemWhere([](const ModelItem& item) { return item.kind == kTextItem; });
  if (m == nullptr) {
    *what << "nothing";
    return;
  }
  int32_t h = m->left + Below(std::max(1, m->width));
  int32_t v = m->top + Below(std::max(1, m->height));
  HoldInView(&h, &v);
  if (model.field.open && model.field.visible.Contains(h, v)) {
    *what << "nothing";
    return;
  }
  Model first = model;
  first.Press(h, v, false, false, h, v);
  int32_t index = -1;
  int32_t handle = 0;
  if (first.Take(h, v, false, true, &index, &handle) == Model::Taken::WindowButton) {
    *what << "nothing";
    return;
  }
  *what << "double click " << h << "," << v;
  model.Press(h, v, false, false, h, v);
  model.Press(h, v, false, false, h, v, true);
  QueueLeftClick(originH + h, originV + v);
  QueueLeftClick(originH + h, originV + v);
}

void Act() {
  Compare();
  // Once the program and the model part, what follows would only repeat it.
  if (!failures.empty()) return;
  // Far apart in time from the last press: no press is taken for a double click.
  os::Headless().AdvanceClock(5000);
  before = model;
  acting = true;
  // As a save leaves it.
  MutableDocumentState().changed = false;
  int32_t h = 0, v = 0;
  PointFor(&h, &v);
  std::ostringstream what;
  // An open field takes most of the keys that follow, so that its text grows and wraps.
  int32_t action = model.field.open && Below(4) != 0 ? 9 : Below(13);
  // A press in the open field goes to its text, and menu commands wait for the field's close.
  const bool inField = model.field.open && model.field.visible.Contains(h, v);
  if ((inField && action <= 6) || (model.field.open && (action == 7 || action == 8))) action = 9;
  switch (action) {
    case 0:
    case 1:
      what << "press " << h << "," << v;
      model.Press(h, v, false, false, h, v);
      QueueLeftClick(originH + h, originV + v);
      break;
    case 2: {
      // Half of them on a selected item, which they deselect.
      const ModelItem* m = RandomItemWhere([](const ModelItem& item) { return item.selected; });
      if (m != nullptr && Below(2) == 0) {
        const Rect f = Frame(*m);
        h = f.left + Below(std::max(1, f.right - f.left));
        v = f.top + Below(std::max(1, f.bottom - f.top));
        HoldInView(&h, &v);
      }
      if (model.field.open && model.field.visible.Contains(h, v)) {
        what << "nothing";
        break;
      }
      what << "Shift-press " << h << "," << v;
      model.Press(h, v, true, false, h, v);
      QueueShiftClick(originH + h, originV + v);
      break;
    }
    case 3:
    case 4: Drag(h, v, "drag", &what); break;
    case 5: {
      // A handle of a selected item, dragged.
      const ModelItem* m = RandomItemWhere([](const ModelItem& item) { return item.selected; });
      if (m != nullptr) {
        h = Below(2) != 0 ? m->left + m->width - 1 : m->left;
        v = Below(2) != 0 ? m->top + m->height - 1 : m->top;
        HoldInView(&h, &v);
      }
      if (model.field.open && model.field.visible.Contains(h, v)) {
        what << "nothing";
        break;
      }
      Drag(h, v, "handle drag", &what);
      break;
    }
    case 6: {
      // Control-press on a text item, which links it to the first other selected item.
      const ModelItem* m =
          RandomItemWhere([](const ModelItem& item) { return item.kind == kTextItem; });
      if (m != nullptr) {
        h = m->left + Below(m->width);
        v = m->top + Below(m->height);
        HoldInView(&h, &v);
      }
      if (model.field.open && model.field.visible.Contains(h, v)) {
        what << "nothing";
        break;
      }
      what << "Control-press " << h << "," << v;
      model.Press(h, v, false, true, h, v);
      QueueControlClick(originH + h, originV + v);
      break;
    }
    case 7:
      if (Below(2) == 0) {
        what << "Clear";
        model.Clear(true);
        QueueMenuCommand(kClearCommand);
      } else {
        what << "Backspace";
        model.Key(kBackspace);
        QueueTypedCharacter(kBackspace);
      }
      break;
    case 8:
      what << "Undo";
      model.Undo();
      QueueMenuCommand(kUndoCommand);
      break;
    case 9:
    case 10: TypeKey(&what); break;
    default: DoubleClick(&what); break;
  }
  lastAction = "action " + std::to_string(++acted) + ", " + what.str();
}

TEST(LayoutModelRun, SeededPressesDragsLinksTypingClearAndUndoFollowTheModel) {
  for (uint32_t seed : {5501u, 5502u, 5503u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    layout = kNoCell;
    model = Model{};
    acting = false;
    random.seed(seed);
    failures.clear();
    acted = 0;
    lastAction = "the items made";
    std::vector<ScenarioStep> steps = {MakeLayout, Wait, FillLayout};
    for (int32_t i = 0; i < kActions; ++i) steps.push_back(Act);
    steps.push_back(Compare);
    RunProgramScenario(1000, 700, steps, steps.size());
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(acted, kActions);
    EXPECT_GT(model.moves, 0);
    EXPECT_GT(model.links, 0);
    EXPECT_GT(model.clears, 0);
    EXPECT_GT(model.undos, 0);
    EXPECT_GT(model.handles, 0);
    EXPECT_GT(model.shiftDeselects, 0);
    EXPECT_GT(model.textResizes, 0);
    EXPECT_GT(model.typed, 0);
    EXPECT_GT(model.opened, 0);
    EXPECT_GT(model.newTexts, 0);
    EXPECT_GT(model.emptied, 0);
    EXPECT_GT(model.grown, 0);
    ResetAllModulesForTest();
  }
}

}  // namespace
}  // namespace korvel
