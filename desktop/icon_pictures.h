#pragma once
// The pictures of the desktop icons: each a stack of symbol glyphs drawn in order, each in
// one manner. Which picture an object gets (by window kind, role, analysis subkind and
// relation) and the marks added for its selection role and sharing belong to DrawIcon.

#include <cstdint>
#include <span>

namespace korvel {

enum class IconManner : uint8_t {
  Plain,       // the current fill colour
  Shaded,      // mixed with colour 72
  Pattern,     // the body fill: colour 72, 79 without colour; dithered with the open look
  Black,       // colour 64
  White,       // colour 80
  Colour,      // the part's colour; without colour black, white on an inverted icon
  ColourOnly,  // the part's colour, drawn only when colour is available
};

struct IconPart {
  IconManner manner;
  int16_t glyph;
  int16_t colour;  // for Colour and ColourOnly
};

enum class IconPicture : uint8_t {
  Relation,          // a folder holding a relation
  VariableList,      // result window of subkind 25
  Folder,            // plain folders and role folders without a picture of their own
  EmptyTrash,
  FullTrash,
  ResultsFolder,     // role 7
  DataFolder,        // role 14
  SlideShowFolder,   // role 10
  DerivedFolder,     // role 6
  ActionsFolder,     // role 5
  FileFolder,        // role 13
  Corkboard,         // kind 12
  TextPage,          // notes, text windows, scratch pads (13, 17, 28)
  ComputedVariable,  // formula 14, sockets, results of subkinds 10 and 22
  FormulaVariable,   // formula 15
  RelationVariable,  // a variable of a relation
  LooseVariable,     // a variable without a relation
  Button,            // links, pictures, buttons (16, 33, 35)
  Slider,            // kind 34
  VariableTable,     // kind 18
  RotatingPlot,      // kind 19
  SlideShow,         // result of subkind 12
  CommandView,       // result of subkind 16
  Report,            // results of the other subkinds
  XYPlot,            // kind 22
  Histogram,         // kind 23
  SideBySidePlot,    // kind 24
  PieChart,          // kind 26
  BarChart,          // kind 27
  ClusterTree,       // kind 29
  Layout,            // kind 31
  RoleMarkY,         // drawn over a picture for an icon selected as Y
  RoleMarkX,         // ... selected as X
  SharedMark,        // ... and for an object being shared
};

inline constexpr int kIconPictureCount = static_cast<int>(IconPicture::SharedMark) + 1;

// Which marks a picture takes, and in which order.
enum class IconMarks : uint8_t {
  None,
  Role,            // the role mark
  SharedThenRole,  // the shared mark, then the role mark
  RoleThenShared,  // the role mark, then the shared mark
};

std::span<const IconPart> IconPictureParts(IconPicture picture);
IconMarks IconPictureMarks(IconPicture picture);
const char* IconPictureName(IconPicture picture);

}  // namespace korvel
