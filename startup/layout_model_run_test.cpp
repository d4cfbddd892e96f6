// Seeded presses, Shift-presses, drags, handle drags, Control-click links, Clear (by the menu
// and by Backspace) and Undo on a layout of 30 items, each given by the user's hand in a whole
// run of the program: after each one the items, their links, the selection and the objects
// the layout lists in -47 equal what a model of the rules below predicts. Typing, and the
// handles of text items (which re-wrap the text), are not among the steps.
//
// The model, written from the rules of a press and not from the code:
// - A press looks at the items from index 0 up, cleared ones passed over; the first for
//   which one of these holds takes it: a handle of a selected item (a press on a handle of a
//   picture changes nothing), its popup box (no item is chosen here), or a Control-press in
//   a text item's frame (the link). Other presses inside frames go on down the list.
// - Untaken, the selection is decided: a press on selected items keeps the selection (with
//   Shift it deselects every selected item under it); otherwise the topmost item under the
//   point is selected and every other deselected (with Shift every item under it is added).
//   A drag that hit an item moves every selected item by the drag, held within 0 to 32767.
// - A link from a Control-press on text item i: i and its partner are unlinked, then the
//   first other selected item (lowest index) gives up its partner and, when it is a text
//   item or a window picture, it and i are linked both ways.
// - Clear deletes the previous Clear's items for good (later indices, and links, one down;
//   links to a deleted item dropped), then clears every selected item: unlinked with its
//   partner, deselected, a window picture made a plain picture and its object no longer
//   listed; cleared items are kept for Undo, which brings them back unselected. Undo is
//   there only after a Clear that took something, and until the next edit command.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr int32_t kItems = 30;
constexpr int32_t kActions = 400;
constexpr uint16_t kUndoCommand = 3 * 32 + 1;
constexpr uint16_t kClearCommand = 3 * 32 + 6;
constexpr int32_t kCaption = 16;

struct Rect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  bool Contains(int32_t h, int32_t v) const {
    return h >= left && h < right && v >= top && v < bottom;
  }
};

struct ModelItem {
  int16_t kind = 0;  // as stored: a cleared item holds -1 - kind
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool selected = false;
  int32_t link = -1;
  CellId object = kNoCell;  // of a window picture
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

// The four corner squares of the view, one pixel larger at the right and bottom for a press;
// an item whose handles cannot show in the view (its view grown by 18 at the left and top, 6
// at the right and bottom, outside it) has none.
bool OnHandle(const ModelItem& m, int32_t h, int32_t v) {
  const Rect r = View(m);
  if (r.top - 18 >= contentHeight || r.left - 18 >= contentWidth || r.bottom + 6 <= 0 ||
      r.right + 6 <= 0) {
    return false;
  }
  const Rect squares[] = {{r.top - 2, r.left - 2, r.top + 4, r.left + 4},
                          {r.bottom - 3, r.left - 2, r.bottom + 3, r.left + 4},
                          {r.top - 2, r.right - 3, r.top + 4, r.right + 3},
                          {r.bottom - 3, r.right - 3, r.bottom + 3, r.right + 3}};
  return std::any_of(std::begin(squares), std::end(squares),
                     [&](const Rect& s) { return s.Contains(h, v); });
}

struct Model {
  std::vector<ModelItem> items;
  std::vector<CellId> listed;  // -47, in order
  bool undoable = false;
  // How often each rule changed something, so that the run is seen to reach each.
  int32_t moves = 0, links = 0, clears = 0, undos = 0, handles = 0, shiftDeselects = 0;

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

  enum class Taken { No, Handle, Popup, Link };
  // The press as the item list takes it: which rule, on which item.
  Taken Take(int32_t h, int32_t v, bool control, int32_t* index) const {
    for (size_t i = 0; i < items.size(); ++i) {
      const ModelItem& m = items[i];
      if (!Live(m)) continue;
      *index = static_cast<int32_t>(i);
      if (m.selected && OnHandle(m, h, v)) return Taken::Handle;
      if (PopupBox(m).Contains(h, v)) return Taken::Popup;
      if (Frame(m).Contains(h, v) && m.kind == kTextItem && control) return Taken::Link;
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

  // A press, a Shift-press, a Control-press or a drag of the left button to (toH, toV).
  void Press(int32_t h, int32_t v, bool shift, bool control, int32_t toH, int32_t toV) {
    int32_t index = -1;
    switch (Take(h, v, control, &index)) {
      case Taken::Link: LinkFrom(index); return;
      case Taken::Handle: ++handles; return;
      case Taken::Popup: return;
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
    if (byMenu) undoable = false;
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
    undoable = true;
  }

  void Undo() {
    if (!undoable) return;
    ++undos;
    undoable = false;
    for (ModelItem& m : items) {
      if (!Live(m)) m.kind = static_cast<int16_t>(-1 - m.kind);
    }
  }
};

CellId layout = kNoCell;
Model model;
std::mt19937 random(5501);
int32_t originH = 0;
int32_t originV = 0;
std::vector<std::string> failures;
std::string lastAction;
int32_t acted = 0;

int32_t Below(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }

BlockId PictureOf(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0x00336699u);
  BlockId picture = kNoBlock;
  BitmapToPicture(ImageView{width, height, pixels, {}}, &picture);
  return picture;
}

bool AddTextItem(LayoutState& state, int32_t h, int32_t v, int32_t width, int32_t height) {
  LayoutTextRecord record;
  record.picture = PictureOf(width, height);
  LayoutItem item;
  if (!MakePictureItem(state, record.picture, h, v, true, &item)) return false;
  const std::string text = "words";
  if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                         static_cast<int32_t>(text.size()), &record.text)) {
    return false;
  }
  item.kind = kTextItem;
  return NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record)),
                           sizeof(record), &item.data) &&
         AppendLayoutItem(state, item);
}

