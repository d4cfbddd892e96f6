// Every kind of value through every reader and coercion: its result, error 726 (or 712 for
// a damaged vector), or a silent false. The expectations are the readings the value kinds
// are defined to have; numbers show with ten significant digits, "nan" for a NaN, and the
// bullet (Mac Roman 165) as \xa5.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using enum CellKind;
using fixtures::TextOf;

std::string Number(double x) {
  // NaN is caught first because the C library may print it with a sign or a payload. A negative
  // zero keeps its sign as "-0", so the rows can tell it from 0.
  if (std::isnan(x)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", x);
  return text;
}

// The state after a reader: the pending error's code, else the reading.
std::string Outcome(bool ok, const std::string& reading) {
  // A pending error wins over the result flag, because readers such as ValueAsInteger return a
  // plain number and can show a refusal only through the error state. Clearing it keeps one
  // reader's error from being recorded for the next, so this must run after each reader and before
  // another is called.
  if (ErrorPending()) {
    const std::string code = std::to_string(GetErrorState().errorCode);
    ClearError();
    return code;
  }
  return ok ? reading : "false";
}

// The result as testing/value_description.h writes it, and = for the value itself.
std::string Describe(CellId cell, CellId input) {
  // The comparison is of cell ids, not contents, so "=" proves that the value was retained and an
  // equal copy would not pass for it.
  return cell == input ? "=" : fixtures::DescribeValue(cell);
}

// The rows fill these fields by position, so the order here, in the table and in the reader calls
// must agree. A string left off the end of a row would compile and be expected as empty. In the
// vector notation d, l, u, b and t stand for numbers, longs, unsigned bytes, booleans and texts;
// s: marks a string, and r29[1] is a list of kind 29 with one element.
struct Readings {
  // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, and 6e9 keeps its low 32
  // bits. A missing number reads as -1, and so does a value with no integer reading, such as a
  // reference or an object.
  std::string integer;
  // The same 32 bits as the integer reading without the sign: -7 is expected as 4294967289, which
  // is 4294967296 - 7.
  std::string unsignedInteger;
  // The string "abc" has a number reading, namely missing ("nan"), whereas an error value or a
  // reference has none ("false").
  std::string number;
  // Anything but zero is true, and that includes a missing number, so the string "abc" expects T
  // and "0" expects F. A vector of longs or signed bytes gives 726 here, as it does for booleans.
  std::string truth;
  std::string text;
  // Shows "obj" when the reader finds the very object the row was made with, "other" for a
  // different one and "false" for none.
  std::string object;
  std::string refVal;
  std::string numbers;
  std::string longs;
  std::string indices;
  // Converting to bytes keeps the low eight bits, so the long -4 becomes 252 and a missing number,
  // by way of -1, becomes 255.
  std::string bytes;
  std::string booleans;
  std::string texts;
  std::string string;
  std::string refVals;
  std::string refObjs;
  // Set beside numbers, this column shows what the detour through text changes: minus infinity
  // stays -inf there but is unreadable as text and comes out missing here.
  std::string textNumbers;
};

// The value and, for a reference, the object it refers to.
struct Made {
  CellId value = kNoCell;
  CellId object = kNoCell;
};

// The payload is the stored form of the scalar with the low byte first, so {0xFE, 0xFF} as a
// 16-bit integer is -2.
CellId Scalar(CellKind kind, std::vector<uint8_t> payload) {
  CellId cell = kNoCell;
  // EXPECT and not ASSERT, since a fatal assertion can stand only in a function returning void.
  // After a failure the helper still returns, with whatever id the cell variable holds.
  EXPECT_TRUE(NewScalarCell(payload, kind, &cell));
  return cell;
}

CellId Texts(const std::vector<std::string>& items) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewTextVectorCell(fixtures::MakeTextVector(items), &cell));
  return cell;
}

CellId String(const std::string& text) {
  CellId cell = kNoCell;
  EXPECT_TRUE(NewStringCellFromPString(fixtures::Counted(text), &cell));
  return cell;
}

