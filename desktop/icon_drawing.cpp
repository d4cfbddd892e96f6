/*
 * Draws an object's icon in layers and, on request, its name below. The cell's subtype, and for
 * some subtypes its role, properties or result window, chooses a picture made of parts; each
 * part's manner decides its colours from the selected and open looks and from whether colour is
 * available. DrawIcon clears the area, draws the parts, then adds the role and shared marks in the
 * order the picture asks for. Icon inversion is a shared drawing setting, switched for one icon
 * and switched off again before DrawIcon ends.
 */
#include "desktop/icon_drawing.h"

#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "desktop/window_state_blocks.h"
#include "platform/colours.h"
#include "platform/desktop_pattern.h"
#include "platform/graphics_state.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr PropertyKey kRelationRecordKey = -63;
constexpr ColourIndex kShadeColour = 72;
constexpr ColourIndex kBodyColour = 72;
constexpr ColourIndex kBodyColourWithoutColour = 79;
constexpr int32_t kBaselineAboveBottom = 3;

// The role folders with pictures of their own.
IconPicture RoleFolderPicture(CellId folder) {
  using I = IconPicture;
  struct RolePicture {
    int32_t role;
    IconPicture picture;
  };
  constexpr RolePicture kRoles[] = {
      {kResultsFolderRole, I::ResultsFolder}, {kDataFolderRole, I::DataFolder},
      {kSlideShowFolderRole, I::SlideShowFolder}, {kDerivedFolderRole, I::DerivedFolder},
      {kActionsFolderRole, I::ActionsFolder}, {kFileFolderRole, I::FileFolder},
  };
  // The trash is tested before the table because its picture depends on its contents, not on the
  // role alone.
  if (IsRoleObject(kTrashRole, folder)) {
    return IdCountInProperty(folder, kContentsKey) > 0 ? I::FullTrash : I::EmptyTrash;
  }
  for (const RolePicture& entry : kRoles) {
    if (IsRoleObject(entry.role, folder)) return entry.picture;
  }
  // A folder with some other role stays a plain folder even if it has a relation record; that
  // record counts just for folders without role bits.
  if (HasRoleBits(folder)) return I::Folder;
  return HasProperty(folder, kRelationRecordKey) ? I::Relation : I::Folder;
}

// These subkinds are numbered apart from the cell subtypes in IconPictureOf: 22 is a computed
// variable here but an XY plot there.
IconPicture ResultPicture(CellId object) {
  switch (ResultWindowSubkind(object)) {
    case 10: case 22: return IconPicture::ComputedVariable;
    case 12: return IconPicture::SlideShow;
    case 16: return IconPicture::CommandView;
    case 25: return IconPicture::VariableList;
    default: return IconPicture::Report;
  }
}

struct Look {
  bool inverted = false;
  bool open = false;
};

void DrawPart(const IconPart& part, int32_t h, int32_t v, Look look) {
  const bool colour = IsColourAvailable();
  switch (part.manner) {
    case IconManner::Plain:
      DrawSmallIcon(part.glyph, h, v);
      return;
    case IconManner::Shaded:
      DrawSmallIconInColour(part.glyph, h, v, kShadeColour);
      return;
    case IconManner::Pattern: {
      // An inverted body is the foreground, so the icon shows as a dark silhouette.
      ColourIndex body = colour ? kBodyColour : kBodyColourWithoutColour;
      // Overrides the colour chosen above, with or without colour available.
      if (look.inverted) body = ForegroundColour();
      DrawSmallIconInColour(part.glyph, h, v, body);
      if (look.open) {
        const SavedFillColour saved;
        UseForegroundColour();
        // Without colour an inverted body is already in the foreground colour, so the open look's
        // dither must switch to the background colour to show on it.
        if (look.inverted && !colour) UseBackgroundColour();
        DrawGlyphDither(part.glyph, h, v, look.inverted && !colour);
      }
      return;
    }
    case IconManner::Black:
      // Black and White parts swap by hand only when inverted without colour; with colour they
      // keep black and white whatever the selection.
      DrawSmallIconInColour(part.glyph, h, v,
                            look.inverted && !colour ? BackgroundColour() : kBlack);
      return;
    case IconManner::White:
      DrawSmallIconInColour(part.glyph, h, v,
                            look.inverted && !colour ? ForegroundColour() : kWhite);
      return;
    case IconManner::Colour:
      if (colour) {
        DrawSmallIconInColour(part.glyph, h, v, part.colour);
      } else {
        DrawSmallIconInColour(part.glyph, h, v, look.inverted ? kWhite : kBlack);
      }
      return;
    case IconManner::ColourOnly:
      // Details of this manner are simply left out without colour, while a Colour part falls back
      // to black, or to white when inverted.
      if (colour) DrawSmallIconInColour(part.glyph, h, v, part.colour);
      return;
  }
}

void DrawParts(IconPicture picture, int32_t h, int32_t v, Look look) {
  // Parts are drawn in the order listed, so a later one covers an earlier one where they overlap.
  for (const IconPart& part : IconPictureParts(picture)) DrawPart(part, h, v, look);
}

