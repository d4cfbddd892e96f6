/*
 * Checks the mapping from type codes to a class and a number, and what the creation calls make of
 * those codes. The first part parses tables kept as prose into one expected map and compares each
 * entry with TypeCodeClass and TypeCodeKind. The second part runs on a fixture with a new desktop,
 * creates objects by code and reads their cell kind, subtype, blocks and properties back. Those
 * tests state their numbers by hand and do not read the parsed map, so a changed table entry may
 * need changing in both places.
 */
#include "store/object_types.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/folder_windows.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// The type code tables as they are written out in prose, copied here line for line and
// read by the parser below, which shares nothing with the program's tables.
constexpr const char* kScratchPadText = "35, 129 to 255, 315, 436 and 437";
// Window kind first, then the codes that make it, the reverse of the code:number texts below,
// because several codes may share one kind: 3 and 36 both give kind 25. ExpectedTable enters them
// as class 3.
const std::vector<std::pair<int, const char*>> kWindowKindText = {
    {11, "0, 2"}, {12, "28"}, {13, "29"}, {14, "21"}, {15, "10"}, {16, "267"}, {18, "6"},
    {19, "84"},
    {20, "18, 19, 20, 27, 80 to 83, 90, 257, 258, 260 to 264, 268, 271, 272"},
    {21, "30"}, {22, "9, 86, 87, 269, 270"}, {23, "7"}, {24, "88, 89, 259"}, {25, "3, 36"},
    {26, "85"}, {27, "8"}, {28, "1"}, {29, "256"}, {31, "265"}, {33, "266"}, {34, "17"},
    {35, "31"},
};
// Entries are code:number, and a range of codes runs in step with a range of numbers, so "417 to
// 422: 16 to 21" gives code 419 the number 18. Number 0 is a real entry here (code 427), not a
// mark for a missing one.
constexpr const char* kStatementText =
    "5:52, 32:33, 33:47, 34:45, 37:8, 38:12, 39:14, 91:49, 92:29, 93:26, 94:27, 95:7, 96:39, "
    "116:42, 117:41, 118:31, 119:9, 120:10, 121:43, 122:30, 123:40, 124:51, 125:15, 126:22, "
    "127:23, 128:28, 416:50, 417 to 422: 16 to 21, 423:24, 424:25, 425:44, 426:11, 427:0, "
    "428:48";
constexpr const char* kCodedObjectText = "429:1, 430:0";
constexpr const char* kBuiltinCallText =
    "4:218, 11:38, 12:0, 13 to 16: 70 to 73, 22:112, 23:32, 24 to 26: 28 to 30, 40 to 41: 24 to "
    "25, 42:2, 43:1, 44 to 45: 6 to 7, 46 to 47: 4 to 5, 48:41, 49:36, 50:57, 51:75, 52 to 54: "
    "84 to 86, 55 to 62: 76 to 83, 63:23, 64:103, 65:92, 66:51, 67:265, 68:64, 69 to 71: 97 to "
    "99, 72:110, 73:48, 74:93, 75 to 77: 120 to 122, 78 to 79: 125 to 126, 97 to 98: 167 to "
    "168, 99:264, 100:108, 101:173, 102:210, 103:186, 104 to 105: 258 to 259, 106:263, 107:166, "
    "108:266, 109 to 110: 268 to 269, 111:128, 112:219, 113 to 114: 164 to 165, 115:257, 273 to "
    "276: 8 to 11, 277:13, 278 to 279: 15 to 16, 280:14, 281 to 286: 17 to 22, 287:40, 288:3, "
    "289:74, 290 to 291: 87 to 88, 292:45, 293:206, 294 to 302: 220 to 228, 303 to 305: 235 to "
    "237, 306 to 311: 229 to 234, 312 to 314: 189 to 191, 316:33, 317:27, 318:26, 319:31, "
    "320:54, 321:35, 322:34, 323 to 325: 113 to 115, 326:111, 327 to 330: 116 to 119, 331:37, "
    "332:53, 333:52, 334:107, 335:96, 336 to 337: 174 to 175, 338:169, 339:184, 340 to 347: 176 "
    "to 183, 348:185, 349:271, 350:109, 351:58, 352:69, 353:62, 354:129, 355 to 356: 187 to "
    "188, 357:267, 358:270, 359:39, 360:199, 361 to 364: 192 to 195, 365:197, 366:127, 367:196, "
    "368:198, 369:106, 370:130, 371:138, 372 to 376: 131 to 135, 377:251, 378:136, 379 to 381: "
    "170 to 172, 382:241, 383 to 384: 247 to 248, 385:239, 386 to 388: 242 to 244, 389:240, 390 "
    "to 391: 245 to 246, 392:238, 393 to 399: 211 to 217, 400 to 401: 255 to 256, 402 to 404: "
    "252 to 254, 405 to 406: 249 to 250, 407 to 412: 144 to 149, 413 to 415: 161 to 163, 431 to "
    "435: 272 to 276, 438 to 467: 277 to 306";