// A list of the kind over the cells, which it takes.
CellId List(CellKind kind, const std::vector<CellId>& elements) {
  // The ids go into the block without being retained, so the references the caller made now belong
  // to the list and must not be released separately.
  BlockId block = fixtures::MakeBlock(elements);
  CellId cell = kNoCell;
  if (kind == KindCellList) {
    EXPECT_TRUE(NewListCell(block, static_cast<int32_t>(elements.size()), &cell));
  } else {
    // The constructor asks for the kind of the elements, not of the list, so the list kind is
    // mapped back to its element kind.
    EXPECT_TRUE(NewReferenceListCell(kind == KindRefValList ? KindRefVal : KindRefObj, block,
                                     static_cast<int32_t>(elements.size()), &cell));
  }
  return cell;
}

CellId RefValTo(double x) {
  const CellId target = NumberCellForTest(x);
  CellId reference = kNoCell;
  EXPECT_TRUE(NewRefValCell(target, SingleCaseRelation(), &reference));
  // The reference keeps the target alive on its own, so the local hold is given up and releasing
  // the reference later is enough.
  ReleaseCell(target);
  return reference;
}

Made RefObjTo() {
  Made made;
  // The object's id is returned next to the reference so that Read can check that ObjectOfValue
  // finds this same object.
  made.object = ObjectCellForTest();
  EXPECT_TRUE(NewRefObjCell(made.object, &made.value));
  return made;
}

struct KindRow {
  const char* name;
  // A function and not a ready cell: the table is static, while cells can be made only once the
  // fixture has its store in place. Each is therefore built when its row is run.
  std::function<Made()> make;
  Readings expected;
};

// For rows without a reference to follow. The object stays kNoCell, and their object reading is
// expected to be "false".
Made Just(CellId value) { return Made{value, kNoCell}; }