// By the role bits themselves: a drop target's highlight (bit 0 alone) shows no mark.
void DrawRoleMark(uint16_t drawn, int32_t h, int32_t v, Look look) {
  // X is tested first, so an icon with both role bits shows the X mark.
  if ((drawn & kIconXRoleBit) != 0) {
    DrawParts(IconPicture::RoleMarkX, h, v, look);
  } else if ((drawn & kIconYRoleBit) != 0) {
    DrawParts(IconPicture::RoleMarkY, h, v, look);
  }
}

// Looks at the direct holder alone: an object inside a folder that lies on the desktop gives
// false, and so does one with no holder.
bool LiesOnDesktop(CellId object) {
  int32_t holder = kNoCell;
  return GetProperty(object, kHolderKey, &holder) && IsRoleObject(kRootFolderRole, holder);
}

}  // namespace

// Returns false for a subtype without a picture and leaves *out unset, so callers must test the
// result before using it.
bool IconPictureOf(CellId object, IconPicture* out) {
  using I = IconPicture;
  switch (GetCellSubtype(object)) {
    case 11: *out = RoleFolderPicture(object); return true;
    case 12: *out = I::Corkboard; return true;
    case 13: case 17: case 28: *out = I::TextPage; return true;
    case 14: case 21: *out = I::ComputedVariable; return true;
    case 15: *out = I::FormulaVariable; return true;
    case 16: case 33: case 35: *out = I::Button; return true;
    case 18: *out = I::VariableTable; return true;
    case 19: *out = I::RotatingPlot; return true;
    case 20: *out = ResultPicture(object); return true;
    case 22: *out = I::XYPlot; return true;
    case 23: *out = I::Histogram; return true;
    case 24: *out = I::SideBySidePlot; return true;
    case 25:
      *out = HasProperty(object, kVariableRelationKey) ? I::RelationVariable : I::LooseVariable;
      return true;
    case 26: *out = I::PieChart; return true;
    case 27: *out = I::BarChart; return true;
    case 29: *out = I::ClusterTree; return true;
    case 31: *out = I::Layout; return true;
    case 34: *out = I::Slider; return true;
    default: return false;
  }
}

void DrawIcon(CellId object, int32_t h, int32_t v) {
  const IconPosition at{v, h};
  PixelRect area;
  // The bounds are the whole 16-bit range instead of the window's rect, so the window's edges play
  // no part here.
  if (!IconPictureRect(at, PixelRect{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}, &area)) return;
  // The old look is wiped first, or a former mark or dither would remain. On the desktop the wipe
  // uses the pattern, since plain background would leave a visible square around the icon.
  if (LiesOnDesktop(object)) {
    FillDesktopPatternFrom(area, 0, 0);
  } else {
    EraseRectToBackground(area);
  }
  IconPicture picture;
  // The area is already cleared, so an object without a picture leaves a blank place.
  if (!IconPictureOf(object, &picture)) return;
  // The look comes from the drawn flags, not from GetIconFlags, which the drop code uses to test
  // the selection. A drop target's highlight can therefore show without the icon being selected.
  const uint16_t drawn = GetDrawnIconFlags(object);
  const Look look{(drawn & kIconSelectedBit) != 0, (drawn & kIconOpenLookBit) != 0};
  const SavedFillColour saved;
  UseForegroundColour();
  SetIconsInverted(look.inverted);
  DrawParts(picture, h, v, look);
  const bool shared = HasRuntimeAttribute(object, kSharedIconAttribute);
  // The order matters where the two marks overlap, as the later one lies on top.
  switch (IconPictureMarks(picture)) {
    case IconMarks::None: break;
    case IconMarks::Role: DrawRoleMark(drawn, h, v, look); break;
    case IconMarks::SharedThenRole:
      if (shared) DrawParts(IconPicture::SharedMark, h, v, look);
      DrawRoleMark(drawn, h, v, look);
      break;
    case IconMarks::RoleThenShared:
      DrawRoleMark(drawn, h, v, look);
      if (shared) DrawParts(IconPicture::SharedMark, h, v, look);
      break;
  }
  // Must come after the last mark, since parts and marks share the setting, and must not be
  // skipped by an early return, or icons drawn later would be inverted too.
  SetIconsInverted(false);
}

void DrawIconAndLabel(CellId object, int32_t h, int32_t v) {
  DrawIcon(object, h, v);
  // While the icon is being renamed its picture is still drawn, but the label is left alone so
  // that it does not paint over the open name field.
  if (object == GetIconWindowState().renamingIcon) return;
  CountedString name;
  ObjectNameText(object, &name);
  // FitIconLabel works on the name itself, so it has to run before the text is drawn: its width
  // sizes the rect that is erased.
  const int16_t width = FitIconLabel(&name);
  PixelRect picture;
  if (!IconPictureRect(IconPosition{v, h}, PixelRect{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX},
                       &picture)) {
    return;
  }
  const PixelRect label = IconLabelRect(picture, width);
  // The label gets plain background even on the desktop, which keeps the name readable over the
  // pattern.
  EraseRectToBackground(label);
  const SavedFillColour saved;
  UseForegroundColour();
  // The text starts 2 pixels inside the label with its baseline 3 above the bottom: a label with
  // left 90 and bottom 146 puts it at (92, 143).
  DrawPascalText(name, label.left + 2, label.bottom - kBaselineAboveBottom);
}

}  // namespace korvel
