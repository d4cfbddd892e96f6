#include "foundation/memory_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"

namespace korvel {
namespace {

struct ExpectedArea {
  int32_t area;
  int32_t bits;
  int32_t count;
  int32_t fill;
};

// The memory areas in creation order, as the program's layout gives them.
const ExpectedArea kExpected[] = {
    {0, 16, 12, 0},      {1, 8, 40960, 0},    {2, 32, 2500, 0},    {4, 16, 128, -1},
    {5, 16, 128, 0},     {6, 8, 16384, 0},    {7, 32, 280, -1},    {8, 32, 256, -1},
    {9, 16, 256, 0},     {10, 16, 512, 0},    {35, 8, 128, -1},    {36, 8, 128, -1},
    {13, 16, 3, -1},     {14, 16, 40, -1},    {15, 16, 40, -1},    {16, 16, 40, -1},
    {17, 16, 60, -1},    {18, 16, 60, -1},    {19, 16, 60, -1},    {21, 16, 6, -1},
    {22, 16, 6, -1},     {23, 16, 8, -1},     {24, 16, 8, -1},     {25, 16, 8, -1},
    {26, 16, 256, -1},   {27, 16, 256, -1},   {28, 16, 256, -1},   {29, 16, 256, -1},
    {30, 16, 256, -1},   {31, 16, 256, -1},   {32, 16, 8, -1000},  {33, 16, 256, -1},
    {34, 16, 256, -1},
};

int32_t ElementValue(int32_t area, int32_t bits, int32_t index) {
  switch (bits) {
    case 8: return static_cast<int8_t>(*AreaByteAddress(area, index));
    case 16: return GetAreaWord(area, index);
    default: return GetAreaLong(area, index);
  }
}

// Areas whose builders exist fill them at start-up; the rest hold their fill everywhere.
bool FilledByABuilder(int32_t area) {
  // The counters, the string store, the glyph pool and its three tables, the colour table,
  // the code pages, the floating palettes' preference numbers, the block operation table.
  return area == 0 || area == 1 || area == 2 || area == 4 || area == 5 ||
         (area >= 6 && area <= 10) || (area >= 13 && area <= 19) || area == 21 || area == 22 ||
         area == 35 || area == 36;
}

TEST(MemoryAreas, StartUpCreatesEveryAreaWithItsWidthCountAndFill) {
  ASSERT_TRUE(AreaArenaExists());
  int32_t previousEnd = kAreaTableBytes;
  for (const ExpectedArea& e : kExpected) {
    const int32_t base = AreaBaseOffset(e.area);
    EXPECT_EQ(base % 4, 0) << e.area;
    EXPECT_EQ(base, (previousEnd + 3) / 4 * 4) << e.area;  // the next multiple of 4
    EXPECT_EQ(AreaCount(e.area), e.count) << e.area;
    EXPECT_EQ(8 << AreaElementShift(e.area), e.bits) << e.area;
    EXPECT_EQ(AreaBytes(e.area).size(), static_cast<size_t>(e.count * e.bits / 8)) << e.area;
    previousEnd = base + e.count * e.bits / 8;
    if (FilledByABuilder(e.area)) continue;
    for (int32_t i = 0; i < e.count; ++i) {
      ASSERT_EQ(ElementValue(e.area, e.bits, i), e.fill) << e.area << "[" << i << "]";
    }
  }
  EXPECT_EQ(AreaBaseOffset(0), 400);
  EXPECT_EQ(AreaBaseOffset(1), 424);
  EXPECT_EQ(AreaBaseOffset(14), AreaBaseOffset(13) + 8);  // after 6 bytes
  EXPECT_EQ(AreaCursor(), 77008);
  EXPECT_LE(AreaCursor(), kAreaArenaBytes);
  for (int32_t unused : {3, 11, 12, 20, 37, 38, 39}) {
    EXPECT_EQ(AreaBaseOffset(unused), -1) << unused;
    EXPECT_EQ(AreaBase(unused), nullptr) << unused;
    EXPECT_EQ(AreaCount(unused), 0) << unused;
  }
  ASSERT_EQ(MemoryAreaList().size(), std::size(kExpected));
}

TEST(MemoryAreas, AreasStartOnMultiplesOfFourAfterOddSizes) {
  int32_t first = 0;
  int32_t second = 0;
  ASSERT_TRUE(AllocateArea(3, 0, 37, &first));
  ASSERT_TRUE(CreateByteArea(38, 1, 0x1234));
  second = AreaBaseOffset(38);
  EXPECT_EQ(first % 4, 0);
  EXPECT_EQ(second, first + 4);
  EXPECT_EQ(*AreaByteAddress(38, 0), 0x34);  // the fill's low 8 bits
  ASSERT_TRUE(CreateLongArea(39, 2, -5));
  EXPECT_EQ(GetAreaLong(39, 1), -5);
  EXPECT_EQ(AreaBaseOffset(39), second + 4);
}

TEST(MemoryAreas, AccessOutsideAnAreaIsRefused) {
  EXPECT_EQ(GetAreaWord(5, 127), 0);
  EXPECT_TRUE(SetAreaWord(5, 127, 9));
  EXPECT_EQ(GetAreaWord(5, 127), 9);
  EXPECT_FALSE(SetAreaWord(5, 128, 9));
  EXPECT_EQ(GetAreaWord(4, 128), 0);  // area 5 follows: its first element is not reachable
  EXPECT_EQ(GetAreaWord(4, -1), 0);
  EXPECT_EQ(AreaWordAddress(4, 128), nullptr);
  EXPECT_NE(AreaWordAddress(4, 127), nullptr);
  EXPECT_FALSE(SetAreaLong(7, 280, 1));
  EXPECT_EQ(GetAreaLong(7, 279), -1);
  // Area 1 has more entries than a 16-bit index reaches.
  ASSERT_NE(AreaByteAddress(1, 40959), nullptr);
  *AreaByteAddress(1, 40959) = 7;
  EXPECT_EQ(AreaBytes(1)[40959], 7);
  EXPECT_EQ(AreaByteAddress(1, 40960), nullptr);
  EXPECT_TRUE(SetAreaWord(1, 20479, 1));   // read in a wider unit, within the area
  EXPECT_FALSE(SetAreaWord(1, 20480, 1));
  for (int32_t area : {-1, 3, 40, 1000}) {
    EXPECT_FALSE(SetAreaWord(area, 0, 1)) << area;
    EXPECT_EQ(GetAreaLong(area, 0), 0) << area;
    EXPECT_EQ(AreaByteAddress(area, 0), nullptr) << area;
    EXPECT_TRUE(AreaBytes(area).empty()) << area;
  }
  EXPECT_FALSE(ErrorPending());
}

TEST(MemoryAreas, CarvingPastTheArenaFailsAndChangesNothing) {
  const int32_t cursor = AreaCursor();
  EXPECT_FALSE(CreateLongArea(37, 2000, 0));  // 8000 bytes, the arena has 4912 left
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_EQ(AreaBaseOffset(37), -1);
  EXPECT_EQ(AreaCursor(), cursor);
  ResetErrorState();
  EXPECT_FALSE(AllocateArea(4, 3, 37, nullptr));  // no 64-bit elements
  EXPECT_FALSE(AllocateArea(-1, 0, 37, nullptr));
  EXPECT_FALSE(AllocateArea(4, 0, 40, nullptr));
  EXPECT_FALSE(ErrorPending());
  EXPECT_TRUE(CreateByteArea(37, kAreaArenaBytes - cursor, 0));  // exactly fills it
  EXPECT_EQ(AreaCursor(), kAreaArenaBytes);
}

TEST(MemoryAreas, CountersHandOutConsecutiveValues) {
  // Counter 3 is one that no builder uses.
  int16_t value = -1;
  ASSERT_TRUE(TakeCounterValue(3, &value));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(TakeCounterValue(3, &value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(GetCounter(3), 2);
  ASSERT_TRUE(TakeCounterValues(7, 4, &value));
  EXPECT_EQ(value, 0);
  ASSERT_TRUE(TakeCounterValues(7, 4, &value));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(GetCounter(7), 8);
  EXPECT_EQ(GetCounter(8), 0);
  value = 99;
  EXPECT_FALSE(TakeCounterValue(12, &value));
  EXPECT_FALSE(TakeCounterValue(-1, &value));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(GetCounter(12), 0);
}

TEST(MemoryAreas, ArenaAllocationFailureEndsCreation) {
  ResetAreaArena();
  FailNextAllocations(1);
  EXPECT_FALSE(CreateAreaArena());
  EXPECT_FALSE(AreaArenaExists());
  EXPECT_EQ(AreaBase(0), nullptr);
  EXPECT_FALSE(SetAreaWord(0, 0, 1));
  int16_t value = 0;
  EXPECT_FALSE(TakeCounterValue(0, &value));
  EXPECT_TRUE(CreateAreaArena());
  EXPECT_EQ(AreaCursor(), 77008);
}

// The areas and tables are the module lists' to carve: without them the arena is made and
// holds only its table.
TEST(MemoryAreas, WithoutABuilderANewArenaStaysEmpty) {
  ResetAreaArena();
  ResetAreaBuilder();
  EXPECT_TRUE(CreateAreaArena());
  EXPECT_TRUE(AreaArenaExists());
  EXPECT_EQ(AreaCursor(), kAreaTableBytes);
  EXPECT_EQ(AreaCount(0), 0);
}

}  // namespace
}  // namespace korvel
