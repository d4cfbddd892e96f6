/*
 * Describes, as constexpr lists of copy steps, how records and window state blocks from older
 * files or files of foreign byte order reach the current layout. A list runs in field order,
 * reading the old record and writing the new one, so the order of its steps is the layout itself.
 * Version gates choose which steps run, registers carry a value from one step to a later one, and
 * Adjust functions change registers between a read and its write. Two tables tie the lists to
 * property keys and window kinds, and the lookups return a row or null.
 */
#include "store/conversion_tables.h"

#include <array>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/property_table.h"

namespace korvel {

namespace {

using namespace copy;

// Registers of a run. The plot head keeps its seven fields in 0 to 6; an axis keeps its type
// and count in 6 and 7.
constexpr int8_t r0 = 0, r1 = 1, r2 = 2, r3 = 3, r4 = 4, r5 = 5, r6 = 6, r7 = 7;

// A field that did not exist below v: x written there, the field copied from v on.
constexpr CopyStep NewWordSince(int16_t v, int32_t x) { return Below(v, PutW(x)); }
// Writes the default alone; the copy needs its own From step with the same version. With From(24,
// L()) and NewLongSince(24, -1), a version 23 file gets -1 and a version 24 file its own long, so
// the field is written once either way.
constexpr CopyStep NewLongSince(int16_t v, int32_t x) { return Below(v, PutL(x)); }

// -- Adjustments: the few fields whose new value depends on others read.

void BelowPlotHead(CopyRegisters& r) {
  // Works on the plot head's registers: with the last field 3 and the first 0, the first becomes
  // 1. The second field becomes 0 whatever was read.
  if (r.values[r6] != 0) r.values[r0] = 1;
  r.values[r1] = 0;
}
// A note's long below zero turns its first byte into 2; the long itself is written unchanged.
void NoteFlagOfNegative(CopyRegisters& r) {
  if (r.values[r2] < 0) r.values[r0] = 2;
}
// Any nonzero byte becomes 255, so 1 gives 255 and 0 stays 0.
void NonZeroTo255(CopyRegisters& r) { r.values[r0] = r.values[r0] != 0 ? 255 : 0; }
// Reads what the latest Axis() left in r6 and r7. The type is tested first because r7 is set just
// for type 1; after another type it may still hold the count of an earlier axis. Type 1 with 4
// categories gives 4, type 0 gives 0.
void SecondAxisCount(CopyRegisters& r) { r.values[r5] = r.values[r6] == 1 ? r.values[r7] : 0; }
// A negative type is the complement of the real one, so -2 gives 1 and -3 gives 2. The signed word
// has already been copied to the output; r1 serves just to choose the record form.
void LayoutItemType(CopyRegisters& r) {
  r.values[r1] = r.values[r0] < 0 ? ~r.values[r0] : r.values[r0];
}
// Replaces the kind that was read. As -1 matches neither 257 nor 259, kSmootherRecord then writes
// the kind word and nothing after it.
void SmootherKindBelow39(CopyRegisters& r) { r.values[r0] = -1; }
void ModelHeadZero(CopyRegisters& r) { r.values[r0] = 0; }
// The fitted model's option bits, which older files kept nowhere: whether it has a selector.
void ModelOptions(CopyRegisters& r) {
  constexpr int32_t kWithSelector = 909378;
  constexpr int32_t kWithoutSelector = 843842;
  // Decided from the object's properties, not from the record, so the selector must already be on
  // the object when its record is converted. The result waits in r4 until kModelRecord writes it.
  r.values[r4] = HasProperty(r.object, kSelectorKey) ? kWithSelector : kWithoutSelector;
}

// -- Shared parts.

constexpr CopyStep kPair[] = {From(24, L()), From(24, L()), NewLongSince(24, -1),
                              NewLongSince(24, -1)};
constexpr CopyStep Pair() { return Call(kPair); }

// Begins the plot head and five more window layouts, so a change here moves the fields of all of
// them.
constexpr CopyStep kHead[] = {W(), Rect(), W(), B(), B(), B(), B(), B(), L(), WBlk(), Rect()};
constexpr CopyStep Head() { return Call(kHead); }

// All seven fields are read before the first is written, because BelowPlotHead sets the first from
// the last.
constexpr CopyStep kPlotHead[] = {
    Head(), WBlk(), WBlk(), L(), Cnt(), IBlk(), IBlk(),
    Get(CopyOp::GetB, r0), Get(CopyOp::GetB, r1), Get(CopyOp::GetW, r2), Get(CopyOp::GetW, r3), Get(CopyOp::GetB, r4), Get(CopyOp::GetB, r5),
    Get(CopyOp::GetB, r6),
    Below(24, Adjust(BelowPlotHead)),
    PutReg(CopyOp::PutRegB, r0), PutReg(CopyOp::PutRegB, r1), PutReg(CopyOp::PutRegW, r2), PutReg(CopyOp::PutRegW, r3),
    PutReg(CopyOp::PutRegB, r4), PutReg(CopyOp::PutRegB, r5), PutReg(CopyOp::PutRegB, r6),
};
constexpr CopyStep PlotHead() { return Call(kPlotHead); }

constexpr CopyStep kAxisLinear[] = {R(), R(), B(), W(), R(), R()};
constexpr CopyStep kAxisCategories[] = {Keep(Cnt(), r7), L()};
// The axis type in r6 decides how the 44 bytes are read: 0 as a linear scale, 1 as categories.
// Another type matches neither list.
constexpr CopyStep kAxisArea[] = {When(r6, 0, kAxisLinear), When(r6, 1, kAxisCategories)};
constexpr CopyStep kAxis[] = {
    A8(), Keep(W(), r6), W(), W(), W(), W(), Cnt(), W(), W(), W(), Bytes(32), A8(),
    Area(44, kAxisArea), A8(),
};
constexpr CopyStep Axis() { return Call(kAxis); }

// The trailing word exists from version 43 on; a version 42 file gets 0 there, seven times in each
// group record.
constexpr CopyStep kGroupReal[] = {R(), From(43, W()), Below(43, PutW(0))};
constexpr CopyStep kGroupRecord[] = {
    L(), WBlk(), WBlk(), W(), Bytes(18), Repeat(7, kGroupReal), Cnt(), Cnt(), IBlk(), IBlk(),
    A8(),
};
constexpr int32_t kGroupRecordBytes = 160;

constexpr CopyStep kLayoutRectangle[] = {L(), L(), L(), L(), W(), W(), W(), W()};
constexpr CopyStep kLayoutText[] = {L(), L(), B(), L(), L(), L(), L()};
constexpr int32_t kLayoutItemRecordLimit = 256;
// The -1 stands where the term lists of the model record name a count register: a layout item
// points to a single record.
constexpr CopyStep kLayoutRectangleAt[] = {
    ConvertAt(r2, -1, kLayoutItemRecordLimit, kLayoutRectangle)};
constexpr CopyStep kLayoutTextAt[] = {ConvertAt(r2, -1, kLayoutItemRecordLimit, kLayoutText)};
// The record id is held in r2 and written last, so the output gets whatever id the conversion left
// there.
constexpr CopyStep kLayoutItem[] = {
    Keep(W(), r0), W(), W(), W(), W(), B(), Adjust(LayoutItemType), Get(CopyOp::GetL, r2),
    When(r1, 1, kLayoutRectangleAt),
    When(r1, 2, kLayoutTextAt),
    PutReg(CopyOp::PutRegL, r2),
};
// Five words, a byte, a byte of alignment and a long: 10 + 1 + 1 + 4.
constexpr int32_t kLayoutItemBytes = 16;

// -- Analysis records.

constexpr CopyStep kModelHeadOld[] = {DropB(), Get(CopyOp::GetW, r0), Below(24, Adjust(ModelHeadZero)),
                                      PutReg(CopyOp::PutRegL, r0)};
// Fields that files from version 24 to 45 carry after the old head. They have no place in the new
// record but must still be read, or every later field would be taken from the wrong position.
constexpr CopyStep kModelHeadMiddle[] = {DropCell(), DropW(), DropL(), DropL(), DropL(), DropL(),
                                         DropL(), DropL(), DropL()};
constexpr CopyStep kSixWords[] = {DropW(), DropW(), DropW(), DropW(), DropW(), DropW()};
constexpr CopyStep kDropCell[] = {DropCell()};
constexpr CopyStep kModelHeadOldest[] = {DropCell(), DropCell(), DropCell(), Call(kSixWords),
                                         Repeat(32, kDropCell)};
// Below 46 the old head is read first, then the rest by age: a version 30 file drops a cell, a
// word and seven longs, a version 20 file three cells, six words and 32 more cells.
constexpr CopyStep kModelHead[] = {
    B(), From(46, W()), Below(46, Call(kModelHeadOld)), Between(24, 46, Call(kModelHeadMiddle)),
    Below(24, Call(kModelHeadOldest)),
};

constexpr CopyStep kFirstTermForm[] = {
    W(), Below(24, PutW(0)), Below(24, DropBlock()), From(24, W()), L(), B(), B(), A4(),
};
// A version 23 term gives up its second word and gets a long 0 in the place where later files hold
// a long of their own.
constexpr CopyStep kSecondTermForm[] = {L(), W(), Below(24, DropW()), Below(24, PutL(0)),
                                        From(24, L())};
constexpr int32_t kTermListLimit = 1024;

// W[p:x], L[p:x], L[p,q:x], Cell[p,q] and Blk[p,q]: a field copied from its last version on,
// read and dropped in the versions between, and x written where it was not copied.
constexpr CopyStep kWordSince24[] = {From(24, W()), Below(24, PutW(-1))};
constexpr CopyStep kWordSince24One[] = {From(24, W()), Below(24, PutW(1))};
constexpr CopyStep kWordSince24Zero[] = {From(24, W()), Below(24, PutW(0))};
constexpr CopyStep kLongSince24Zero[] = {From(24, L()), Below(24, PutL(0))};
// Three ages of one field: a version 44 file has its long copied, a version 30 file has a cell
// read and dropped and -1 written, and a version 20 file has nothing to read and gets -1.
constexpr CopyStep kCell24To44[] = {From(44, L()), Between(24, 44, DropCell()),
                                    Below(44, PutL(-1))};
// Differs from kBlock24To44 in that files below 24 hold the block too, so it is read and dropped
// there as well. Swapping the two would shift all that follows in a version 20 record.
constexpr CopyStep kBlock0To44[] = {From(44, LBlk()), Below(44, DropBlock()),
                                    Below(44, PutL(-1))};
constexpr CopyStep kBlock24To44[] = {From(44, LBlk()), Between(24, 44, DropBlock()),
                                     Below(44, PutL(-1))};
constexpr CopyStep kLong24To44Minus[] = {From(44, L()), Between(24, 44, DropL()),
                                         Below(44, PutL(-1))};
constexpr CopyStep kLong24To44Zero[] = {From(44, L()), Between(24, 44, DropL()),
                                        Below(44, PutL(0))};
// Gated by whether the file is current, not by version 44: every other file from 24 on has its
// block dropped. All files but the current ones end with -1.
constexpr CopyStep kLastBlocks[] = {CurrentFile(L()), NotCurrentFrom(24, DropBlock()),
                                    NotCurrentFrom(24, PutL(-1)), Below(24, PutL(-1))};

// Registers of the model record: a and c the two term lists, b and d their counts.
constexpr int8_t ra = r1, rb = r2, rc = r3, rd = r5;
// Below 24 both term lists and their counts sit together at this early place; from 24 on
// kModelRecord reads the same four registers further down.
constexpr CopyStep kOldTermLists[] = {Get(CopyOp::GetL, ra), Get(CopyOp::GetCnt, rb), Get(CopyOp::GetL, rc),
                                      Get(CopyOp::GetCnt, rd)};
// The counts and lists are written at one place for all versions, so they wait in registers. r4 is
// left out of that set because ModelOptions uses it, and r7 because it holds the record type. Both
// lists are converted before their ids are written, for files below 24 and also for later ones of
// foreign byte order.
constexpr CopyStep kModelRecord[] = {
    Call(kModelHead),
    W(),
    Below(24, DropB()), Below(24, DropB()), Below(24, PutB(0)), Below(24, PutB(0)),
    From(24, B()), From(24, B()),
    W(),
    Below(24, DropW()),
    Call(kWordSince24),
    W(),
    Below(24, Call(kOldTermLists)),
    Call(kWordSince24One), Call(kWordSince24Zero), Call(kWordSince24),
    Call(kLongSince24Zero),
    Below(24, Adjust(ModelOptions)), Below(24, PutReg(CopyOp::PutRegL, r4)), From(24, L()),
    Call(kLongSince24Zero), Call(kLongSince24Zero),
    From(24, Get(CopyOp::GetL, rb)), From(24, Get(CopyOp::GetL, rd)),
    PutReg(CopyOp::PutRegL, rb), PutReg(CopyOp::PutRegL, rd),
    Below(24, DropCell()), Below(24, DropCell()), Below(24, DropCell()),
    Repeat(4, kCell24To44),
    From(24, Get(CopyOp::GetL, ra)), From(24, Get(CopyOp::GetL, rc)),
    BelowOrForeign(24, ConvertAt(ra, rb, kTermListLimit, kFirstTermForm)),
    BelowOrForeign(24, ConvertAt(rc, rd, kTermListLimit, kSecondTermForm)),
    PutReg(CopyOp::PutRegL, ra), PutReg(CopyOp::PutRegL, rc),
    Below(44, DropBlock()), Below(44, PutL(-1)), From(44, WBlk()),
    Repeat(7, kBlock0To44),
    Below(24, DropBlock()), Below(24, PutL(-1)), From(24, L()),
    Repeat(2, kBlock0To44),
    Repeat(13, kBlock24To44),
    Call(kLong24To44Minus), Call(kLong24To44Minus), Call(kLong24To44Zero),
    Call(kLong24To44Minus), Call(kLong24To44Zero), Call(kLong24To44Zero),
    Repeat(32, kLastBlocks),
};

constexpr CopyStep kEstimateRecord[] = {W(), W(), B(), B(), D(), D(), D(), D(), W(), D(), B(),
                                        B(), Pair(), A8()};
// Old fitted models showed their window with the fifth state field 20; the state block is
// converted after its records, so the value goes in the file's byte order.
void ModelWindowField(CopyRegisters& r) {
  constexpr int32_t kFieldIndex = 4;
  constexpr uint32_t kFieldValue = 20;
  int32_t state = kNoBlock;
  // Field 4 takes bytes 16 to 19, so a block shorter than 20 bytes has no room for it, and an
  // object without a state block has nothing to change.
  if (!GetProperty(r.object, kWindowStateKey, &state) || BlockSize(state) < 20) return;
  // Moving 20 to the top byte equals a full byte swap because the value fits in one byte:
  // 0x00000014 becomes 0x14000000, which the later conversion of the block turns back into 20.
  const uint32_t value = ForeignInput() ? kFieldValue << 24 : kFieldValue;
  WriteBlockLong(state, kFieldIndex, static_cast<int32_t>(value));
}
constexpr CopyStep kModelWindowField[] = {Adjust(ModelWindowField)};
constexpr CopyStep kTwelveBytes[] = {Bytes(12)};
// The record type stays in a register the model head and record leave alone: they keep
// their own fields in r0 to r5.
constexpr CopyStep kAnalysisRecord[] = {
    Keep(W(), r7),
    When(r7, 2, kModelHead),
    When(r7, 4, kTwelveBytes),
    When(r7, 5, kModelRecord),
    Below(24, When(r7, 5, kModelWindowField)),
    When(r7, 13, kEstimateRecord),
    When(r7, 14, kEstimateRecord),
};

// -- Keyed records.

constexpr CopyStep kSmootherWork[] = {L(), W(), Below(44, DropW()), B(), B(), W(), W(), L(), B(),
                                      B(), L(), L(), A8()};
constexpr CopyStep kCaseIndexRecord[] = {W(), IBlk(), IBlk(), IBlk(), IBlk(), L(), IBlk()};
constexpr CopyStep kPlotCaseRecord[] = {
    L(), L(), L(), L(), L(), L(), L(), WBlk(), IBlk(), R(), L(), R(), L(), R(), L(),
    B(), B(), B(), B(), B(), B(), B(), B(), L(), L(), A8(),
};
constexpr CopyStep kLowess[] = {DBlk(), IBlk(), IBlk(), DBlk(), DBlk(), B(), B()};
constexpr CopyStep kMedianTrace[] = {IBlk(), IBlk(), IBlk(), IBlk(), DBlk(), IBlk(), B(), B()};
// The kind is written after the version 39 adjustment, and the same register then picks the fields
// that follow, so the kind and the body of the new record agree.
constexpr CopyStep kSmootherRecord[] = {
    Get(CopyOp::GetW, r0), Below(39, Adjust(SmootherKindBelow39)), PutReg(CopyOp::PutRegW, r0),
    When(r0, 257, kLowess), When(r0, 259, kMedianTrace),
};
constexpr CopyStep kSmootherCurve[] = {Rect(), L(), WBlk(), WBlk(), WBlk()};
constexpr CopyStep kSmootherResult[] = {L(), L(), L(), L(), L()};

// Each row gives a key, a gate and a version, then the steps to run. The version must be no lower
// than the highest one tested inside the list: -52 needs 46 because kModelHead still changes
// there. Rows gated Foreign have no version steps and serve byte order alone.
constexpr KeyedRecordCopier kKeyedRecordCopiers[] = {
    {-80, CopyGate::BelowOrForeign, 44, 256, kSmootherWork},
    {-63, CopyGate::BelowOrForeign, 24, 64, kCaseIndexRecord},
    {-81, CopyGate::BelowOrForeign, 43, 256, kPlotCaseRecord},
    {-84, CopyGate::BelowOrForeign, 39, 256, kSmootherRecord},
    {-83, CopyGate::Foreign, 0, 256, kSmootherCurve},
    {-82, CopyGate::Foreign, 0, 256, kSmootherResult},
    {-52, CopyGate::BelowOrForeign, 46, 600, kAnalysisRecord},
};

constexpr CopyStep kCaseFlagRecord[] = {Cnt(), Cnt(), Cnt(), Keep(WBlk(), r0)};
constexpr CopyStep kTextStyleRecord[] = {W(), B(), B(), W(), W(), W(), W()};
constexpr CopyStep kTextStyleList[] = {W(), CopyStep{.op = CopyOp::Repeat, .count = r0,
                                                     .steps = kTextStyleRecord}};

// -- Window state blocks.

constexpr CopyStep kFolder[] = {W(), Rect()};
// The two bytes and the long are read together, since the sign of the long may change the first
// byte, which is written before it.
constexpr CopyStep kNote[] = {
    W(), Rect(), W(), Get(CopyOp::GetB, r0), Get(CopyOp::GetB, r1), Get(CopyOp::GetL, r2),
    Below(36, Adjust(NoteFlagOfNegative)),
    PutReg(CopyOp::PutRegB, r0), PutReg(CopyOp::PutRegB, r1), PutReg(CopyOp::PutRegL, r2),
    L(), B(), Cnt(), Cnt(), From(24, L()), NewLongSince(24, -1), Pair(),
};
// The three tails write the same four fields: a long, a byte, a count and a block id. Files from
// 24 to 45 supply the first two and get 0 and -1 for the rest; version 23 files supply none and
// get -1, 0, 0, -1.
constexpr CopyStep kVariableTableTail24To45[] = {L(), B(), DropB(), DropL(), DropL(), DropL(),
                                                 PutL(0), PutL(-1)};
constexpr CopyStep kVariableTableTail46[] = {L(), B(), Cnt(), LBlk()};
constexpr CopyStep kVariableTableTail23[] = {PutL(-1), PutB(0), PutL(0), PutL(-1)};
// The count kept in r0 sizes the last word block, so nothing between the two may use that
// register.
constexpr CopyStep kVariableTable[] = {
    W(), Rect(), From(24, W()), NewWordSince(24, -1),
    Below(46, DropB()), Below(46, PutB(2)), From(46, B()),
    B(), B(), B(), B(),
    From(24, L()), NewLongSince(24, -1),
    WBlk(), Rect(), Keep(Cnt(), r0), L(), L(), WBlk(), WBlkSized(r0),
    W(), W(), W(), W(), Cnt(), Cnt(), Cnt(), W(),
    Below(24, Call(kVariableTableTail23)), Between(24, 46, Call(kVariableTableTail24To45)),
    From(46, Call(kVariableTableTail46)),
    Pair(),
};
// r0 can be used again here because PlotHead has already written its own fields out.
constexpr CopyStep kRotatingPlot[] = {
    PlotHead(), Keep(Cnt(), r0), DBlkOf(r0), BlockListBlk(),
    L(), B(), L(), Cnt(), Cnt(), Cnt(), L(), L(), L(), W(), W(), L(), L(), B(), B(), Pair(),
};
// The byte after the third word survives just from a current file: a foreign version 46 file also
// loses it and gets 2. The long near the end goes by version alone, so that same file keeps it.
constexpr CopyStep kResult[] = {
    W(), Rect(), W(), BelowOrForeign(46, DropB()), BelowOrForeign(46, PutB(2)),
    Gated(CopyGate::CurrentFile, 0, B()), B(), W(), L(), L(), L(), L(), L(), Rect(),
    From(46, L()), Below(46, DropBlock()), Below(46, PutL(-1)), Pair(),
};
constexpr CopyStep kSevenRealBlocks[] = {DBlkOf(r5), DBlkOf(r5), DBlkOf(r5), DBlkOf(r5),
                                         DBlkOf(r5), DBlkOf(r5), DBlkOf(r5)};
// SecondAxisCount has to run after both axes and before the seven blocks. PlotHead used r5 for a
// field of its own, and the blocks take their length from that register.
constexpr CopyStep kXyPlot[] = {
    PlotHead(),
    Below(24, Get(CopyOp::GetB, r0)), Below(24, Adjust(NonZeroTo255)), Below(24, PutReg(CopyOp::PutRegB, r0)),
    From(24, B()),
    Rect(), W(), W(), L(), L(), Axis(), Axis(), L(), B(), B(), B(), R(), R(), B(),
    Adjust(SecondAxisCount), Call(kSevenRealBlocks), L(), Pair(), A8(),
};
constexpr CopyStep kSixWordsCopied[] = {W(), W(), W(), W(), W(), W()};
constexpr CopyStep kHistogram[] = {
    Head(), Cnt(), IBlk(), IBlk(), IBlk(), L(), L(), R(), R(), Call(kSixWordsCopied), L(), B(),
    B(), Axis(), Axis(), W(), A8(),
};
// The group list is recoded in place through r1, with r2 as its number of records, and both are
// written afterwards.
constexpr CopyStep kSideBySide[] = {
    Head(), L(), L(), L(), B(), Below(24, DropB()), Below(24, PutB(0)), From(24, B()),
    W(), W(), W(), L(), W(), L(), B(), B(), Axis(), Axis(),
    Get(CopyOp::GetL, r1), Get(CopyOp::GetCnt, r2), RecodeAt(r1, r2, kGroupRecordBytes, kGroupRecord),
    PutReg(CopyOp::PutRegL, r1), PutReg(CopyOp::PutRegL, r2),
    Below(24, DropCnt()), Below(24, PutL(-1)), From(24, Cnt()), B(), B(), A8(),
};
constexpr CopyStep kVariable[] = {W(), Rect(), W(), B(), B(), L(), L(), L()};
constexpr CopyStep kEightWords[] = {W(), W(), W(), W(), W(), W(), W(), W()};
// The count after the head is kept in r0 for the real block several fields later, and no step
// between them changes it.
constexpr CopyStep kPieChart[] = {
    Head(), Keep(Cnt(), r0), IBlk(), L(), L(), L(), FreeIdBlk(), DBlkOf(r0), L(), L(), W(), W(),
    Rect(), Call(kEightWords), Cnt(), B(), B(), A4(),
};
constexpr CopyStep kBarChart[] = {
    Head(), Cnt(), IBlk(), IBlk(), IBlk(), L(), L(), R(), R(), Call(kSixWordsCopied), L(), B(),
    B(), Axis(), Axis(),
};
constexpr CopyStep kClusterTree[] = {
    Head(), WBlk(), WBlk(), L(), Keep(Cnt(), r0), IBlk(), IBlk(), IBlk(), DBlkOf(r0), W(), W(),
    Pair(),
};
// The item count comes early in the block and its list much later, so r0 has to last until
// RecodeAt uses it.
constexpr CopyStep kLayout[] = {
    W(), Rect(), W(), B(), B(), B(), B(), B(), B(), Keep(L(), r0), WBlk(), Rect(),
    Get(CopyOp::GetL, r1), RecodeAt(r1, r0, kLayoutItemBytes, kLayoutItem), PutReg(CopyOp::PutRegL, r1),
    W(), W(), W(), W(), From(45, L()), NewLongSince(45, -1), Pair(),
};
constexpr CopyStep kSlider[] = {
    W(), Rect(), W(), B(), B(), B(), B(), L(), L(), W(), W(), Axis(), R(), B(), B(), Pair(), A8(),
};

constexpr CopyGate kNotCurrentAfter = CopyGate::BelowOrForeign;

// The first number is the window kind, and five kinds share the note layout. As with the keyed
// records, a row's version must cover the highest one its steps test: 45 for kLayout, 46 for
// kVariableTable, 43 for kSideBySide through its group records.
constexpr WindowStateCopier kWindowStateCopiers[] = {
    {11, CopyGate::Foreign, 0, kFolder},
    {13, kNotCurrentAfter, 36, kNote},
    {14, kNotCurrentAfter, 36, kNote},
    {15, kNotCurrentAfter, 36, kNote},
    {17, kNotCurrentAfter, 36, kNote},
    {28, kNotCurrentAfter, 36, kNote},
    {18, kNotCurrentAfter, 46, kVariableTable},
    {19, kNotCurrentAfter, 36, kRotatingPlot},
    {20, kNotCurrentAfter, 46, kResult},
    {22, kNotCurrentAfter, 43, kXyPlot},
    {23, kNotCurrentAfter, 43, kHistogram},
    {24, kNotCurrentAfter, 43, kSideBySide},
    {25, CopyGate::Foreign, 0, kVariable},
    {26, kNotCurrentAfter, 43, kPieChart},
    {27, kNotCurrentAfter, 43, kBarChart},
    {29, kNotCurrentAfter, 36, kClusterTree},
    {31, kNotCurrentAfter, 45, kLayout},
    {34, kNotCurrentAfter, 43, kSlider},
};

}  // namespace

std::span<const KeyedRecordCopier> KeyedRecordCopiers() { return kKeyedRecordCopiers; }

// Null means that the key has no row. A found row is static, so the pointer stays valid as long as
// the program runs.
const KeyedRecordCopier* FindKeyedRecordCopier(PropertyKey key) {
  for (const KeyedRecordCopier& copier : kKeyedRecordCopiers) {
    if (copier.key == key) return &copier;
  }
  return nullptr;
}

CopyList CaseFlagRecordSteps() { return kCaseFlagRecord; }
CopyList TextStyleListSteps() { return kTextStyleList; }

// Searches in table order and gives null for a kind without a row, such as 12 or 21; callers must
// expect that.
const WindowStateCopier* FindWindowStateCopier(uint16_t kind) {
  for (const WindowStateCopier& copier : kWindowStateCopiers) {
    if (copier.kind == kind) return &copier;
  }
  return nullptr;
}

}  // namespace korvel
