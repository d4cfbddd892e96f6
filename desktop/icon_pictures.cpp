/*
 * Maps every IconPicture value to the glyph parts that draw it, the marks it takes and its name.
 * The rows sit in one table, built at the first lookup from small part makers and from helpers
 * that put a shared body in front of a picture's own parts. The three lookups at the end index
 * that table by the enum's number, so row order and enum order must agree. Parts are listed in
 * drawing order, the body first.
 */
#include "desktop/icon_pictures.h"

#include <array>
#include <vector>

namespace korvel {

namespace {

// The manners that take no colour of their own carry colour 0; the parts made by C and O must name
// a nonzero one, and the test checks this both ways.
constexpr IconPart P(int16_t glyph) { return {IconManner::Plain, glyph, 0}; }
constexpr IconPart S(int16_t glyph) { return {IconManner::Shaded, glyph, 0}; }
constexpr IconPart F(int16_t glyph) { return {IconManner::Pattern, glyph, 0}; }
constexpr IconPart B(int16_t glyph) { return {IconManner::Black, glyph, 0}; }
constexpr IconPart W(int16_t glyph) { return {IconManner::White, glyph, 0}; }
// Takes the colour before the glyph, the reverse of IconPart's field order: C(55, 87) gives
// {Colour, 87, 55}. Both are int16_t, so swapped arguments still compile.
constexpr IconPart C(int16_t colour, int16_t glyph) { return {IconManner::Colour, glyph, colour}; }
constexpr IconPart O(int16_t colour, int16_t glyph) {
  return {IconManner::ColourOnly, glyph, colour};
}

struct PictureEntry {
  IconPicture picture;
  const char* name;
  IconMarks marks;
  std::vector<IconPart> parts;
};

// The page, the variable and the folder are shared by several pictures.
std::vector<IconPart> Page(std::vector<IconPart> more) {
  // The body has to come before the additions, or it would be drawn over them: Page({C(55, 141)})
  // yields glyphs 92, 93, 99, 94, 141.
  std::vector<IconPart> parts = {P(92), S(93), F(99), B(94)};
  parts.insert(parts.end(), more.begin(), more.end());
  return parts;
}
// The four variable pictures differ only in this last glyph.
std::vector<IconPart> Variable(int16_t mark) { return {P(72), S(73), F(74), C(55, mark)}; }
std::vector<IconPart> Folder(std::vector<IconPart> more) {
  std::vector<IconPart> parts = {P(82), F(83), B(84)};
  parts.insert(parts.end(), more.begin(), more.end());
  return parts;
}

// The static is built once, at the first call, and never changed afterwards, so the spans and
// references handed out from it stay valid.
const std::vector<PictureEntry>& Entries() {
  using I = IconPicture;
  using M = IconMarks;
  // Row n must describe the enum value n; a new picture needs its row at the same place as its
  // enumerator. Relation and VariableList have equal parts but need separate rows because their
  // marks differ.
  static const std::vector<PictureEntry> entries = {
      {I::Relation, "relation", M::SharedThenRole, {P(85), S(86), F(88), C(55, 87)}},
      {I::VariableList, "variable list", M::None, {P(85), S(86), F(88), C(55, 87)}},
      {I::Folder, "folder", M::Role, Folder({})},
      {I::EmptyTrash, "trash", M::None, {P(142), F(145), B(151), C(55, 143), C(88, 144)}},
      {I::FullTrash, "full trash", M::None,
       {P(146), F(147), B(148), B(149), W(150), C(55, 143), C(88, 144)}},
      {I::ResultsFolder, "results folder", M::None, Folder({B(126), C(87, 127), W(128), P(129)})},
      {I::DataFolder, "data folder", M::None, Folder({B(161), C(55, 162), P(129)})},
      {I::SlideShowFolder, "slide-show folder", M::None, Folder({B(178), C(55, 179), P(129)})},
      {I::DerivedFolder, "derived folder", M::None, Folder({B(176), C(55, 177), P(129)})},
      {I::ActionsFolder, "actions folder", M::None, Folder({B(180), O(83, 181), P(129)})},
      {I::FileFolder, "file folder", M::None, {P(163), F(166), B(164), C(55, 165)}},
      {I::Corkboard, "corkboard", M::None, Page({B(175), O(82, 172), O(84, 173), O(83, 174)})},
      {I::TextPage, "note", M::None, Page({C(55, 141)})},
      {I::ComputedVariable, "computed variable", M::RoleThenShared, Variable(81)},
      {I::FormulaVariable, "derived variable", M::RoleThenShared, Variable(80)},
      {I::RelationVariable, "variable", M::RoleThenShared, Variable(75)},
      {I::LooseVariable, "variable without relation", M::RoleThenShared, Variable(167)},
      {I::Button, "link, picture, button", M::None, {P(122), S(123), F(124), P(152)}},
      {I::Slider, "slider", M::None, {P(122), S(123), F(124), C(55, 125)}},
      {I::VariableTable, "variable table", M::None,
       Page({B(109), C(89, 110), C(55, 111), C(33, 112)})},
      {I::RotatingPlot, "rotating plot", M::None, Page({B(95), C(89, 96), C(55, 97), C(33, 98)})},
      {I::SlideShow, "slide show", M::None,
       {P(169), S(168), F(170), B(171), O(82, 172), O(84, 173), O(83, 174)}},
      {I::CommandView, "command view", M::None, Page({B(182), O(83, 183)})},
      {I::Report, "result", M::None, Page({C(55, 135)})},
      {I::XYPlot, "scatterplot", M::None,
       Page({B(100), B(101), C(89, 102), C(55, 103), C(33, 104)})},
      {I::Histogram, "histogram", M::None, Page({B(113), B(114), W(115)})},
      {I::SideBySidePlot, "side-by-side plot", M::None, Page({B(119), C(33, 120), W(121)})},
      {I::PieChart, "pie chart", M::None,
       Page({B(130), O(83, 131), O(82, 132), O(85, 133), O(86, 134)})},
      {I::BarChart, "bar chart", M::None, Page({B(116), B(117), W(118)})},
      {I::ClusterTree, "cluster tree", M::None,
       Page({B(105), C(89, 106), C(55, 107), C(33, 108)})},
      {I::Layout, "layout", M::None,
       Page({C(55, 136), C(86, 137), C(85, 138), B(139), B(140)})},
      {I::RoleMarkY, "selected as Y", M::None, {P(76), C(22, 77)}},
      {I::RoleMarkX, "selected as X", M::None, {P(78), C(81, 79)}},
      {I::SharedMark, "shared", M::None, {P(89), C(87, 90), C(33, 91)}},
  };
  return entries;
}

// No range check: the value must be one of the enumerators. EmptyTrash, for example, is 3 and
// picks the fourth row.
const PictureEntry& EntryOf(IconPicture picture) {
  return Entries()[static_cast<size_t>(picture)];
}

}  // namespace

// A view into the table's own vector, not a copy.
std::span<const IconPart> IconPictureParts(IconPicture picture) {
  return EntryOf(picture).parts;
}

IconMarks IconPictureMarks(IconPicture picture) { return EntryOf(picture).marks; }

const char* IconPictureName(IconPicture picture) { return EntryOf(picture).name; }

}  // namespace korvel
