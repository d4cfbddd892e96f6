/*
 * Turns an object type code into a live document object. At compile time the run lists below are
 * spread into one table holding a class and a number for each code, and both the lookups and the
 * creators read that table. Creation takes an empty object cell, picks a maker by class, and falls
 * back to a Scratch Pad for class 0 and for codes outside the table. The NewObjectWith functions
 * then attach arguments or a list, set the selector, and run the code's extra step last. Each step
 * runs only if the one before succeeded, and the caller's out cell is written only when all have.
 */
#include "store/object_events.h"
#include "store/object_types.h"

#include <array>

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/object_references.h"

namespace korvel {

namespace {

// Consecutive codes that map to consecutive numbers, both ends included. {13, 16, 70} gives code
// 13 number 70, code 14 number 71, and so on to code 16 with 73. A run of one code repeats it as
// first and last.
struct TypeCodeRun {
  int16_t first;
  int16_t last;
  int16_t number;  // of the first code; the run's numbers ascend with its codes
};

// Class 0: nothing assigned, a Scratch Pad is made; the number is 0.
struct CodeRange {
  int16_t first;
  int16_t last;
};
// Both ends are included, so {129, 255} covers 127 codes.
constexpr CodeRange kScratchPadCodes[] = {{35, 35}, {129, 255}, {315, 315}, {436, 437}};

// Class 1: built-in calls, by function number.
constexpr TypeCodeRun kBuiltinCallCodes[] = {
    {4, 4, 218}, {11, 11, 38}, {12, 12, 0}, {13, 16, 70}, {22, 22, 112}, {23, 23, 32},
    {24, 26, 28}, {40, 41, 24}, {42, 42, 2}, {43, 43, 1}, {44, 45, 6}, {46, 47, 4}, {48, 48, 41},
    {49, 49, 36}, {50, 50, 57}, {51, 51, 75}, {52, 54, 84}, {55, 62, 76}, {63, 63, 23},
    {64, 64, 103}, {65, 65, 92}, {66, 66, 51}, {67, 67, 265}, {68, 68, 64}, {69, 71, 97},
    {72, 72, 110}, {73, 73, 48}, {74, 74, 93}, {75, 77, 120}, {78, 79, 125}, {97, 98, 167},
    {99, 99, 264}, {100, 100, 108}, {101, 101, 173}, {102, 102, 210}, {103, 103, 186},
    {104, 105, 258}, {106, 106, 263}, {107, 107, 166}, {108, 108, 266}, {109, 110, 268},
    {111, 111, 128}, {112, 112, 219}, {113, 114, 164}, {115, 115, 257}, {273, 276, 8},
    {277, 277, 13}, {278, 279, 15}, {280, 280, 14}, {281, 286, 17}, {287, 287, 40}, {288, 288, 3},
    {289, 289, 74}, {290, 291, 87}, {292, 292, 45}, {293, 293, 206}, {294, 302, 220},
    {303, 305, 235}, {306, 311, 229}, {312, 314, 189}, {316, 316, 33}, {317, 317, 27},
    {318, 318, 26}, {319, 319, 31}, {320, 320, 54}, {321, 321, 35}, {322, 322, 34},
    {323, 325, 113}, {326, 326, 111}, {327, 330, 116}, {331, 331, 37}, {332, 332, 53},
    {333, 333, 52}, {334, 334, 107}, {335, 335, 96}, {336, 337, 174}, {338, 338, 169},
    {339, 339, 184}, {340, 347, 176}, {348, 348, 185}, {349, 349, 271}, {350, 350, 109},
    {351, 351, 58}, {352, 352, 69}, {353, 353, 62}, {354, 354, 129}, {355, 356, 187},
    {357, 357, 267}, {358, 358, 270}, {359, 359, 39}, {360, 360, 199}, {361, 364, 192},
    {365, 365, 197}, {366, 366, 127}, {367, 367, 196}, {368, 368, 198}, {369, 369, 106},
    {370, 370, 130}, {371, 371, 138}, {372, 376, 131}, {377, 377, 251}, {378, 378, 136},
    {379, 381, 170}, {382, 382, 241}, {383, 384, 247}, {385, 385, 239}, {386, 388, 242},
    {389, 389, 240}, {390, 391, 245}, {392, 392, 238}, {393, 399, 211}, {400, 401, 255},
    {402, 404, 252}, {405, 406, 249}, {407, 412, 144}, {413, 415, 161}, {431, 435, 272},
    {438, 467, 277},
};

// Class 2: statements, by opcode.
constexpr TypeCodeRun kStatementCodes[] = {
    {5, 5, 52}, {32, 32, 33}, {33, 33, 47}, {34, 34, 45}, {37, 37, 8}, {38, 38, 12}, {39, 39, 14},
    {91, 91, 49}, {92, 92, 29}, {93, 93, 26}, {94, 94, 27}, {95, 95, 7}, {96, 96, 39},
    {116, 116, 42}, {117, 117, 41}, {118, 118, 31}, {119, 119, 9}, {120, 120, 10}, {121, 121, 43},
    {122, 122, 30}, {123, 123, 40}, {124, 124, 51}, {125, 125, 15}, {126, 126, 22}, {127, 127, 23},
    {128, 128, 28}, {416, 416, 50}, {417, 422, 16}, {423, 423, 24}, {424, 424, 25}, {425, 425, 44},
    {426, 426, 11}, {427, 427, 0}, {428, 428, 48},
};

// Class 3: window objects, by window kind; every code of a run makes the same kind.
struct WindowKindCodes {
  // Unlike in TypeCodeRun, the number does not climb along the run: codes 80 to 83 are all kind
  // 20.
  int16_t kind;
  int16_t first;
  int16_t last;
};
// A kind whose codes are not adjacent takes several rows. The object's code is handed to the
// kind's creator along with the cell, so codes that share a kind can still be told apart there.
constexpr WindowKindCodes kWindowObjectCodes[] = {
    {11, 0, 0}, {11, 2, 2},                                   // Folder
    {12, 28, 28},                                             // Corkboard
    {13, 29, 29},                                             // Note
    {14, 21, 21},                                             // Formula
    {15, 10, 10},                                             // Formula
    {16, 267, 267},                                           // Link
    {18, 6, 6},                                               // Variable Table
    {19, 84, 84},                                             // Rotating Plot
    {20, 18, 20}, {20, 27, 27}, {20, 80, 83}, {20, 90, 90},   // Result
    {20, 257, 258}, {20, 260, 264}, {20, 268, 268}, {20, 271, 272},
    {21, 30, 30},                                             // Socket
    {22, 9, 9}, {22, 86, 87}, {22, 269, 270},                 // XY Plot
    {23, 7, 7},                                               // Histogram
    {24, 88, 89}, {24, 259, 259},                             // Side-by-side Plot
    {25, 3, 3}, {25, 36, 36},                                 // Variable
    {26, 85, 85},                                             // Pie Chart
    {27, 8, 8},                                               // Bar Chart
    {28, 1, 1},                                               // Scratch Pad
    {29, 256, 256},                                           // Cluster Tree
    {31, 265, 265},                                           // Layout
    {33, 266, 266},                                           // Picture
    {34, 17, 17},                                             // Slider
    {35, 31, 31},                                             // Button
};

// Class 4: coded objects, by code.
constexpr TypeCodeRun kCodedObjectCodes[] = {{429, 429, 1}, {430, 430, 0}};

struct TypeCodeEntry {
  // Marks a code that no run has filled. Zero could not serve, because it is the Scratch Pad
  // class.
  int8_t typeClass = -1;
  int16_t number = 0;
};

using TypeCodeTable = std::array<TypeCodeEntry, kHighestTypeCode + 1>;

// Code 15 in the run {13, 16, 70} is stored as 70 + 15 - 13 = 72. The cast is needed because the
// sum is an int32_t, which braces will not narrow to int16_t on their own.
template <size_t N>
constexpr void PutRuns(TypeCodeTable& table, const TypeCodeRun (&runs)[N], int8_t typeClass) {
  for (const TypeCodeRun& run : runs) {
    for (int32_t code = run.first; code <= run.last; ++code) {
      table[static_cast<size_t>(code)] = {typeClass,
                                          static_cast<int16_t>(run.number + code - run.first)};
    }
  }
}

// Evaluated by the compiler, so a run reaching past kHighestTypeCode indexes outside the array and
// stops the build. If two lists name the same code, the later write wins, and the window kinds are
// written last.
constexpr TypeCodeTable BuildTypeCodeTable() {
  TypeCodeTable table{};
  for (const CodeRange& range : kScratchPadCodes) {
    for (int32_t code = range.first; code <= range.last; ++code) {
      table[static_cast<size_t>(code)] = {kScratchPadClass, 0};
    }
  }
  PutRuns(table, kBuiltinCallCodes, kBuiltinCallClass);
  PutRuns(table, kStatementCodes, kStatementClass);
  PutRuns(table, kCodedObjectCodes, kCodedObjectClass);
  for (const WindowKindCodes& run : kWindowObjectCodes) {
    for (int32_t code = run.first; code <= run.last; ++code) {
      table[static_cast<size_t>(code)] = {kWindowObjectClass, run.kind};
    }
  }
  return table;
}

constexpr TypeCodeTable kTypeCodes = BuildTypeCodeTable();

// Guards against gaps when the lists are edited: without {5, 5, 52}, code 5 would keep class -1
// and the assertion below would fail. It does not notice a code listed twice.
constexpr bool EveryCodeHasAClass() {
  for (const TypeCodeEntry& entry : kTypeCodes) {
    if (entry.typeClass < 0) return false;
  }
  return true;
}
static_assert(EveryCodeHasAClass());

// This kind and the code below must agree with the {28, 1, 1} row above, since the fallback paths
// use them without consulting the table.
constexpr int32_t kScratchPadKind = 28;
constexpr ObjectTypeCode kScratchPadTypeCode = 1;

// The range check comes before the cast to size_t, which would turn a negative code into a huge
// index. Codes such as -1 or 468 read as class 0, number 0.
TypeCodeEntry EntryOf(ObjectTypeCode code) {
  if (code < 0 || code > kHighestTypeCode) return TypeCodeEntry{kScratchPadClass, 0};
  return kTypeCodes[static_cast<size_t>(code)];
}

// Returns false so that callers can post the error and fail in one return statement.
bool NotBuiltYet() {
  PostError(kUnavailableCommandError);
  return false;
}

// A false result comes with an error: one already pending after the creator fails is kept, and
// otherwise the unavailable-command error is posted, as it is for a kind with no creator.
bool RunKindCreator(CellId object, int32_t kind, ObjectTypeCode code) {
  const WindowKindCreator creator = CreatorOfWindowKind(kind);
  if (creator == nullptr) return NotBuiltYet();
  if (creator(object, code)) return true;
  return ErrorPending() ? false : NotBuiltYet();
}

// What the object creators share after the object is made: the selector and the extra step.
bool FinishNewObject(ObjectTypeCode code, CellId object, CellId selector) {
  return SetSelector(object, selector) && AfterCreate(code, object);
}

}  // namespace

int32_t TypeCodeClass(ObjectTypeCode code) { return EntryOf(code).typeClass; }
// Zero is also a real number in some classes: code 12 is built-in function 0, code 427 statement 0
// and code 430 coded object 0. Callers need TypeCodeClass to tell these from a Scratch Pad.
int32_t TypeCodeKind(ObjectTypeCode code) { return EntryOf(code).number; }

bool NewObjectOfType(ObjectTypeCode code, CellId* out) {
  CellId object = kNoCell;
  if (!NewObjectCell(&object)) return false;
  if (!InitialiseObjectOfType(object, code)) {
    // The cell's kind is read again after the failure, and the hook hears of the cell only if it
    // is an object at that point.
    if (GetCellKind(object) == CellKind::KindObject) ObjectMayBeUnheldHook().Tell(object);
    return false;
  }
  *out = object;
  return true;
}

bool InitialiseObjectOfType(CellId object, ObjectTypeCode code) {
  const TypeCodeEntry entry = EntryOf(code);
  // No number in the lists is negative, so the conversion keeps its value.
  const auto number = static_cast<uint16_t>(entry.number);
  switch (entry.typeClass) {
    case kBuiltinCallClass:
      return MakeFunctionCallObject(object, number);
    case kStatementClass:
      return MakeStatementObject(object, number);
    case kCodedObjectClass:
      return MakeCodedObject(object, number);
    case kWindowObjectClass:
      // Passes the code, not the number; the kind is looked up again from it.
      return CreateWindowObjectOfKind(object, code);
    default:
      // Class 0 and out-of-range codes arrive here. The original code is dropped: for 129 or 500
      // the creator is given code 1, as if a Scratch Pad had been asked for.
      return RunKindCreator(object, kScratchPadKind, kScratchPadTypeCode);
  }
}

bool CreateWindowObjectOfKind(CellId object, ObjectTypeCode code) {
  const TypeCodeEntry entry = EntryOf(code);
  // Matters only for direct callers, as InitialiseObjectOfType sends window codes alone. Code 4, a
  // built-in call, would make a Scratch Pad here and not a call.
  if (entry.typeClass != kWindowObjectClass) {
    return RunKindCreator(object, kScratchPadKind, kScratchPadTypeCode);
  }
  return RunKindCreator(object, entry.number, code);
}

// Three outcomes: a code not known to have a step succeeds at once, a known code whose step is not
// filled in is refused with an error, and otherwise the step's own result decides.
bool AfterCreate(ObjectTypeCode code, CellId object) {
  bool known = false;
  const AfterCreateStep step = AfterCreateStepOf(code, &known);
  if (!known) return true;
  if (step == nullptr) return NotBuiltYet();
  return step(object);
}

bool NewObjectWithArgument(ObjectTypeCode code, CellId argument, CellId selector, CellId* out) {
  CellId object = kNoCell;
  // The order matters: the argument is in place before the selector and the extra step, so that
  // step sees the object with its argument set.
  if (!NewObjectOfType(code, &object) || !SetFirstArgument(object, argument) ||
      !FinishNewObject(code, object, selector)) {
    return false;
  }
  *out = object;
  return true;
}

bool NewObjectWithTwoArguments(ObjectTypeCode code, CellId first, CellId second,
                               CellId selector, CellId* out) {
  CellId object = kNoCell;
  // The first argument is set before the second is linked, and a failure at either skips the
  // selector and the extra step.
  if (!NewObjectOfType(code, &object) || !SetFirstArgument(object, first) ||
      !LinkReference(object, second, kSecondArgumentKey) ||
      !FinishNewObject(code, object, selector)) {
    return false;
  }
  *out = object;
  return true;
}

bool NewObjectWithList(ObjectTypeCode code, BlockId list, CellId selector, CellId* out) {
  CellId object = kNoCell;
  const bool listed = NewObjectOfType(code, &object) && SetFirstList(object, list);
  // Runs before the result is tested, so the list is released even when no object could be made.
  // The caller must not use or free the block after this call, whatever it returns.
  FreeBlockIfAny(list);
  if (!listed || !FinishNewObject(code, object, selector)) return false;
  *out = object;
  return true;
}

}  // namespace korvel