// Splits a list at its commas after turning " and " into ", ", so "315, 436 and 437" gives three
// items. The text is taken by value because it is rewritten. Items after the first keep a leading
// space, which std::stoi skips in Range.
std::vector<std::string> Items(std::string text) {
  for (size_t at = text.find(" and "); at != std::string::npos; at = text.find(" and ")) {
    text.replace(at, 5, ", ");
  }
  std::vector<std::string> items;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) items.push_back(item);
  return items;
}

// "a" or "a to b".
std::pair<int, int> Range(const std::string& text) {
  // A single number becomes a range whose two ends are equal, so the callers' loops run once for
  // it and need no special case.
  const size_t to = text.find(" to ");
  if (to == std::string::npos) return {std::stoi(text), std::stoi(text)};
  return {std::stoi(text.substr(0, to)), std::stoi(text.substr(to + 4))};
}

using Expected = std::map<int, std::pair<int, int>>;  // code: class, number

// emplace keeps an entry that is already there and reports false, so a code listed twice, in one
// text or in two, fails the test with its number instead of silently replacing the first entry.
void Put(Expected* expected, int code, int typeClass, int number) {
  EXPECT_TRUE(expected->emplace(code, std::make_pair(typeClass, number)).second) << code;
}

// Enters "codes: numbers" items, pairing the two ranges by distance from their starts: in "13 to
// 16: 70 to 73" code 15 gets 70 + 15 - 13 = 72. Ranges of unequal length stop this helper, though
// not the test that called it; the codes left out then show up in the size check.
void PutMapped(Expected* expected, const char* text, int typeClass) {
  for (const std::string& item : Items(text)) {
    const size_t colon = item.find(':');
    const auto [first, last] = Range(item.substr(0, colon));
    const auto [low, high] = Range(item.substr(colon + 1));
    ASSERT_EQ(last - first, high - low) << item;
    for (int code = first; code <= last; ++code) Put(expected, code, typeClass, low + code - first);
  }
}

// The class numbers are set here: 0 for scratch pads, 1 for built-in calls, 2 for statements, 3
// for window kinds and 4 for coded objects. Scratch pad codes all carry the number 0.
Expected ExpectedTable() {
  Expected expected;
  for (const std::string& item : Items(kScratchPadText)) {
    const auto [first, last] = Range(item);
    for (int code = first; code <= last; ++code) Put(&expected, code, 0, 0);
  }
  for (const auto& [kind, codes] : kWindowKindText) {
    for (const std::string& item : Items(codes)) {
      const auto [first, last] = Range(item);
      for (int code = first; code <= last; ++code) Put(&expected, code, 3, kind);
    }
  }
  PutMapped(&expected, kStatementText, 2);
  PutMapped(&expected, kCodedObjectText, 4);
  PutMapped(&expected, kBuiltinCallText, 1);
  return expected;
}

TEST(TypeCodes, EveryCodeHasTheClassAndNumberOfTheTables) {
  const Expected expected = ExpectedTable();
  // The texts name no code below 0 or above 467 and the map holds each code once, so 468 entries
  // mean that the range has no gap.
  ASSERT_EQ(expected.size(), 468u);
  for (const auto& [code, entry] : expected) {
    EXPECT_EQ(TypeCodeClass(code), entry.first) << code;
    EXPECT_EQ(TypeCodeKind(code), entry.second) << code;
  }
  // The first code past the table, two far past it and a negative one must fall back to the
  // scratch pad class with number 0 instead of reading outside the table.
  for (int code : {468, 1000, 65535, -1}) {
    EXPECT_EQ(TypeCodeClass(code), kScratchPadClass) << code;
    EXPECT_EQ(TypeCodeKind(code), 0) << code;
  }
}

// A fatal failure in SetUp keeps the test body from running, so the tests can count on the desktop
// being there.
class ObjectCreation : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    ASSERT_TRUE(NewDesktop());
  }
};