const std::vector<KindRow>& Rows() {
  // Built once and kept, which is fine because the rows hold only names, functions and expected
  // strings, no cell ids. Several rows differ in a single point on purpose: "string 0" and "empty
  // string" separate a zero from a missing number, and the two unsigned 32-bit rows separate the
  // number 4294967295 from its integer and text readings of -1.
  static const std::vector<KindRow> rows = {
      {"integer -7", [] { return Just(IntegerCellForTest(-7)); },
       {"-7", "4294967289", "-7", "T", "-7", "false", "false", "d{-7}", "l{-7}", "l{-7}", "false",
        "b{1}", "t{-7}", "s:-7", "false", "false", "d{-7}"}},
      {"16-bit -2", [] { return Just(Scalar(KindShortInteger, {0xFE, 0xFF})); },
       {"-2", "4294967294", "-2", "T", "-2", "false", "false", "d{-2}", "l{-2}", "l{-2}", "false",
        "b{1}", "t{-2}", "s:-2", "false", "false", "d{-2}"}},
      {"8-bit -3", [] { return Just(Scalar(KindByteInteger, {0xFD})); },
       {"-3", "4294967293", "-3", "T", "-3", "false", "false", "d{-3}", "l{-3}", "l{-3}", "false",
        "b{1}", "t{-3}", "s:-3", "false", "false", "d{-3}"}},
      {"boolean byte 2", [] { return Just(Scalar(KindBoolean, {2})); },
       {"1", "1", "1", "T", "1", "false", "false", "d{1}", "l{1}", "l{1}", "false", "b{1}",
        "t{1}", "s:1", "false", "false", "d{1}"}},
      {"boolean 0", [] { return Just(Scalar(KindBoolean, {0})); },
       {"0", "0", "0", "F", "0", "false", "false", "d{0}", "l{0}", "l{0}", "false", "b{0}",
        "t{0}", "s:0", "false", "false", "d{0}"}},
      {"string 2.5", [] { return Just(String("2.5")); },
       {"2", "2", "2.5", "T", "2.5", "false", "false", "726", "726", "726", "false", "726",
        "t{2.5}", "=", "false", "false", "d{2.5}"}},
      {"string abc", [] { return Just(String("abc")); },
       {"0", "0", "nan", "T", "abc", "false", "false", "726", "726", "726", "false", "726",
        "t{abc}", "=", "false", "false", "d{nan}"}},
      {"string 0", [] { return Just(String("0")); },
       {"0", "0", "0", "F", "0", "false", "false", "726", "726", "726", "false", "726", "t{0}",
        "=", "false", "false", "d{0}"}},
      {"empty string", [] { return Just(String("")); },
       {"0", "0", "nan", "T", "", "false", "false", "726", "726", "726", "false", "726", "t{}",
        "=", "false", "false", "d{nan}"}},
      {"error value", [] { return Just(RetainCellId(ErrorCell())); },
       {"-1", "4294967295", "false", "F", "*** error ***", "false", "false", "726", "726", "726",
        "false", "726", "t{*** error ***}", "s:*** error ***", "false", "false", "d{nan}"}},
      {"number 2.9", [] { return Just(NumberCellForTest(2.9)); },
       {"2", "2", "2.9", "T", "2.9", "false", "false", "d{2.9}", "l{2}", "l{2}", "false", "b{1}",
        "t{2.9}", "s:2.9", "false", "false", "d{2.9}"}},
      {"number -2.9", [] { return Just(NumberCellForTest(-2.9)); },
       {"-2", "4294967294", "-2.9", "T", "-2.9", "false", "false", "d{-2.9}", "l{-2}", "l{-2}",
        "false", "b{1}", "t{-2.9}", "s:-2.9", "false", "false", "d{-2.9}"}},
      {"number 6e9", [] { return Just(NumberCellForTest(6e9)); },
       // The low 32 bits of 6000000000.
       {"1705032704", "1705032704", "6000000000", "T", "6e9", "false", "false",
        "d{6000000000}", "l{1705032704}", "l{1705032704}", "false", "b{1}", "t{6e9}", "s:6e9",
        "false", "false", "d{6000000000}"}},
      {"number -0", [] { return Just(NumberCellForTest(-0.0)); },
       {"0", "0", "-0", "F", "0", "false", "false", "d{-0}", "l{0}", "l{0}", "false", "b{0}",
        "t{0}", "s:0", "false", "false", "d{0}"}},
      {"missing", [] { return Just(NumberCellForTest(MissingValue)); },
       {"-1", "4294967295", "nan", "T", "\xa5", "false", "false", "d{nan}", "l{-1}", "l{-1}",
        "false", "b{1}", "t{\xa5}", "s:\xa5", "false", "false", "d{nan}"}},
      {"minus infinity", [] { return Just(NumberCellForTest(MinusInfinity)); },
       {"-1", "4294967295", "-inf", "T", "-\xb0", "false", "false", "d{-inf}", "l{-1}", "l{-1}",
        "false", "b{1}", "t{-\xb0}", "s:-\xb0", "false", "false", "d{nan}"}},
      {"list of two numbers",
       [] { return Just(List(KindCellList, {NumberCellForTest(1), NumberCellForTest(2)})); },
       {"-1", "4294967295", "false", "F", "false", "false", "false", "726", "726", "726", "false",
        "726", "false", "false", "false", "false", "false"}},
      {"unsigned byte 200", [] { return Just(Scalar(KindUnsignedByte, {200})); },
       {"200", "200", "200", "T", "200", "false", "false", "d{200}", "l{200}", "l{200}", "false",
        "b{1}", "t{200}", "s:200", "false", "false", "d{200}"}},
      {"unsigned 16-bit 65535", [] { return Just(Scalar(KindUnsignedShort, {0xFF, 0xFF})); },
       {"65535", "65535", "65535", "T", "65535", "false", "false", "d{65535}", "l{65535}",
        "l{65535}", "false", "b{1}", "t{65535}", "s:65535", "false", "false", "d{65535}"}},
      {"unsigned 32-bit 4294967295",
       [] { return Just(Scalar(KindUnsignedLong, {0xFF, 0xFF, 0xFF, 0xFF})); },
       {"-1", "4294967295", "4294967295", "T", "-1", "false", "false", "d{4294967295}", "l{-1}",
        "l{-1}", "false", "b{1}", "t{-1}", "s:-1", "false", "false", "d{-1}"}},
      {"value reference to 2", [] { return Just(RefValTo(2)); },
       {"-1", "4294967295", "false", "F", "RefVal(2)", "false", "=", "726", "726", "726", "false",
        "726", "t{RefVal(2)}", "s:RefVal(2)", "r29[1]", "false", "d{nan}"}},
      {"value reference list of one", [] { return Just(List(KindRefValList, {RefValTo(2)})); },
       {"-1", "4294967295", "false", "F", "false", "false", "rv", "726", "726", "726", "false",
        "726", "t{RefVal(2)}", "false", "=", "false", "d{nan}"}},
      {"object reference", RefObjTo,
       {"-1", "4294967295", "false", "F", "RefObj(\xa5)", "obj", "false", "726", "726", "726",
        "false", "726", "t{RefObj(\xa5)}", "s:RefObj(\xa5)", "false", "r34[1]", "d{nan}"}},
      {"reference to a gone object",
       [] {
         CellId reference = kNoCell;
         // A reference over no cell plays the part of one whose object is gone. It has no object
         // to give, yet it still has a text and still becomes a list of one, because
         // ToReferenceList looks at the reference's kind and not at its object.
         EXPECT_TRUE(NewRefObjCell(kNoCell, &reference));
         return Just(reference);
       },
       {"-1", "4294967295", "false", "F", "RefObj(\xa5)", "false", "false", "726", "726", "726",
        "false", "726", "t{RefObj(\xa5)}", "s:RefObj(\xa5)", "false", "r34[1]", "d{nan}"}},
      {"object reference list of one",
       [] {
         Made made = RefObjTo();
         // The list takes the reference over and replaces it as the row's value. The object id
         // stays as it was, so ObjectOfValue is expected to reach the same object through the
         // list.
         made.value = List(KindRefObjList, {made.value});
         return made;
       },
       {"-1", "4294967295", "false", "F", "false", "obj", "false", "726", "726", "726", "false",
        "726", "t{RefObj(\xa5)}", "false", "false", "=", "d{nan}"}},
      {"text vector {1, x}", [] { return Just(Texts({"1", "x"})); },
       {"726", "726", "1", "T", "1", "false", "false", "d{1,nan}", "726", "726", "false",
        "b{1,1}", "=", "s:1", "false", "false", "d{1,nan}"}},
      {"text vector {0}", [] { return Just(Texts({"0"})); },
       {"726", "726", "0", "F", "0", "false", "false", "d{0}", "726", "726", "false", "b{0}",
        "=", "s:0", "false", "false", "d{0}"}},
      {"empty text vector", [] { return Just(Texts({})); },
       {"726", "726", "false", "F", "false", "false", "false", "d{}", "726", "726", "false",
        "b{}", "=", "false", "false", "false", "d{}"}},
      {"doubles {1.5, missing}",
       [] { return Just(fixtures::TypedVectorOf<double>(ElementType::Double, {1.5, MissingValue})); },
       {"1", "1", "1.5", "T", "1.5", "false", "false", "=", "l{1,-1}", "l{1,-1}", "u{1,255}",
        "b{1,1}", "t{1.5,\xa5}", "s:1.5", "false", "false", "d{1.5,nan}"}},
      {"longs {-4, 5}", [] { return Just(fixtures::TypedVectorOf<int32_t>(ElementType::Long, {-4, 5})); },
       {"-4", "4294967292", "-4", "726", "-4", "false", "false", "d{-4,5}", "=", "=", "u{252,5}",
        "726", "t{-4,5}", "s:-4", "false", "false", "d{-4,5}"}},
      {"booleans {2, 0}", [] { return Just(fixtures::TypedVectorOf<uint8_t>(ElementType::Boolean, {2, 0})); },
       {"1", "1", "1", "T", "1", "false", "false", "d{1,0}", "l{1,0}", "l{1,0}", "u{1,0}", "=",
        "t{1,0}", "s:1", "false", "false", "d{1,0}"}},
      {"signed codes {-1, 1}",
       [] { return Just(fixtures::TypedVectorOf<int8_t>(ElementType::SignedByte, {-1, 1})); },
       {"-1", "4294967295", "-1", "726", "-1", "false", "false", "d{-1,1}", "l{-1,1}", "l{-1,1}",
        "u{255,1}", "726", "t{-1,1}", "s:-1", "false", "false", "d{-1,1}"}},
      {"unsigned 32-bit vector {4294967295}",
       [] { return Just(fixtures::TypedVectorOf<uint32_t>(ElementType::UnsignedLong, {4294967295u})); },
       {"-1", "4294967295", "4294967295", "726", "-1", "false", "false", "d{4294967295}", "l{-1}",
        "l{-1}", "u{255}", "726", "t{-1}", "s:-1", "false", "false", "d{-1}"}},
      {"empty doubles", [] { return Just(fixtures::TypedVectorOf<double>(ElementType::Double, {})); },
       {"-1", "4294967295", "false", "F", "false", "false", "false", "=", "l{}", "l{}", "u{}",
        "b{}", "t{}", "false", "r29[0]", "r34[0]", "d{}"}},
      {"8-bit second code 255", [] { return Just(Scalar(KindSignedByte, {0xFF})); },
       {"-1", "4294967295", "-1", "T", "-1", "false", "false", "d{-1}", "l{-1}", "l{-1}", "false",
        "b{1}", "t{-1}", "s:-1", "false", "false", "d{-1}"}},
      {"8-bit second code 0", [] { return Just(Scalar(KindSignedByte, {0})); },
       {"0", "0", "0", "F", "0", "false", "false", "d{0}", "l{0}", "l{0}", "false", "b{0}",
        "t{0}", "s:0", "false", "false", "d{0}"}},
      {"object", [] { return Just(ObjectCellForTest()); },
       {"-1", "4294967295", "false", "F", "false", "false", "false", "726", "726", "726", "false",
        "726", "false", "false", "false", "false", "false"}},
      {"case mapping of 3 cases",
       [] {
         CellId source = kNoCell;
         CellId target = kNoCell;
         BlockId indices = kNoBlock;
         // The three ids the fixture fills in are not needed by the row. What counts is that the
         // mapping is refused with 726 as longs but returned as itself by IndexVectorParts.
         return Just(CaseMappingForTest(3, 1, &source, &target, &indices));
       },
       {"-1", "4294967295", "false", "F", "false", "false", "false", "726", "726", "=", "false",
        "726", "false", "false", "false", "false", "false"}},
      {"typed vector of unknown type 7",
       [] {
         CellId cell = fixtures::TypedVectorOf<double>(ElementType::Double, {1});
         // The third word of a typed vector is its element type. Overwriting it with an unknown
         // number makes the numeric coercions post 726, while the text ones answer a silent false.
         SetCellThird(cell, 7);
         return Just(cell);
       },
       {"726", "726", "726", "726", "false", "false", "false", "726", "726", "726", "726", "726",
        "false", "false", "false", "false", "false"}},
      {"damaged doubles: 5 counted in a block of 1",
       [] {
         CellId cell = fixtures::TypedVectorOf<double>(ElementType::Double, {1});
         // The count now claims five doubles where the block holds one, so whatever checks the
         // view fails with 712. The reference lists still answer a plain false: they see a count
         // other than zero and stop before looking at the block.
         SetCellFcar(cell, 5);
         return Just(cell);
       },
       {"712", "712", "712", "712", "712", "false", "false", "712", "712", "712", "712", "712",
        "712", "712", "false", "false", "712"}},
  };
  return rows;
}

