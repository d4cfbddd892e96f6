/*
 * Builds the program's table of dialog layouts and finds them by id. Each builder returns one
 * template by value: a grid of rows and columns, then items that name the cells they cover,
 * counted from 0. The builders run once, when the list is first asked for, and lookups hand out
 * pointers into the finished list. Item ids start afresh in each template and need not follow the
 * order or the position of the items. A new template needs both a builder and an entry in the
 * list.
 */
#include "platform/dialog_templates.h"

namespace korvel {

namespace {

using os::DialogItemKind;
using os::DialogTemplate;

constexpr DialogItemKind kText = DialogItemKind::StaticText;
constexpr DialogItemKind kEdit = DialogItemKind::Edit;
constexpr DialogItemKind kButton = DialogItemKind::Button;
constexpr DialogItemKind kCheck = DialogItemKind::CheckBox;
constexpr DialogItemKind kRadio = DialogItemKind::RadioButton;
constexpr DialogItemKind kList = DialogItemKind::DropDownList;
// A frame is an item like the others and shares cells with what it surrounds. Its items start one
// row below its own first row: frame 24 of the preferences covers rows 8 to 11, its items rows 9
// to 11.
constexpr DialogItemKind kFrame = DialogItemKind::GroupFrame;

// Each item: id, kind, text, row, column, rows, columns, radio group. Texts are UTF-8.

DialogTemplate ProblemAlert() {
  // The grid has 4 rows and 4 columns; text 3 starts at row 0, column 0 and covers 3 rows and 4
  // columns. In every template an item's row plus its row count stays within the grid's rows: for
  // the buttons here, 3 + 1 = 4.
  return {kProblemAlertTemplate, "Problem", 4, 4, 1, 1, {
      {3, kText, "", 0, 0, 3, 4, 0},
      {2, kButton, "&Help", 3, 0, 1, 1, 0},
      {1, kButton, "OK", 3, 3, 1, 1, 0},
  }};
}

// Column 1 of the button row stays empty, which sets Don't Save (3) apart from Cancel (2) and Save
// (1).
DialogTemplate SaveChanges() {
  return {kSaveChangesTemplate, "Closing Datafile", 3, 4, 1, 2, {
      {4, kText, "", 0, 0, 2, 4, 0},
      {3, kButton, "Don't Save", 2, 0, 1, 1, 0},
      {2, kButton, "&Cancel", 2, 2, 1, 1, 0},
      {1, kButton, "Save", 2, 3, 1, 1, 0},
  }};
}

// Item 1 is No and item 2 is Yes. Code that takes item 1 for the agreeing button, as OK is in
// other templates, would read the answer the wrong way round.
DialogTemplate YesNo() {
  return {kYesNoTemplate, "YesNo", 3, 4, 1, 1, {
      {3, kText, "", 0, 0, 2, 4, 0},
      {2, kButton, "&Yes", 2, 2, 1, 1, 0},
      {1, kButton, "&No", 2, 3, 1, 1, 0},
  }};
}

// Two texts on rows of their own stand above the field, so the field is item 5 here and not 4 as
// in the entry prompt.
DialogTemplate TextPrompt() {
  return {kTextPromptTemplate, "Prompt for Text", 4, 4, 1, 2, {
      {3, kText, "Please enter a title:", 0, 0, 1, 4, 0},
      {4, kText, "", 1, 0, 1, 4, 0},
      {5, kEdit, "", 2, 0, 1, 4, 0},
      {2, kButton, "&Cancel", 3, 2, 1, 1, 0},
      {1, kButton, "OK", 3, 3, 1, 1, 0},
  }};
}

// With a single text above it the field is item 4 on row 1, and three rows are enough.
DialogTemplate EntryPrompt() {
  return {kEntryPromptTemplate, "Prompt for Entry", 3, 3, 1, 2, {
      {3, kText, "", 0, 0, 1, 3, 0},
      {4, kEdit, "", 1, 0, 1, 3, 0},
      {2, kButton, "Cancel", 2, 1, 1, 1, 0},
      {1, kButton, "OK", 2, 2, 1, 1, 0},
  }};
}

// Text 2 takes rows 0 and 1 and text 3 takes row 2, which leaves row 3 for the button. Giving a
// text more rows means moving every later item down and raising the grid's row count with it.
DialogTemplate Credits() {
  return {kCreditsTemplate, "Credits", 4, 4, 1, 1, {
      {2, kText, "Korvel is written by its developers for statisticians who explore data.",
       0, 0, 2, 4, 0},
      {3, kText, "Its windows, its font and its plots are its own.", 2, 0, 1, 4, 0},
      {1, kButton, "OK", 3, 3, 1, 1, 0},
  }};
}

// Help and Credits hold ids 2 and 3, so the texts start at 4, whereas the credits template starts
// its texts at 2.
DialogTemplate About() {
  return {kAboutTemplate, "About", 6, 4, 1, 1, {
      {4, kText, "", 0, 0, 1, 4, 0},
      {5, kText, "Exploratory data analysis: relations of cases, linked plots and live "
                 "analyses.", 1, 0, 1, 4, 0},
      {6, kText, "K free on the Disk", 2, 0, 1, 4, 0},
      {7, kText, "K in current datafile", 3, 0, 1, 4, 0},
      {8, kText, "For help, see the Help index; report problems to the Korvel developers.",
       4, 0, 1, 4, 0},
      {2, kButton, "&Help", 5, 0, 1, 1, 0},
      {3, kButton, "&Credits", 5, 1, 1, 1, 0},
      {1, kButton, "OK", 5, 3, 1, 1, 0},
  }};
}

// Two radio groups stand side by side: group 1 (3 and 4) in frame 26 and group 2 (5 and 6) in
// frame 27. The left frame is two rows high and the right one three, so row 2 still has columns 0
// to 2 free for Warn At, field 14 and Categories. The ids run from 1 to 37 with 25 and 33 left
// out.
DialogTemplate Preferences() {
  // A row added in the middle shifts everything below it: each frame must still cover its items,
  // and the grid's 15 rows must still reach past the button row, 14. The lower frames take rows 3
  // to 6, 8 to 11 and 12 to 13, with Zoom alone on row 7. No two items mark the same letter with
  // &, so a new caption needs one that is still free.
  return {kPreferencesTemplate, "Preferences", 15, 6, 1, 2, {
      {26, kFrame, "Enter key behaves like", 0, 0, 2, 3, 0},
      {3, kRadio, "retur&n", 1, 0, 1, 1, 1},
      {4, kRadio, "&tab", 1, 1, 1, 1, 1},
      {27, kFrame, "Return key action", 0, 3, 3, 3, 0},
      {5, kRadio, "&insert a new row", 1, 3, 1, 3, 2},
      {6, kRadio, "&replace the next row", 2, 3, 1, 3, 2},
      {30, kText, "Warn At", 2, 0, 1, 1, 0},
      {14, kEdit, "", 2, 1, 1, 1, 0},
      {31, kText, "Categories", 2, 2, 1, 1, 0},
      {36, kFrame, "Options", 3, 0, 4, 6, 0},
      {15, kCheck, "Close box on right", 4, 0, 1, 3, 0},
      {16, kCheck, "Put D&erived With Relation", 4, 3, 1, 3, 0},
      {35, kCheck, "Blue Title Bars", 5, 0, 1, 3, 0},
      {18, kCheck, "&Faster Save", 5, 3, 1, 3, 0},
      {22, kCheck, "A&uto Set Plot Tool", 6, 0, 1, 3, 0},
      {34, kCheck, "Small Default Plot S&ymbol", 6, 3, 1, 3, 0},
      {23, kText, "Zoom", 7, 0, 1, 1, 0},
      {17, kList, "", 7, 1, 1, 2, 0},
      {24, kFrame, "Number Format", 8, 0, 4, 6, 0},
      {7, kText, "Notation", 9, 0, 1, 1, 0},
      {8, kList, "", 9, 1, 1, 2, 0},
      {28, kText, "Significant digits", 10, 0, 1, 2, 0},
      {9, kEdit, "", 10, 2, 1, 1, 0},
      {10, kText, "", 10, 3, 1, 3, 0},
      {11, kText, "Round to nearest", 11, 0, 1, 2, 0},
      {12, kEdit, "", 11, 2, 1, 1, 0},
      {13, kText, "", 11, 3, 1, 3, 0},
      {32, kFrame, "Scratch File", 12, 0, 2, 6, 0},
      {29, kText, "Scratch File Location:", 13, 0, 1, 2, 0},
      {19, kText, "", 13, 2, 1, 2, 0},
      {20, kButton, "Chan&ge", 13, 4, 1, 1, 0},
      {21, kButton, "&Automatic", 13, 5, 1, 1, 0},
      {37, kButton, "&Help", 14, 0, 1, 1, 0},
      {2, kButton, "&Cancel", 14, 4, 1, 1, 0},
      {1, kButton, "Done", 14, 5, 1, 1, 0},
  }};
}

// Edit is item 1 and OK is item 2, so item 1 must not be taken for a plain dismissal.
DialogTemplate SyntaxErrorDialog() {
  return {kSyntaxErrorDialog, "Syntax Error", 3, 4, 2, 2, {
      {3, kText, "", 0, 0, 2, 4, 0},
      {1, kButton, "&Edit", 2, 2, 1, 1, 0},
      {2, kButton, "OK", 2, 3, 1, 1, 0},
  }};
}

// Locate (2) stands on row 2 beside text 6, which therefore covers only three of the four columns.
// OK is item 3 here, and item 1 is Edit.
DialogTemplate DuplicateNameDialog() {
  return {kDuplicateNameDialog, "Duplicate Variable Name", 4, 4, 3, 3, {
      {4, kText, "", 0, 0, 2, 4, 0},
      {6, kText, "", 2, 0, 1, 3, 0},
      {2, kButton, "&Locate", 2, 3, 1, 1, 0},
      {1, kButton, "Edit", 3, 2, 1, 1, 0},
      {3, kButton, "O&K", 3, 3, 1, 1, 0},
  }};
}

// The compiler joins the pieces of text 3 into one string, so each piece but the last has to end
// in its own space. Ids 5 and 6 are not used.
DialogTemplate ConvertFile() {
  return {kConvertFileTemplate, "ConvertFile", 5, 4, 1, 2, {
      {3, kText, "This datafile was written by an older version of the program or on another "
                 "platform. It is converted when it opens; the file itself is not changed until "
                 "it is saved.", 0, 0, 2, 4, 0},
      {4, kCheck, "Remove Computations", 2, 0, 1, 4, 0},
      {7, kCheck, "Verify", 3, 0, 1, 4, 0},
      {8, kButton, "Help", 4, 0, 1, 1, 0},
      {2, kButton, "Cancel", 4, 2, 1, 1, 0},
      {1, kButton, "Convert", 4, 3, 1, 1, 0},
  }};
}

// Frame 18 covers rows 0 to 3 of the left two columns, frame 19 rows 0 to 6 of the right two. As
// Stationery (17) sits on row 4, just below the shorter frame, and so belongs to neither.
DialogTemplate CleanDatafile() {
  return {kCleanDatafileTemplate, "Clean DataFile", 8, 4, 1, 2, {
      {18, kFrame, "Check", 0, 0, 4, 2, 0},
      {8, kCheck, "Check &indices", 1, 0, 1, 2, 0},
      {9, kCheck, "Find &orphans", 2, 0, 1, 2, 0},
      {10, kCheck, "Check &refcounts", 3, 0, 1, 2, 0},
      {19, kFrame, "Compact", 0, 2, 7, 2, 0},
      {11, kCheck, "Re&move all computations", 1, 2, 1, 2, 0},
      {12, kCheck, "C&lear action variables", 2, 2, 1, 2, 0},
      {13, kCheck, "Clean up &template", 3, 2, 1, 2, 0},
      {14, kCheck, "Remove &unused space", 4, 2, 1, 2, 0},
      {15, kCheck, "Lock &permanently", 5, 2, 1, 2, 0},
      {16, kCheck, "&Save in copy", 6, 2, 1, 2, 0},
      {17, kCheck, "&As Stationery", 4, 0, 1, 2, 0},
      {20, kButton, "&Help", 7, 0, 1, 1, 0},
      {3, kButton, "F&ewer Choices", 7, 1, 1, 1, 0},
      {2, kButton, "&Cancel", 7, 2, 1, 1, 0},
      {1, kButton, "OK", 7, 3, 1, 1, 0},
  }};
}

// Shares its title with the longer form but not its item numbers: 3 is Fewer Choices there and
// Save Archived Copy here, and 8 is a check box there and a button here. Code for one form cannot
// read the other's items by id. Row 1 stays empty between the three actions and the rest.
DialogTemplate CleanDatafileShort() {
  return {kCleanDatafileShortTemplate, "Clean DataFile", 4, 3, 1, 2, {
      {1, kButton, "Complete Check", 0, 0, 1, 1, 0},
      {3, kButton, "Save &Archived Copy", 0, 1, 1, 1, 0},
      {8, kButton, "Make &Template File", 0, 2, 1, 1, 0},
      {4, kButton, "&More Choices", 2, 0, 1, 1, 0},
      {9, kButton, "&Help", 3, 0, 1, 1, 0},
      {2, kButton, "&Cancel", 3, 2, 1, 1, 0},
  }};
}

// Cancel is item 1 and Locate item 2, the other way round from prompts where 2 is Cancel.
DialogTemplate IconInUse() {
  return {kIconInUseTemplate, "Trashed Icon Used", 4, 4, 1, 1, {
      {3, kText, "", 0, 0, 1, 4, 0},
      {4, kText, "", 1, 0, 2, 4, 0},
      {5, kButton, "&Help", 3, 0, 1, 1, 0},
      {2, kButton, "&Locate", 3, 2, 1, 1, 0},
      {1, kButton, "Cancel", 3, 3, 1, 1, 0},
  }};
}

// Has one text more than the icon form: 5 goes in between 3 and 4, so text 4 keeps its id but
// moves down to rows 2 and 3, and Help becomes 6 instead of 5.
DialogTemplate RelationInUse() {
  return {kRelationInUseTemplate, "Trashed Relation Used", 5, 4, 1, 1, {
      {3, kText, "", 0, 0, 1, 4, 0},
      {5, kText, "", 1, 0, 1, 4, 0},
      {4, kText, "", 2, 0, 2, 4, 0},
      {6, kButton, "&Help", 4, 0, 1, 1, 0},
      {2, kButton, "&Locate", 4, 2, 1, 1, 0},
      {1, kButton, "Cancel", 4, 3, 1, 1, 0},
  }};
}

// The field is item 4, as in the entry prompt; the added Help button takes 5 and fills the column
// left empty there.
DialogTemplate GoToCase() {
  return {kGoToCaseTemplate, "Goto Case", 3, 3, 1, 2, {
      {3, kText, "Go To Case Number:", 0, 0, 1, 3, 0},
      {4, kEdit, "", 1, 0, 1, 3, 0},
      {5, kButton, "&Help", 2, 0, 1, 1, 0},
      {2, kButton, "Cancel", 2, 1, 1, 1, 0},
      {1, kButton, "OK", 2, 2, 1, 1, 0},
  }};
}

// The prompt (3) is filled from the strings; the name (4) takes the focus first.
DialogTemplate LocateIcon() {
  // The list (5) shares the last row with the buttons by keeping to columns 0 and 1.
  return {kLocateIconTemplate, "Locate Icon", 3, 4, 1, 2, {
      {3, kText, "", 0, 0, 1, 4, 0},
      {4, kEdit, "", 1, 0, 1, 4, 0},
      {5, kList, "", 2, 0, 1, 2, 0},
      {2, kButton, "Cancel", 2, 2, 1, 1, 0},
      {1, kButton, "OK", 2, 3, 1, 1, 0},
  }};
}

// The bounds' fields 3 and 4 are switched by their boxes 13 and 14; the samples and the
// combos keep the numbers the slider's dialog code reads.
DialogTemplate ScaleSlider() {
  // Column 0 holds the captions and boxes, columns 1 and 2 what they belong to: row 6 reads
  // Horizontal, field 9, list 11. Ids 3 to 12 are the fields, the sample text and the lists; 13 to
  // 20 are the boxes and captions beside or above them.
  return {kScaleSliderTemplate, "Scale Slider", 9, 3, 1, 2, {
      {13, kCheck, "Lower Bound", 0, 0, 1, 1, 0},
      {3, kEdit, "", 0, 1, 1, 2, 0},
      {14, kCheck, "Upper Bound", 1, 0, 1, 1, 0},
      {4, kEdit, "", 1, 1, 1, 2, 0},
      {15, kText, "Interval Size", 2, 0, 1, 1, 0},
      {5, kEdit, "", 2, 1, 1, 2, 0},
      {16, kText, "Precision (digits)", 3, 0, 1, 1, 0},
      {6, kEdit, "", 3, 1, 1, 1, 0},
      {7, kText, "", 3, 2, 1, 1, 0},
      {17, kText, "Scientific Notation", 4, 0, 1, 1, 0},
      {8, kList, "", 4, 1, 1, 1, 0},
      {18, kText, "Window Dimensions", 5, 0, 1, 3, 0},
      {19, kText, "Horizontal", 6, 0, 1, 1, 0},
      {9, kEdit, "", 6, 1, 1, 1, 0},
      {11, kList, "", 6, 2, 1, 1, 0},
      {20, kText, "Vertical", 7, 0, 1, 1, 0},
      {10, kEdit, "", 7, 1, 1, 1, 0},
      {12, kList, "", 7, 2, 1, 1, 0},
      {2, kButton, "Cancel", 8, 1, 1, 1, 0},
      {1, kButton, "OK", 8, 2, 1, 1, 0},
  }};
}

// Three separate choices: group 1 is 3 and 9, group 2 is 5 and 6, group 3 is 7 and 8. An item
// belongs to a group by its last number, not by its id or neighbours: field 4 is listed between
// the two buttons of group 1 but has group 0, like everything that is not a radio button.
DialogTemplate Find() {
  return {kFindTemplate, "Find", 6, 4, 1, 2, {
      {3, kRadio, "The text:", 0, 0, 1, 1, 1},
      {4, kEdit, "", 0, 1, 1, 3, 0},
      {9, kRadio, "Next &nonnumeric case", 1, 0, 1, 4, 1},
      {5, kRadio, "&Whole word", 2, 0, 1, 2, 2},
      {6, kRadio, "Any &occurrence", 2, 2, 1, 2, 2},
      {7, kRadio, "&Respect capitalization", 3, 0, 1, 2, 3},
      {8, kRadio, "&Ignore capitalization", 3, 2, 1, 2, 3},
      {10, kCheck, "&All occurrences of", 4, 0, 1, 4, 0},
      {11, kButton, "&Help", 5, 0, 1, 1, 0},
      {2, kButton, "Cancel", 5, 2, 1, 1, 0},
      {1, kButton, "OK", 5, 3, 1, 1, 0},
  }};
}

// The pattern's fields 5, 7, 9, 11 and 14 stand beside their texts.
DialogTemplate PatternedData() {
  // The two Replicate rows use the same words as the repeat variables template, but their fields
  // are 11 and 14 here and 5 and 8 there. A change of wording has to be made in both.
  return {kPatternedDataTemplate, "Generate Patterned Data", 6, 3, 1, 2, {
      {4, kText, "From:", 0, 0, 1, 1, 0},
      {5, kEdit, "", 0, 1, 1, 1, 0},
      {6, kText, "To:", 1, 0, 1, 1, 0},
      {7, kEdit, "", 1, 1, 1, 1, 0},
      {8, kText, "In steps of:", 2, 0, 1, 1, 0},
      {9, kEdit, "", 2, 1, 1, 1, 0},
      {10, kText, "Replicate each number in the sequence", 3, 0, 1, 1, 0},
      {11, kEdit, "", 3, 1, 1, 1, 0},
      {12, kText, "time(s).", 3, 2, 1, 1, 0},
      {13, kText, "Replicate the entire sequence", 4, 0, 1, 1, 0},
      {14, kEdit, "", 4, 1, 1, 1, 0},
      {15, kText, "time(s).", 4, 2, 1, 1, 0},
      {17, kButton, "&Help", 5, 0, 1, 1, 0},
      {2, kButton, "Cancel", 5, 1, 1, 1, 0},
      {1, kButton, "OK", 5, 2, 1, 1, 0},
  }};
}

// The first row (8) under its caption (10); each choice button ends the dialog.
DialogTemplate ImportVariables() {
  // Item 1 is itself one of the choices and takes the whole last row, below Help and Cancel. The
  // other choices stand in pairs on rows 2 to 4, each two columns wide.
  return {kImportVariablesTemplate, "Import or Paste Variables:", 7, 4, 1, 2, {
      {10, kText, "", 0, 0, 1, 4, 0},
      {8, kText, "", 1, 0, 1, 4, 0},
      {3, kButton, "Use &default variable names", 2, 0, 1, 2, 0},
      {4, kButton, "&Prompt for each variable name", 2, 2, 1, 2, 0},
      {12, kButton, "Use &Fixed Format", 3, 0, 1, 2, 0},
      {5, kButton, "Put in &Scratchpad", 3, 2, 1, 2, 0},
      {6, kButton, "Single &Variable", 4, 0, 1, 2, 0},
      {7, kButton, "Se&t Delimiters", 4, 2, 1, 2, 0},
      {13, kButton, "&Help", 5, 0, 1, 1, 0},
      {2, kButton, "&Cancel", 5, 1, 1, 1, 0},
      {1, kButton, "&Use these variable names", 6, 0, 1, 4, 0},
  }};
}

// Captions 10 and 11 on row 3 stand over fields 6 and 7 on row 4, in the same columns. Next is
// item 1 and Done is item 4, so item 1 is not the button that finishes.
DialogTemplate FixedFormat() {
  return {kFixedFormatTemplate, "Fixed Format Field Definition", 8, 4, 1, 2, {
      {9, kText, "Remaining Data:", 0, 0, 1, 4, 0},
      {5, kText, "", 1, 0, 2, 4, 0},
      {10, kText, "Field Length:", 3, 0, 1, 2, 0},
      {11, kText, "Variable Name:", 3, 2, 1, 2, 0},
      {6, kEdit, "", 4, 0, 1, 2, 0},
      {7, kEdit, "", 4, 2, 1, 2, 0},
      {8, kCheck, "Use Data As Variable Name", 5, 0, 1, 4, 0},
      {3, kButton, "Back", 6, 0, 1, 1, 0},
      {4, kButton, "Done", 6, 1, 1, 1, 0},
      {2, kButton, "Cancel", 6, 2, 1, 1, 0},
      {1, kButton, "Next", 6, 3, 1, 1, 0},
  }};
}

// The two choices form one group and take a full row each; row 2 stays empty between them and the
// buttons.
DialogTemplate CopyTable() {
  return {kCopyTableTemplate, "Copy Table", 4, 4, 1, 2, {
      {3, kRadio, "&Text only (columns delimited by tabs)", 0, 0, 1, 4, 1},
      {4, kRadio, "&Picture form (keeps bold and symbols)", 1, 0, 1, 4, 1},
      {5, kButton, "&Help", 3, 0, 1, 1, 0},
      {2, kButton, "&Cancel", 3, 2, 1, 1, 0},
      {1, kButton, "OK", 3, 3, 1, 1, 0},
  }};
}

// Group 1 runs over two rows: 4, 5 and 6 on row 1, then 7 on row 2 beside field 8. Check box 9 has
// group 0, so it combines with whichever of the four is chosen.
DialogTemplate SetDelimiters() {
  return {kSetDelimitersTemplate, "Set Delimiters", 6, 4, 1, 2, {
      {3, kText, "Columns seperated by", 0, 0, 1, 4, 0},
      {4, kRadio, "&tab", 1, 0, 1, 1, 1},
      {5, kRadio, "s&pace", 1, 1, 1, 1, 1},
      {6, kRadio, "co&mma", 1, 2, 1, 1, 1},
      {7, kRadio, "&other", 2, 0, 1, 1, 1},
      {8, kEdit, "", 2, 1, 1, 1, 0},
      {9, kCheck, "... followed by any number of &spaces", 3, 0, 1, 4, 0},
      {2, kButton, "Cancel", 5, 2, 1, 1, 0},
      {1, kButton, "OK", 5, 3, 1, 1, 0},
  }};
}

// No title: the two factors, each between its texts.
DialogTemplate RepeatVariables() {
  // The fields, 5 and 8, fill the middle column, so each row reads on as one sentence from text to
  // field to text.
  return {kRepeatVariablesTemplate, "", 3, 3, 1, 2, {
      {4, kText, "Replicate each number in the sequence", 0, 0, 1, 1, 0},
      {5, kEdit, "", 0, 1, 1, 1, 0},
      {6, kText, "time(s).", 0, 2, 1, 1, 0},
      {7, kText, "Replicate the entire sequence", 1, 0, 1, 1, 0},
      {8, kEdit, "", 1, 1, 1, 1, 0},
      {9, kText, "time(s).", 1, 2, 1, 1, 0},
      {10, kButton, "&Help", 2, 0, 1, 1, 0},
      {2, kButton, "Cancel", 2, 1, 1, 1, 0},
      {1, kButton, "OK", 2, 2, 1, 1, 0},
  }};
}

// Each option is a pair of radio buttons: the first sets its byte to 1, the second to 0.
DialogTemplate OptionPairs(int16_t id, const char* title, const char* const texts[6],
                           const char* defaults) {
  // Text i becomes radio button 4 + i on row i / 2 in group i / 2 + 1: texts[3] is button 7 on row
  // 1 in group 2. Callers must pass six texts, since an array parameter is a plain pointer and the
  // compiler does not check the 6. The last argument is the caption of check box 10, not a set of
  // values.
  return {id, title, 5, 3, 1, 2, {
      {4, kRadio, texts[0], 0, 0, 1, 1, 1},
      {5, kRadio, texts[1], 0, 1, 1, 2, 1},
      {6, kRadio, texts[2], 1, 0, 1, 1, 2},
      {7, kRadio, texts[3], 1, 1, 1, 2, 2},
      {8, kRadio, texts[4], 2, 0, 1, 1, 3},
      {9, kRadio, texts[5], 2, 1, 1, 2, 3},
      {10, kCheck, defaults, 3, 0, 1, 3, 0},
      {12, kButton, "&Help", 4, 0, 1, 1, 0},
      {2, kButton, "Cancel", 4, 1, 1, 1, 0},
      {1, kButton, "OK", 4, 2, 1, 1, 0},
  }};
}

// The order of the texts carries their meaning: the first of each pair stands for 1, here Numeric,
// Ascending and Append. Swapping two captions would turn that option round for the code that reads
// it.
DialogTemplate SortingOptions() {
  static constexpr const char* kTexts[6] = {"&Numeric", "&Alphabetic", "A&scending",
                                            "Desc&ending", "A&ppend missing cases to end",
                                            "&Omit missing cases"};
  return OptionPairs(kSortingOptionsTemplate, "Sorting Options", kTexts, "Set &Default");
}

// The first two pairs match the sorting options, so buttons 4 to 7 mean the same in both dialogs.
// Buttons 8 and 9 do not: they choose how ties are ranked here and what happens to missing cases
// there.
DialogTemplate RankingOptions() {
  static constexpr const char* kTexts[6] = {"&Numeric", "&Alphabetic", "A&scending",
                                            "D&escending", "A&verage tied ranks",
                                            "&Rank ties in original order"};
  return OptionPairs(kRankingOptionsTemplate, "Ranking Options", kTexts, "Set &Defaults");
}

// The random sample's percent (5) and the systematic sample's start (7) and period (8)
// stand beside their texts; typing into either kind's fields chooses that kind.
DialogTemplate Sampling() {
  // Both kinds share row 0 as group 1, and their fields follow on rows of their own: 5 on row 1, 7
  // on row 3, 8 on row 4. Ids 5 to 10 are the fields and check boxes, 11 to 16 their captions; 17
  // is not used.
  return {kSamplingTemplate, "Sampling", 8, 4, 1, 2, {
      {3, kRadio, "&Random Sample", 0, 0, 1, 2, 1},
      {4, kRadio, "&Systematic Sample", 0, 2, 1, 2, 1},
      {11, kText, "Percent of cases to be sampled:", 1, 0, 1, 3, 0},
      {5, kEdit, "", 1, 3, 1, 1, 0},
      {6, kCheck, "Sample &with replacement", 2, 0, 1, 4, 0},
      {12, kText, "Start at Case:", 3, 0, 1, 3, 0},
      {7, kEdit, "", 3, 3, 1, 1, 0},
      {13, kText, "Sample Every", 4, 0, 1, 1, 0},
      {8, kEdit, "", 4, 1, 1, 1, 0},
      {14, kText, "Case", 4, 2, 1, 1, 0},
      {15, kText, "Draw", 5, 0, 1, 1, 0},
      {9, kEdit, "", 5, 1, 1, 1, 0},
      {16, kText, "Samples", 5, 2, 1, 1, 0},
      {10, kCheck, "Create Sample &Indices", 6, 0, 1, 4, 0},
      {18, kButton, "&Help", 7, 0, 1, 1, 0},
      {2, kButton, "Cancel", 7, 2, 1, 1, 0},
      {1, kButton, "OK", 7, 3, 1, 1, 0},
  }};
}

// The distributions' radio buttons 23-27 stand each on the row of its parameter fields.
DialogTemplate RandomData() {
  // Group 1 is spread over rows 1 to 7 with the parameter fields listed between its buttons.
  // Uniform has no field, Normal has 11 and 13, Bernoulli 14 and Poisson 19. The binomial choice
  // takes three rows: its button on row 4, then fields 16 and 18 on rows 5 and 6, with their
  // captions starting in column 1.
  return {kRandomDataTemplate, "Generate Random Data", 10, 5, 1, 2, {
      {4, kText, "Generate", 0, 0, 1, 1, 0},
      {5, kEdit, "", 0, 1, 1, 1, 0},
      {6, kText, "variables with", 0, 2, 1, 1, 0},
      {7, kEdit, "", 0, 3, 1, 1, 0},
      {8, kText, "cases.", 0, 4, 1, 1, 0},
      {23, kRadio, "&Uniform", 1, 0, 1, 2, 1},
      {24, kRadio, "&Normal", 2, 0, 1, 1, 1},
      {10, kText, "mu =", 2, 1, 1, 1, 0},
      {11, kEdit, "", 2, 2, 1, 1, 0},
      {12, kText, "sigma =", 2, 3, 1, 1, 0},
      {13, kEdit, "", 2, 4, 1, 1, 0},
      {25, kRadio, "&Bernoulli trials: Prob(success) =", 3, 0, 1, 3, 1},
      {14, kEdit, "", 3, 3, 1, 1, 0},
      {26, kRadio, "Bi&nomial experiments:", 4, 0, 1, 3, 1},
      {15, kText, "# Bernoulli trials / experiment =", 5, 1, 1, 3, 0},
      {16, kEdit, "", 5, 4, 1, 1, 0},
      {17, kText, "Probability (success) =", 6, 1, 1, 3, 0},
      {18, kEdit, "", 6, 4, 1, 1, 0},
      {27, kRadio, "&Poisson:", 7, 0, 1, 1, 1},
      {20, kText, "lambda =", 7, 1, 1, 1, 0},
      {19, kEdit, "", 7, 2, 1, 1, 0},
      {22, kText, "Seed =", 8, 0, 1, 1, 0},
      {21, kEdit, "", 8, 1, 1, 1, 0},
      {28, kText, "Generator", 8, 2, 1, 1, 0},
      {29, kList, "", 8, 3, 1, 2, 0},
      {32, kButton, "&Help", 9, 0, 1, 1, 0},
      {2, kButton, "Cancel", 9, 3, 1, 1, 0},
      {1, kButton, "OK", 9, 4, 1, 1, 0},
  }};
}

}  // namespace

const std::vector<os::DialogTemplate>& DialogTemplates() {
  // A local static is built on the first call, and C++ makes sure that happens once even if
  // several threads arrive together. Nothing changes the list afterwards, so references and
  // pointers into it hold until the program exits.
  static const std::vector<os::DialogTemplate> templates = {
      ProblemAlert(), SaveChanges(), YesNo(), TextPrompt(), EntryPrompt(),
      Credits(),      About(),       Preferences(), SyntaxErrorDialog(), DuplicateNameDialog(),
      ConvertFile(),  CleanDatafile(), CleanDatafileShort(), IconInUse(), RelationInUse(),
      GoToCase(),     LocateIcon(),    ScaleSlider(),   Find(),        PatternedData(),
      ImportVariables(), FixedFormat(), CopyTable(), SetDelimiters(),
      RepeatVariables(),
      SortingOptions(), RankingOptions(),
      Sampling(),
      RandomData(),
  };
  return templates;
}

// Compares ids from the front of the list, so of two templates with the same id only the earlier
// would be found. The result points into the static list and is not the caller's to free. An id
// without an entry gives nullptr, which callers have to allow for.
const os::DialogTemplate* FindDialogTemplate(int16_t id) {
  for (const os::DialogTemplate& dialogTemplate : DialogTemplates()) {
    if (dialogTemplate.id == id) return &dialogTemplate;
  }
  return nullptr;
}

}  // namespace korvel