TEST_F(ObjectCreation, CallsStatementsAndCodedObjectsTakeTheirNumber) {
  struct Case {
    ObjectTypeCode code;
    CellKind kind;
    uint16_t number;
  };
  // Taken from the texts above, including number 0 for each of the three classes and the last call
  // code: 467 lies in "438 to 467: 277 to 306" and so has the number 306.
  const Case cases[] = {
      {12, CellKind::KindFunctionCall, 0},   {4, CellKind::KindFunctionCall, 218},
      {467, CellKind::KindFunctionCall, 306}, {427, CellKind::KindStatement, 0},
      {5, CellKind::KindStatement, 52},      {430, CellKind::KindCodedObject, 0},
      {429, CellKind::KindCodedObject, 1},
  };
  for (const Case& c : cases) {
    CellId object = kNoCell;
    ASSERT_TRUE(NewObjectOfType(c.code, &object)) << c.code;
    EXPECT_EQ(GetCellKind(object), c.kind) << c.code;
    EXPECT_EQ(GetCellCode(object), c.number) << c.code;
    EXPECT_TRUE(HasProperty(object, kDiscardMarkKey)) << c.code;  // left to the orphan check
  }
}

// A number cell already has a type. Initialising it as a call (12), a statement (427) or a coded
// object (430) must fail and leave its record as it was, which the copies taken before and after
// show.
TEST_F(ObjectCreation, OnlyAnUntypedObjectIsInitialisedAsACallStatementOrCode) {
  for (ObjectTypeCode code : {12, 427, 430}) {
    const CellId number = NumberCellForTest(2.5);
    const Cell before = ReadCellRecord(number);
    EXPECT_FALSE(InitialiseObjectOfType(number, code)) << code;
    const Cell after = ReadCellRecord(number);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.fcar, before.fcar);
    EXPECT_EQ(after.fcdr, before.fcdr);
    EXPECT_EQ(after.third, before.third);
  }
}

TEST_F(ObjectCreation, AFolderIsAWindowObjectWithATenByteBlockAndAName) {
  // Code 2 is also listed under kind 11 but is made as a relation with a record of its own,
  // checked in a later test, so only code 0 stands here.
  for (ObjectTypeCode code : {0}) {
    CellId folder = kNoCell;
    ASSERT_TRUE(NewObjectOfType(code, &folder));
    EXPECT_EQ(GetCellKind(folder), CellKind::KindIconObject);
    EXPECT_EQ(GetCellSubtype(folder), kFolderKind);
    int32_t block = kNoBlock;
    ASSERT_TRUE(GetProperty(folder, kWindowStateKey, &block));
    EXPECT_EQ(BlockSize(block), kFolderStateBytes);
    uint16_t kind = 0;
    // The kind is held twice, as the cell's subtype and as word 0 of the state block, and the two
    // must agree.
    ASSERT_TRUE(ReadBlockWord(block, 0, &kind));
    EXPECT_EQ(kind, kFolderKind);
    EXPECT_TRUE(HasProperty(folder, kNameRecordKey));
  }
}

// The text windows by their codes; class 0 and codes past the table make scratch pads.
TEST_F(ObjectCreation, TextWindowsAndScratchPadsTakeTheirKindsFromTheCode) {
  // Kind 28 is reached by three routes: code 1 is listed under that window kind, 35 and 200 are
  // scratch pad codes, and 468 is past the table.
  const struct {
    ObjectTypeCode code;
    uint16_t kind;
  } cases[] = {{29, 13}, {21, 14}, {10, 15}, {1, 28}, {35, 28}, {200, 28}, {468, 28}};
  for (const auto& c : cases) {
    CellId object = kNoCell;
    ASSERT_TRUE(NewObjectOfType(c.code, &object)) << c.code;
    EXPECT_EQ(GetCellKind(object), CellKind::KindIconObject) << c.code;
    EXPECT_EQ(GetCellSubtype(object), c.kind) << c.code;
    int32_t block = kNoBlock;
    ASSERT_TRUE(GetProperty(object, kWindowStateKey, &block)) << c.code;
    uint16_t kind = 0;
    ASSERT_TRUE(ReadBlockWord(block, 0, &kind));
    EXPECT_EQ(kind, c.kind) << c.code;
  }
}

// The kinds and steps whose owners are not built are refused, and nothing made is kept.
TEST_F(ObjectCreation, KindsAndStepsNotBuiltYetAreRefused) {
  for (ObjectTypeCode code : {7, 9}) {
    // Cleared on each round, so that the 702 found below was posted by this creation and not by an
    // earlier one.
    ClearError();
    CellId object = kNoCell;
    EXPECT_FALSE(NewObjectOfType(code, &object)) << code;
    ASSERT_TRUE(ErrorPending()) << code;
    EXPECT_EQ(GetErrorState().errorCode, 702) << code;
  }
  ClearError();
  // The refusal goes by the code and not by the window kind: 269 and 270 share kind 22 with 86 and
  // 87, whose step succeeds below.
  for (ObjectTypeCode code : {269, 270, 271}) {
    EXPECT_FALSE(AfterCreate(code, ObjectCellForTest())) << code;
    ClearError();
  }
  // A corkboard lays out its members, of which a fresh object has none.
  EXPECT_TRUE(AfterCreate(28, ObjectCellForTest()));
  // Codes 86 and 87 make XY plots without an extra step.
  for (ObjectTypeCode code : {86, 87, 0, 12}) EXPECT_TRUE(AfterCreate(code, ObjectCellForTest()));
}