// Runs the coercion and describes its result against the input.
std::string Coerced(CellId value, const std::function<bool(CellId*)>& coerce) {
  // Releases the coercion's reference on leaving. When the result is the input itself, this drops
  // just the added reference and the row's own remains for the next reader.
  OwnedValue result;
  const bool ok = coerce(result.out());
  // The cell is described only after a success, since a failed coercion has none to describe.
  // Outcome then decides between an error code and a silent "false".
  return Outcome(ok, ok ? Describe(result.id(), value) : "");
}

std::string Parts(CellId value,
                  const std::function<bool(CellId, CellId*, BlockId*, int32_t*)>& parts) {
  BlockId block = kNoBlock;
  int32_t count = -1;
  // Fits the four-argument coercions to Coerced. The block and count are received but not part of
  // the reading, so a row states just the returned cell or the refusal.
  return Coerced(value, [&](CellId* out) { return parts(value, out, &block, &count); });
}

Readings Read(const Made& made) {
  const CellId v = made.value;
  Readings r;
  const int32_t integer = ValueAsInteger(v);
  // The flag is fixed at true because this reader has no result flag. A refusal, as for a text
  // vector, shows through the pending 726.
  r.integer = Outcome(true, std::to_string(integer));
  const uint32_t unsignedInteger = ValueAsUnsigned(v);
  r.unsignedInteger = Outcome(true, std::to_string(unsignedInteger));
  double x = 0;
  // The call stands in a statement of its own because the order in which function arguments are
  // evaluated is not specified: inside the Outcome call, x might be formatted before the reader
  // had set it. The text and object readers below are split for the same reason.
  const bool read = ValueAsNumber(v, &x);
  r.number = Outcome(read, Number(x));
  const bool truth = ValueIsTrue(v);
  r.truth = Outcome(true, truth ? "T" : "F");
  CountedString text;
  const bool hasText = ValueToText(v, &text);
  r.text = Outcome(hasText, TextOf(text));
  CellId object = kNoCell;
  const bool hasObject = ObjectOfValue(v, &object);
  r.object = Outcome(hasObject, object == made.object ? "obj" : "other");
  // This reader hands back a cell as the coercions do, so it is run the same way. A value
  // reference comes back as itself ("="), and a list of one gives its element ("rv").
  r.refVal = Coerced(v, [&](CellId* out) { return RefValOfValue(v, out); });
  r.numbers = Coerced(v, [&](CellId* out) { return ToNumberVector(v, out); });
  r.longs = Coerced(v, [&](CellId* out) { return ToLongVector(v, out); });
  r.indices = Parts(v, IndexVectorParts);
  r.bytes = Parts(v, ToByteVectorParts);
  r.booleans = Coerced(v, [&](CellId* out) { return ToBooleanVector(v, out); });
  r.texts = Coerced(v, [&](CellId* out) { return ToTextVector(v, out); });
  r.string = Coerced(v, [&](CellId* out) { return ToStringCell(v, out); });
  // Both element kinds are tried on every row. An empty typed vector is the one input that
  // succeeds for both, as r29[0] and r34[0], since it has no element to decide the kind.
  r.refVals = Coerced(v, [&](CellId* out) { return ToReferenceList(v, KindRefVal, out); });
  r.refObjs = Coerced(v, [&](CellId* out) { return ToReferenceList(v, KindRefObj, out); });
  r.textNumbers = Coerced(v, [&](CellId* out) { return TextToNumberVector(v, out); });
  return r;
}