void MakeLayout() {
  if (NewObjectOfType(kLayoutTypeCode, &layout)) PlaceAndQueueNewObject(layout);
}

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
      added = AddTextItem(state, m.left, m.top, m.width, m.height);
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
    const CellId object =
        item.kind == kWindowPictureItem && ReadWindowPictureRecord(item, &record) ? record.object
                                                                                 : kNoCell;
    if (item.kind != m.kind || item.left != m.left || item.top != m.top ||
        item.width != m.width || item.height != m.height || (item.selected != 0) != m.selected ||
        (item.kind >= 0 && link != m.link) || object != m.object) {
      out << " item " << i << ": kind " << item.kind << "/" << m.kind << " at " << item.left
          << "," << item.top << "/" << m.left << "," << m.top << " size " << item.width << "x"
          << item.height << "/" << m.width << "x" << m.height << " selected "
          << int{item.selected} << "/" << m.selected << " link " << link << "/" << m.link;
    }
    // No link names an item that is gone or cleared.
    if (link >= 0 && (link >= state.itemCount || items[static_cast<size_t>(link)].kind < 0)) {
      out << " item " << i << " links to " << link;
    }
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
  if (std::abs(*toH - h) < 8 && std::abs(*toV - v) < 8) *toH = h < contentWidth / 2 ? h + 20 : h - 20;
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

void Act() {
  Compare();
  // Once the program and the model part, what follows would only repeat it.
  if (!failures.empty()) return;
  // Far apart in time from the last press: no press is taken for a double click.
  os::Headless().AdvanceClock(5000);
  int32_t h = 0, v = 0;
  PointFor(&h, &v);
  std::ostringstream what;
  const int32_t action = Below(9);
  // A press of any kind on a handle of a selected text item re-wraps its text, which the
  // model leaves out.
  int32_t taken = -1;
  if (action <= 4 && model.Take(h, v, false, &taken) == Model::Taken::Handle &&
      model.items[static_cast<size_t>(taken)].kind == kTextItem) {
    lastAction = "action " + std::to_string(++acted) + ", nothing";
    return;
  }
  switch (action) {
    case 0:
    case 1:
      what << "press " << h << "," << v;
      model.Press(h, v, false, false, h, v);
      QueueLeftClick(originH + h, originV + v);
      break;
    case 2:
      what << "Shift-press " << h << "," << v;
      model.Press(h, v, true, false, h, v);
      QueueShiftClick(originH + h, originV + v);
      break;
    case 3:
    case 4:
      Drag(h, v, "drag", &what);
      break;
    case 5: {
      // A handle of a selected picture, dragged; a text item's handle would re-wrap its text.
      const ModelItem* m = RandomItemWhere([](const ModelItem& item) {
        return item.selected && (item.kind == kPictureItem || item.kind == kWindowPictureItem);
      });
      if (m != nullptr) {
        h = Below(2) != 0 ? m->left + m->width - 1 : m->left;
        v = Below(2) != 0 ? m->top + m->height - 1 : m->top;
        HoldInView(&h, &v);
      }
      int32_t index = -1;
      if (model.Take(h, v, false, &index) == Model::Taken::Handle &&
          model.items[static_cast<size_t>(index)].kind == kTextItem) {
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
      int32_t index = -1;
      if (model.Take(h, v, true, &index) == Model::Taken::Handle &&
          model.items[static_cast<size_t>(index)].kind == kTextItem) {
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
        model.Clear(false);
        QueueTypedCharacter(8);
      }
      break;
    default:
      what << "Undo";
      model.Undo();
      QueueMenuCommand(kUndoCommand);
      break;
  }
  lastAction = "action " + std::to_string(++acted) + ", " + what.str();
}

TEST(LayoutModelRun, SeededPressesDragsLinksClearAndUndoFollowTheModel) {
  for (uint32_t seed : {5501u, 5502u, 5503u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    layout = kNoCell;
    model = Model{};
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
    ResetAllModulesForTest();
  }
}

}  // namespace
}  // namespace korvel