TEST_F(ObjectCreation, ScratchPadCodesAndCodesPast467MakeScratchPads) {
  for (ObjectTypeCode code : {35, 468}) {
    CellId object = kNoCell;
    ASSERT_TRUE(NewObjectOfType(code, &object)) << code;
    EXPECT_EQ(GetCellSubtype(object), 28) << code;
  }
}

// Creation and the step after it are both run before the links are read. The object names its
// companion under -32 and again under -33, and the companion names the object back under -31, so a
// change to one link has to keep the others in agreement.
TEST_F(ObjectCreation, AResultVariableIsMadeWithItsCompanionAsMainView) {
  CellId object = kNoCell;
  ASSERT_TRUE(NewObjectOfType(21, &object));
  ASSERT_TRUE(AfterCreate(21, object));
  EXPECT_EQ(GetCellSubtype(object), 14);
  const int32_t companion = GetPropertyOr(object, -32, kNoCell);
  EXPECT_EQ(GetCellSubtype(companion), 25);
  EXPECT_EQ(GetPropertyOr(companion, -31, kNoCell), object);
  EXPECT_EQ(GetPropertyOr(object, -33, kNoCell), companion);
}

TEST_F(ObjectCreation, RelationsVariablesAndSocketsAreMade) {
  CellId relation = kNoCell;
  ClearError();  // what the set-up left
  ASSERT_TRUE(NewObjectOfType(2, &relation));
  int32_t record = kNoBlock;
  ASSERT_TRUE(GetProperty(relation, -63, &record));
  std::vector<uint8_t> bytes(28);
  ASSERT_EQ(BlockSize(record), 28);
  ASSERT_TRUE(ReadBlockPrefix(record, bytes, 28));
  // A fresh relation record is four zero bytes followed by 24 bytes of 0xFF, which read as 32-bit
  // values are one 0 and six times -1.
  std::vector<uint8_t> expected(28, 0xFF);
  expected[0] = expected[1] = expected[2] = expected[3] = 0;
  EXPECT_EQ(bytes, expected);
  for (ObjectTypeCode code : {3, 36}) {
    CellId variable = kNoCell;
    ASSERT_TRUE(NewObjectOfType(code, &variable));
    EXPECT_EQ(GetCellKind(variable), CellKind::KindIconObject);
    int32_t block = kNoBlock;
    ASSERT_TRUE(GetProperty(variable, kWindowStateKey, &block));
    EXPECT_EQ(BlockSize(block), 28);
    int32_t text = 0;
    EXPECT_TRUE(ReadBlockLong(block, 4, &text));
    EXPECT_EQ(text, -1);
  }
  CellId socket = kNoCell;
  ASSERT_TRUE(NewObjectOfType(30, &socket));
  // Unlike the window objects above, a socket has no state block. The default of 0 in the next
  // check makes a missing -4 fail as well as a wrong one.
  EXPECT_FALSE(HasProperty(socket, kWindowStateKey));
  EXPECT_EQ(GetPropertyOr(socket, -4, 0), 3);
  // The error state was cleared before the first creation, so this covers all the creations in the
  // test.
  EXPECT_FALSE(ErrorPending());
}

// The list holds two ids of four bytes each, hence the 8-byte block. The new folder takes the
// block over, so the caller must not use or free it after a success. Links run both ways: the
// folder lists A and B, and B lists the folder among its users. A is passed as the selected object
// and comes back under the selector key.
TEST_F(ObjectCreation, ANewObjectWithAListLinksEveryListedObject) {
  const CellId a = NamedObjectForTest("A", 25);
  const CellId b = NamedObjectForTest("B", 25);
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlock(8, &list));
  ASSERT_TRUE(WriteBlockLong(list, 0, a));
  ASSERT_TRUE(WriteBlockLong(list, 1, b));
  CellId folder = kNoCell;
  ASSERT_TRUE(NewObjectWithList(0, list, a, &folder));
  EXPECT_FALSE(HoldsBlock(list));  // taken
  EXPECT_EQ(IdsInProperty(folder, kFirstListKey), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(IdsInProperty(b, kUsersListKey), (std::vector<int32_t>{folder}));
  EXPECT_EQ(GetPropertyOr(folder, kSelectorKey, kNoCell), a);
}

}  // namespace
}  // namespace korvel