using ValueKinds = ObjectStoreTest;

TEST_F(ValueKinds, EveryKindThroughEveryReaderAndCoercion) {
  for (const KindRow& row : Rows()) {
    // All rows share the same assertions, so without the trace a failure would not tell which kind
    // of value it came from.
    SCOPED_TRACE(row.name);
    const Made made = row.make();
    // An error left over from building the value would be recorded as the outcome of the first
    // reader, so the test stops here if there is one.
    ASSERT_FALSE(ErrorPending());
    const Readings got = Read(made);
    const Readings& want = row.expected;
    // These checks are not fatal, so one run reports every wrong reading of a row. The name after
    // each names the function, as the field names do not match them.
    EXPECT_EQ(got.integer, want.integer) << "ValueAsInteger";
    EXPECT_EQ(got.unsignedInteger, want.unsignedInteger) << "ValueAsUnsigned";
    EXPECT_EQ(got.number, want.number) << "ValueAsNumber";
    EXPECT_EQ(got.truth, want.truth) << "ValueIsTrue";
    EXPECT_EQ(got.text, want.text) << "ValueToText";
    EXPECT_EQ(got.object, want.object) << "ObjectOfValue";
    EXPECT_EQ(got.refVal, want.refVal) << "RefValOfValue";
    EXPECT_EQ(got.numbers, want.numbers) << "ToNumberVector";
    EXPECT_EQ(got.longs, want.longs) << "ToLongVector";
    EXPECT_EQ(got.indices, want.indices) << "IndexVectorParts";
    EXPECT_EQ(got.bytes, want.bytes) << "ToByteVectorParts";
    EXPECT_EQ(got.booleans, want.booleans) << "ToBooleanVector";
    EXPECT_EQ(got.texts, want.texts) << "ToTextVector";
    EXPECT_EQ(got.string, want.string) << "ToStringCell";
    EXPECT_EQ(got.refVals, want.refVals) << "ToReferenceList of value references";
    EXPECT_EQ(got.refObjs, want.refObjs) << "ToReferenceList of object references";
    EXPECT_EQ(got.textNumbers, want.textNumbers) << "TextToNumberVector";
    // Gives up the row's own reference once its readings have been compared; the results of the
    // coercions were already released in Coerced.
    ReleaseCell(made.value);
  }
}

}  // namespace
}  // namespace korvel
