/*
 * Exercises the handle operations from outside: tests build small blocks, call one group of
 * operations and read the bytes back, comparing them with literal text or, in the randomised test,
 * with a std::vector put through the same edits. The failure tests arm the allocation hook, run an
 * operation and check that contents, handle variables or live counts stayed as they were. The
 * handle table, the hook and the error state are shared between tests, so live counts are taken
 * against a baseline and an armed hook is cleared or used up before the code goes on. Loops that
 * check the posted error code reset the error state before each case.
 */
#include "foundation/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

// Start-up's initialisers hold handles of their own.
class Handles : public ::testing::Test {
 protected:
  int32_t Live() const { return LiveMemHandleCount() - atStart_; }

 private:
  // GoogleTest builds a new fixture object for each test, so the baseline is read again just
  // before the body runs and absorbs whatever handles are live by then.
  int32_t atStart_ = LiveMemHandleCount();
};

// Copies the block out, so the result stays valid when the handle is later resized or freed. A
// handle that is not live gives the same empty vector as an empty block.
std::vector<uint8_t> Contents(MemHandle handle) {
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {bytes.begin(), bytes.end()};
}

// The block holds exactly the characters of the text, with no length byte or terminator, so sizes
// below can be counted from the literals. The check is EXPECT_TRUE because ASSERT_TRUE cannot be
// used in a function that returns a value.
MemHandle HandleOf(const std::string& text) {
  MemHandle handle = kNoMemHandle;
  EXPECT_TRUE(MemHandleFromBytes(
      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &handle));
  return handle;
}

// Overloads the TextOf brought in above for counted strings; the argument's type picks between
// them.
std::string TextOf(MemHandle handle) {
  std::span<uint8_t> bytes = MemHandleBytes(handle);
  return {bytes.begin(), bytes.end()};
}

// Random splices, resizes, partial copies, shifts and appends on one handle and on a vector
// that models it; the bytes a growth leaves unset are written in both before comparing.
TEST_F(Handles, OperationsAgreeWithAVectorModel) {
  // The seed is fixed and the standard defines this generator's sequence, so a failure at a given
  // step can be repeated.
  std::mt19937 random(20240611);
  // Gives 0 to n - 1, and 0 when n is not positive. Callers pass a limit plus one to include the
  // limit itself: below(size + 1) can return size.
  auto below = [&](int32_t n) {
    return n <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(n));
  };
  // Writes the same random bytes to [from, to) of both sides; the model must already reach to. A
  // failed ASSERT_TRUE leaves only this lambda, and the step loop goes on to its own comparison.
  auto fill = [&](MemHandle handle, std::vector<uint8_t>& model, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      const auto byte = static_cast<uint8_t>(random());
      model[i] = byte;
      ASSERT_TRUE(SetMemHandleByte(handle, i, byte));
    }
  };
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocEmptyMemHandle(&handle));
  // Exactly 20 bytes: the limits in the partial copy case below rest on this length.
  MemHandle other = HandleOf("0123456789abcdefghij");
  std::vector<uint8_t> model;
  for (int step = 0; step < 3000; ++step) {
    const auto size = static_cast<int32_t>(model.size());
    switch (random() % 6) {
      case 0: {  // splice
        // The offset is drawn first and the old length from what remains, so the replaced range
        // stays inside the block. With size 10 and offset 7, oldLength is 0 to 3.
        const int32_t offset = below(size + 1);
        const int32_t oldLength = below(size - offset + 1);
        const int32_t newLength = below(40);
        ASSERT_TRUE(SpliceMemHandle(handle, offset, oldLength, newLength));
        // The tail must be saved before the model is cut. With size 10, offset 2, oldLength 3 and
        // newLength 5, the last 5 bytes are kept and the model ends with 2 + 5 + 5 = 12.
        std::vector<uint8_t> tail(model.begin() + offset + oldLength, model.end());
        model.resize(offset);
        model.resize(offset + newLength);
        model.insert(model.end(), tail.begin(), tail.end());
        fill(handle, model, offset, offset + newLength);
        break;
      }
      case 1: {  // resize
        const int32_t newSize = below(size + 30);
        ASSERT_TRUE(ResizeMemHandle(handle, newSize));
        model.resize(newSize);
        // After a shrink both bounds equal newSize and nothing is written; after a growth only the
        // added bytes are.
        fill(handle, model, std::min(size, newSize), newSize);
        break;
      }
      case 2: {  // partial copy from another handle
        // The count is limited by both blocks, and each start by what the count leaves free, so
        // from + count is at most 20 and to + count at most size.
        const int32_t count = below(std::min(size, 20) + 1);
        const int32_t from = below(20 - count + 1);
        const int32_t to = below(size - count + 1);
        ASSERT_TRUE(CopyMemHandleBytes(other, handle, from, to, count));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0) std::memcpy(model.data() + to, MemHandleBytes(other).data() + from, count);
        break;
      }
      case 3: {  // overlapping shifts within the handle
        // Drawing end, then to, then from keeps 0 <= from <= to <= end <= size. With from 2, to 5
        // and end 9, the 4 bytes [2, 6) move to [5, 9) and overlap at byte 5, so the model needs
        // memmove.
        const int32_t end = below(size + 1);
        const int32_t to = below(end + 1);
        const int32_t from = below(to + 1);
        ASSERT_TRUE(ShiftMemHandleUp(handle, from, to, end));
        if (end > to) std::memmove(model.data() + to, model.data() + from, end - to);
        const int32_t low = below(from + 1);
        ASSERT_TRUE(ShiftMemHandleDown(handle, low, from, end));
        if (end > from) std::memmove(model.data() + low, model.data() + from, end - from);
        break;
      }
      case 4: {  // append a part of the handle to itself
        const int32_t count = below(std::min(size, 16) + 1);
        const int32_t from = below(size - count + 1);
        // The span points into the block that this append may move, so the step checks that the
        // source bytes survive the growth of their own block.
        ASSERT_TRUE(AppendBytesToMemHandle(MemHandleBytes(handle).subspan(from, count), handle));
        // Copied out first because a vector may not insert a range of its own elements.
        std::vector<uint8_t> part(model.begin() + from, model.begin() + from + count);
        model.insert(model.end(), part.begin(), part.end());
        break;
      }
      case 5: {  // a range copied out into a new handle
        // The offset may equal the size; the count is then 0 and the copy must still succeed with
        // an empty block.
        const int32_t offset = below(size + 1);
        const int32_t count = below(size - offset + 1);
        MemHandle part = kNoMemHandle;
        ASSERT_TRUE(MemHandleFromRange(handle, offset, count, &part));
        EXPECT_EQ(Contents(part),
                  std::vector<uint8_t>(model.begin() + offset, model.begin() + offset + count));
        FreeMemHandle(part);
        break;
      }
    }
    ASSERT_EQ(Contents(handle), model) << "step " << step;
  }
  EXPECT_FALSE(ErrorPending());
  FreeMemHandle(handle);
  FreeMemHandle(other);
  EXPECT_EQ(Live(), 0);
}

TEST_F(Handles, SpliceOfSevenBytes) {
  struct Case {
    int32_t offset, oldLength, newLength;
    std::string expected;  // '_' where the new range's bytes are written by the test
  };
  // In the first row CDE is replaced by one byte and FG moves from offset 5 to 3, leaving 7 - 3 +
  // 1 = 5 bytes. The other rows widen a range, keep its length, remove the whole block, and insert
  // at the end (offset equal to the size) and at the start.
  const Case cases[] = {
      {2, 3, 1, "AB_FG"},
      {2, 1, 3, "AB___DEFG"},
      {2, 2, 2, "AB__EFG"},
      {0, 7, 0, ""},
      {7, 0, 2, "ABCDEFG__"},
      {0, 0, 1, "_ABCDEFG"},
  };
  for (const Case& c : cases) {
    MemHandle handle = HandleOf("ABCDEFG");
    ASSERT_TRUE(SpliceMemHandle(handle, c.offset, c.oldLength, c.newLength));
    for (int32_t i = 0; i < c.newLength; ++i) SetMemHandleByte(handle, c.offset + i, '_');
    EXPECT_EQ(TextOf(handle), c.expected) << c.offset << " " << c.oldLength;
    FreeMemHandle(handle);
  }
  MemHandle handle = HandleOf("ABCDEFG");
  EXPECT_TRUE(DeleteMemHandleRange(handle, 1, 5));
  EXPECT_EQ(TextOf(handle), "AG");
}

// Every operation that needs a new block, with that allocation failing: false, error 710,
// the handle as it was and no handle left behind.
TEST_F(Handles, FailedAllocationsLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::function<bool(MemHandle, MemHandle)> run;  // the handle, and a spare source
  };
  const CountedString name = Counted("name");
  // Narrowing a splice and deleting a range are listed although the block gets smaller: they too
  // ask for memory and can be refused, unlike the plain shrinks in
  // AShrinkSucceedsWhileAllocationsFail. Rows that pass &h hand over the lambda's own copy of the
  // handle, so the loop judges them by the block and the live count, not by the variable.
  const Case cases[] = {
      {"resize up", [](MemHandle h, MemHandle) { return ResizeMemHandle(h, 100); }},
      {"grow", [](MemHandle h, MemHandle) { return GrowMemHandle(h, 7, 9); }},
      {"splice wider", [](MemHandle h, MemHandle) { return SpliceMemHandle(h, 2, 1, 3); }},
      {"splice narrower", [](MemHandle h, MemHandle) { return SpliceMemHandle(h, 2, 3, 1); }},
      {"delete range", [](MemHandle h, MemHandle) { return DeleteMemHandleRange(h, 0, 3); }},
      {"append bytes", [](MemHandle h, MemHandle) { return AppendLongToMemHandle(5, h); }},
      {"append word", [](MemHandle h, MemHandle) { return AppendWordToMemHandle(5, h); }},
      {"append itself", [](MemHandle h, MemHandle) { return AppendMemHandle(h, h); }},
      {"append string",
       [&name](MemHandle h, MemHandle) { return AppendCountedStringToMemHandle(name, h); }},
      {"store bytes",
       [&name](MemHandle h, MemHandle) { return StoreCountedStringInMemHandle(name, &h); }},
      {"store text", [&name](MemHandle h, MemHandle) { return StoreTextInMemHandle(name, &h); }},
      {"ensure size", [](MemHandle h, MemHandle) { return EnsureMemHandleSize(&h, 50); }},
      {"copy into", [](MemHandle h, MemHandle spare) { return CopyMemHandleInto(spare, h); }},
      {"append other", [](MemHandle h, MemHandle spare) { return AppendMemHandle(spare, h); }},
      {"duplicate",
       [](MemHandle h, MemHandle) {
         MemHandle copy = kNoMemHandle;
         return DuplicateMemHandle(h, &copy);
       }},
      {"range",
       [](MemHandle h, MemHandle) {
         MemHandle copy = kNoMemHandle;
         return MemHandleFromRange(h, 1, 3, &copy);
       }},
  };
  for (const Case& c : cases) {
    ResetErrorState();
    MemHandle handle = HandleOf("ABCDEFG");
    MemHandle spare = HandleOf("0123456789");
    // Counted once both handles exist, so a handle left behind by the failed operation shows as
    // one too many.
    const int32_t live = LiveMemHandleCount();
    // The address is compared as well as the text, which shows that the block was not moved or
    // replaced by an equal copy.
    const uint8_t* before = MemHandleBytes(handle).data();
    // Armed only after the set-up, because HandleOf allocates too and would use up the failure.
    FailNextAllocations(1);
    EXPECT_FALSE(c.run(handle, spare)) << c.name;
    // Were a case to make no allocation, the unused failure would otherwise hit the next case's
    // HandleOf.
    ClearAllocationFailures();
    EXPECT_EQ(TextOf(handle), "ABCDEFG") << c.name;
    EXPECT_EQ(MemHandleBytes(handle).data(), before) << c.name;
    EXPECT_EQ(LiveMemHandleCount(), live) << c.name;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << c.name;
    FreeMemHandle(handle);
    FreeMemHandle(spare);
  }
}

TEST_F(Handles, FailedAllocationsHandNothingBack) {
  // The variable starts without a handle, so the store and the ensure below have to create one;
  // after each refusal it must still hold 0. Each call uses up its single failure, hence the
  // arming before every one.
  MemHandle handle = kNoMemHandle;
  FailNextAllocations(1);
  EXPECT_FALSE(AllocEmptyMemHandle(&handle));
  EXPECT_EQ(handle, kNoMemHandle);
  FailNextAllocations(1);
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(StoreBytesInMemHandle(bytes, &handle));
  EXPECT_EQ(handle, kNoMemHandle);
  FailNextAllocations(1);
  EXPECT_FALSE(EnsureMemHandleSize(&handle, 4));
  EXPECT_EQ(handle, kNoMemHandle);
  PlainBlock block;
  FailNextAllocations(1);
  EXPECT_FALSE(AllocPointer(16, &block));
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(Live(), 0);
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
}

// Working memory a caller can do without fails quietly, so the caller's fallback is not
// stopped by a pending error.
TEST_F(Handles, TryAllocPointerFailsWithoutPostingAnError) {
  PlainBlock block;
  FailNextAllocations(1);
  EXPECT_FALSE(TryAllocPointer(16, &block));
  EXPECT_EQ(block, nullptr);
  // The hook is used up by now, so the size alone must cause the refusal. Cut to 32 bits, 2^40
  // would become 0, which is why the request is passed as 64 bits.
  EXPECT_FALSE(TryAllocPointer(int64_t{1} << 40, &block));
  EXPECT_EQ(GetErrorState().errorCode, 0);
  ASSERT_TRUE(TryAllocPointer(16, &block));
  EXPECT_NE(block, nullptr);
}

// A handle grown a byte at a time keeps every byte, and each growth, whether or not the block
// has room for it already, is an allocation that the failure hook can refuse.
TEST_F(Handles, SmallGrowthsKeepTheBytesAndEachCountsAsAnAllocation) {
  MemHandle handle = HandleOf("");
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    // Neighbouring bytes differ, so a byte lost or shifted during one of the growths shows in the
    // comparison.
    const auto byte = static_cast<uint8_t>('a' + i % 26);
    ASSERT_TRUE(AppendBytesToMemHandle(std::span<const uint8_t>(&byte, 1), handle));
    expected.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(TextOf(handle), expected);
  FailNextAllocations(1);
  EXPECT_FALSE(ResizeMemHandle(handle, 1001));
  EXPECT_EQ(MemHandleSize(handle), 1000);
  ClearError();
  ASSERT_TRUE(ResizeMemHandle(handle, 10));
  ASSERT_TRUE(ResizeMemHandle(handle, 12));
  // Only the first 10 bytes are compared: the two added by growing again to 12 have not been set.
  EXPECT_EQ(TextOf(handle).substr(0, 10), expected.substr(0, 10));
  FreeMemHandle(handle);
}

TEST_F(Handles, FailureHookCountsAllocations) {
  MemHandle a = kNoMemHandle;
  MemHandle b = kNoMemHandle;
  // The new handle and the resize to 8 use up the two successes. Both calls after them fail, since
  // this mode goes on refusing until it is cleared.
  FailAllocationsAfter(2);
  EXPECT_TRUE(AllocMemHandle(4, &a));
  EXPECT_TRUE(ResizeMemHandle(a, 8));
  EXPECT_FALSE(AllocMemHandle(4, &b));
  EXPECT_FALSE(ResizeMemHandle(a, 16));
  ClearAllocationFailures();
  EXPECT_TRUE(AllocMemHandle(4, &b));
  // This mode ends by itself: the two refused resizes count it down and the third, identical one
  // succeeds.
  FailNextAllocations(2);
  EXPECT_FALSE(ResizeMemHandle(a, 32));
  EXPECT_FALSE(ResizeMemHandle(a, 32));
  EXPECT_TRUE(ResizeMemHandle(a, 32));
  EXPECT_EQ(MemHandleSize(a), 32);
}

// Undoing a growth, and writing back into room made beforehand, must not fail: a shrink asks
// for no memory, keeps the first bytes and leaves the failures set for the next allocation.
TEST_F(Handles, AShrinkSucceedsWhileAllocationsFail) {
  // Resizing to the current size belongs here too: it must succeed without using up the armed
  // failure.
  const std::pair<const char*, bool (*)(MemHandle)> shrinks[] = {
      {"resize down", [](MemHandle h) { return ResizeMemHandle(h, 2); }},
      {"same size", [](MemHandle h) { return ResizeMemHandle(h, 7); }},
      {"empty", [](MemHandle h) { return EmptyMemHandle(h); }},
  };
  for (const auto& [name, shrink] : shrinks) {
    ResetErrorState();
    MemHandle handle = HandleOf("ABCDEFG");
    FailNextAllocations(1);
    EXPECT_TRUE(shrink(handle)) << name;
    const std::string kept = TextOf(handle);
    // One check serves all the shrinks by comparing with a prefix as long as what was kept, such
    // as AB for a block of 2 bytes.
    EXPECT_EQ(kept, std::string("ABCDEFG").substr(0, kept.size())) << name;
    EXPECT_FALSE(ErrorPending()) << name;
    MemHandle other = kNoMemHandle;
    // The shrink must not have touched the hook, so this allocation is the one that meets the
    // failure.
    EXPECT_FALSE(AllocMemHandle(1, &other)) << name;
    ClearAllocationFailures();
    EXPECT_TRUE(ResizeMemHandle(handle, 9)) << name;
    FreeMemHandle(handle);
  }
}

TEST_F(Handles, ImpossibleSizesFailAsOutOfMemory) {
  struct Case {
    const char* name;
    std::function<bool()> run;
  };
  // The three overflow rows each come to 2^31 bytes, one more than an int32_t holds: 0x10000000 *
  // 8, 0x20000000 * 4 and 0x40000000 * 2. The product saturates instead of wrapping to a small or
  // negative size.
  const Case cases[] = {
      {"negative bytes", [] { MemHandle h{}; return AllocMemHandle(-1, &h); }},
      {"negative words", [] { MemHandle h{}; return AllocWordMemHandle(-1, &h); }},
      {"double overflow", [] { MemHandle h{}; return AllocDoubleMemHandle(0x10000000, &h); }},
      {"long overflow", [] { MemHandle h{}; return AllocLongMemHandle(0x20000000, &h); }},
      {"word overflow", [] { MemHandle h{}; return AllocWordMemHandle(0x40000000, &h); }},
      {"pointer", [] { PlainBlock p; return AllocPointer(-8, &p); }},
      {"negative resize",
       [] {
         MemHandle h = HandleOf("abc");
         return ResizeMemHandle(h, -1);
       }},
      {"splice below zero",
       [] {
         MemHandle h = HandleOf("abc");
         // The new size would be 3 - 5 + 0 = -2, which counts as a lack of memory. The splice past
         // the end in AccessOutsideTheBlockFails would give 8 - 3 + 3 = 8, a possible size, and
         // posts nothing.
         return SpliceMemHandle(h, 0, 5, 0);
       }},
      {"splice negative length",
       [] {
         MemHandle h = HandleOf("abc");
         // The resulting size, 3 - 1 - 1 = 1, would be possible, so the negative length has to be
         // refused for itself.
         return SpliceMemHandle(h, 0, 1, -1);
       }},
      {"splice past 2^31",
       [] {
         MemHandle h = HandleOf("abc");
         // 3 + 2147483647 does not fit in 32 bits, so the new size must not be worked out with
         // wrapping arithmetic.
         return SpliceMemHandle(h, 0, 0, std::numeric_limits<int32_t>::max());
       }},
      {"ensure negative",
       [] {
         MemHandle h = kNoMemHandle;
         return EnsureMemHandleSize(&h, -4);
       }},
  };
  for (const Case& c : cases) {
    // Without the reset, the code posted by the previous case would satisfy the check for this
    // one.
    ResetErrorState();
    EXPECT_FALSE(c.run()) << c.name;
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory) << c.name;
  }
}

// Accesses outside the block fail and touch nothing; they are a caller's fault, not a lack
// of memory, so no error is posted.
TEST_F(Handles, AccessOutsideTheBlockFails) {
  // Eight bytes hold two longs or one double, so long index 2 and double index 1 are the first
  // ones outside.
  MemHandle handle = HandleOf("ABCDEFGH");
  MemHandle other = HandleOf("xy");
  std::array<uint8_t, 16> buffer{};
  const auto bytes = std::span<uint8_t>(buffer);
  struct Case {
    const char* name;
    std::function<bool()> run;
  };
  const double value = 1.5;
  // Most rows miss by one byte: reading 4 bytes at 5 ends at 9, past the 8 there are. In the
  // downward shift the source [1, 4) is inside, but its 3 bytes would land on [6, 9), so the
  // destination has to be checked as well. The small buffer rows have a valid range in the block
  // and fail on the caller's span.
  const Case cases[] = {
      {"read past end", [&] { return ReadMemHandleBytes(bytes, handle, 5, 4); }},
      {"read negative offset", [&] { return ReadMemHandleBytes(bytes, handle, -1, 2); }},
      {"read negative count", [&] { return ReadMemHandleBytes(bytes, handle, 0, -1); }},
      {"read into a small buffer",
       [&] { return ReadMemHandleBytes(bytes.first(2), handle, 0, 3); }},
      {"write past end", [&] { return WriteMemHandleBytes(bytes, handle, 7, 2); }},
      {"write from a small buffer",
       [&] { return WriteMemHandleBytes(bytes.first(1), handle, 0, 2); }},
      {"copy past source", [&] { return CopyMemHandleBytes(other, handle, 1, 0, 2); }},
      {"copy past destination", [&] { return CopyMemHandleBytes(handle, other, 0, 1, 2); }},
      {"shift up past end", [&] { return ShiftMemHandleUp(handle, 2, 4, 9); }},
      {"shift down past end", [&] { return ShiftMemHandleDown(handle, 6, 1, 4); }},
      {"shift from below zero", [&] { return ShiftMemHandleUp(handle, -1, 4, 6); }},
      {"set byte", [&] { return SetMemHandleByte(handle, 8, 0); }},
      {"set long", [&] { return SetMemHandleLong(handle, 2, 0); }},
      {"set long negative", [&] { return SetMemHandleLong(handle, -1, 0); }},
      {"set double", [&] { return SetMemHandleDouble(handle, 1, &value); }},
      {"splice past end", [&] { return SpliceMemHandle(handle, 6, 3, 3); }},
      {"range past end",
       [&] {
         MemHandle part{};
         return MemHandleFromRange(handle, 4, 5, &part);
       }},
      {"freed handle",
       [&] {
         MemHandle gone = HandleOf("z");
         FreeMemHandle(gone);
         // Joined with || so that success from any one of the three calls makes the case fail.
         return SetMemHandleByte(gone, 0, 1) || ResizeMemHandle(gone, 4) ||
                AppendLongToMemHandle(1, gone);
       }},
      {"no handle", [&] { return ReadMemHandleBytes(bytes, kNoMemHandle, 0, 0); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.run()) << c.name;
    EXPECT_EQ(TextOf(handle), "ABCDEFGH") << c.name;
    EXPECT_EQ(TextOf(other), "xy") << c.name;
  }
  EXPECT_EQ(GetMemHandleLong(handle, 2), 0);
  EXPECT_EQ(GetMemHandleByte(handle, 8), 0);
  EXPECT_EQ(MemHandleDataAt(handle, 9), nullptr);
  EXPECT_EQ(MemHandleDataAt(handle, -1), nullptr);
  // An offset equal to the size is allowed: it addresses the end of the block, where there is no
  // byte to read.
  EXPECT_NE(MemHandleDataAt(handle, 8), nullptr);
  EXPECT_EQ(MemHandleSize(kNoMemHandle), 0);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Handles, TypedElements) {
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocDoubleMemHandle(3, &handle));
  // The same 24 bytes count as 3 doubles, 6 longs or 12 words.
  EXPECT_EQ(MemHandleSize(handle), 24);
  EXPECT_EQ(MemHandleDoubleCount(handle), 3);
  EXPECT_EQ(MemHandleLongCount(handle), 6);
  EXPECT_EQ(MemHandleWordCount(handle), 12);
  const double value = -2.25;
  ASSERT_TRUE(SetMemHandleDouble(handle, 2, &value));
  double back = 0;
  // Element 2 starts at byte 2 * 8 = 16; reading it as raw bytes checks the placement without
  // relying on a typed getter.
  ASSERT_TRUE(ReadMemHandleBytes(std::span(reinterpret_cast<uint8_t*>(&back), 8), handle, 16, 8));
  EXPECT_EQ(back, -2.25);
  ASSERT_TRUE(SetMemHandleLong(handle, 0, -7));
  EXPECT_EQ(GetMemHandleLong(handle, 0), -7);
  ASSERT_TRUE(SetMemHandleByte(handle, 5, 0xFF));
  EXPECT_EQ(GetMemHandleByte(handle, 5), -1);  // sign-extended
  ASSERT_TRUE(AppendWordToMemHandle(0x1234, handle));
  EXPECT_EQ(ReadUnalignedWord(MemHandleDataAt(handle, 24)), 0x1234);
  ASSERT_TRUE(AppendLongToMemHandle(0x01020304, handle));
  // The word appended at 24 puts this long at 26, which is not a multiple of 4.
  EXPECT_EQ(ReadUnalignedLong(MemHandleDataAt(handle, 26)), 0x01020304u);  // unaligned
  EXPECT_EQ(MemHandleSize(handle), 30);
  EXPECT_EQ(MemHandleLongCount(handle), 7);  // remainders dropped
}

TEST_F(Handles, CountConversions) {
  EXPECT_EQ(BytesToWords(7), 3);
  EXPECT_EQ(BytesToLongs(7), 1);
  EXPECT_EQ(BytesToDoubles(17), 2);
  EXPECT_EQ(BytesToBytes(-3), -3);
  // Taken as unsigned, -2 is 0xFFFFFFFE, and half of that is 0x7FFFFFFF.
  EXPECT_EQ(BytesToWords(-2), 0x7FFFFFFF);  // unsigned division
  EXPECT_EQ(WordsToBytes(3), 6);
  EXPECT_EQ(LongsToBytes(-3), -12);
  EXPECT_EQ(DoublesToBytes(0x10000000), std::numeric_limits<int32_t>::max());
  // -0x10000000 * 8 is exactly the smallest int32_t and still fits; one more double below it
  // forces the saturation.
  EXPECT_EQ(DoublesToBytes(-0x10000001), std::numeric_limits<int32_t>::min());
}

TEST_F(Handles, SizesAndEmptyHandles) {
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocEmptyMemHandle(&handle));
  EXPECT_EQ(MemHandleSize(handle), 0);
  // Zero bytes at offset 0 lie inside a live empty block, so this succeeds, while the same read
  // through kNoMemHandle fails.
  EXPECT_TRUE(ReadMemHandleBytes({}, handle, 0, 0));
  EXPECT_TRUE(AppendLongToMemHandle(9, handle));
  EXPECT_EQ(MemHandleSize(handle), 4);
  EXPECT_TRUE(EmptyMemHandle(handle));
  EXPECT_EQ(MemHandleSize(handle), 0);
  EXPECT_TRUE(ResizeMemHandle(handle, 3));
  // The decision rests on the two sizes passed in, not on the block's own 3 bytes.
  EXPECT_TRUE(GrowMemHandle(handle, 10, 5));  // wanted <= current: nothing
  EXPECT_EQ(MemHandleSize(handle), 3);
  EXPECT_TRUE(GrowMemHandle(handle, 3, 6));
  EXPECT_EQ(MemHandleSize(handle), 6);
  ShrinkMemHandle(handle, 4, 5);  // current <= wanted: nothing
  EXPECT_EQ(MemHandleSize(handle), 6);
  ShrinkMemHandle(handle, 6, 2);
  EXPECT_EQ(MemHandleSize(handle), 2);
  // Takes the wanted size before the current one, the reverse of ShrinkMemHandle.
  ShrinkMemHandleTo(handle, 1, 2);
  EXPECT_EQ(MemHandleSize(handle), 1);
  EXPECT_TRUE(EnsureMemHandleSize(&handle, 1));
  EXPECT_EQ(MemHandleSize(handle), 1);
  EXPECT_TRUE(EnsureMemHandleSize(&handle, 12));
  EXPECT_EQ(MemHandleSize(handle), 12);
  MemHandle fresh = kNoMemHandle;
  // With no handle in the variable, a new one is made and stored there, which brings the live
  // count to 2.
  EXPECT_TRUE(EnsureMemHandleSize(&fresh, 5));
  EXPECT_EQ(MemHandleSize(fresh), 5);
  EXPECT_EQ(Live(), 2);
  FreeMemHandleVar(&fresh);
  EXPECT_EQ(fresh, kNoMemHandle);
  FreeMemHandleVar(&fresh);  // holds 0: nothing
  FreeMemHandleIfAny(kNoMemHandle);
  FreeMemHandle(handle);
  FreeMemHandle(handle);  // already freed: nothing
  EXPECT_EQ(Live(), 0);
}

TEST_F(Handles, WholeHandleCopiesAndAppends) {
  MemHandle source = HandleOf("hello");
  MemHandle copy = kNoMemHandle;
  ASSERT_TRUE(DuplicateMemHandle(source, &copy));
  EXPECT_EQ(TextOf(copy), "hello");
  EXPECT_NE(MemHandleBytes(copy).data(), MemHandleBytes(source).data());
  MemHandle target = HandleOf("a much longer text");
  // The target shrinks from 18 bytes to 5, so nothing of its old text may remain after the copy.
  ASSERT_TRUE(CopyMemHandleInto(source, target));
  EXPECT_EQ(TextOf(target), "hello");
  ASSERT_TRUE(AppendMemHandle(source, target));
  EXPECT_EQ(TextOf(target), "hellohello");
  // Source and destination are one handle: the 10 bytes to append must be fixed before the growth,
  // giving 20.
  ASSERT_TRUE(AppendMemHandle(target, target));
  EXPECT_EQ(TextOf(target), "hellohellohellohello");
  // Stores the last 5 of the target's 20 bytes as its whole new content, so the source lies in the
  // block being overwritten.
  ASSERT_TRUE(StoreBytesInMemHandle(MemHandleBytes(target).subspan(15, 5), &target));
  EXPECT_EQ(TextOf(target), "hello");
  ASSERT_TRUE(CopyMemHandleInto(target, target));
  EXPECT_EQ(TextOf(target), "hello");
  const uint8_t bang[] = {'!', '?'};
  ASSERT_TRUE(AppendBytesToMemHandle(std::span(bang).first(1), target));
  EXPECT_EQ(TextOf(target), "hello!");
}

TEST_F(Handles, CountedStringsInHandles) {
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(StoreCountedStringInMemHandle(Counted("Height"), &handle));
  // One length byte and 6 characters. StoreTextInMemHandle below leaves the length byte out.
  EXPECT_EQ(MemHandleSize(handle), 7);
  CountedString loaded = Counted("stale");
  ASSERT_TRUE(LoadCountedStringFromMemHandle(handle, &loaded));
  EXPECT_EQ(TextOf(loaded), "Height");
  ASSERT_TRUE(StoreTextInMemHandle(Counted("Weight"), &handle));
  EXPECT_EQ(TextOf(handle), "Weight");
  ASSERT_TRUE(AppendCountedStringToMemHandle(Counted("ab"), handle));
  // The appended string brings its length byte, 2. The literal is split because a and b are hex
  // digits and would otherwise be read as part of the \x escape.
  EXPECT_EQ(TextOf(handle), std::string("Weight\x02" "ab"));
  ASSERT_TRUE(CountedFromMemHandleRange(handle, 1, 4, &loaded));
  EXPECT_EQ(TextOf(loaded), "eigh");
  // The block has 6 + 3 = 9 bytes and the range would end at 10. Besides failing, the call must
  // empty the destination.
  EXPECT_FALSE(CountedFromMemHandleRange(handle, 7, 3, &loaded));
  EXPECT_EQ(TextOf(loaded), "");

  ASSERT_TRUE(LoadCountedStringFromMemHandle(kNoMemHandle, &loaded));
  EXPECT_EQ(TextOf(loaded), "");
  loaded = Counted("kept");
  // Differs from the load above, which succeeds without a handle and empties the destination: here
  // the answer is false and the old text stays.
  EXPECT_FALSE(CountedFromMemHandleIfAny(kNoMemHandle, &loaded));
  EXPECT_EQ(TextOf(loaded), "kept");

  MemHandle empty = kNoMemHandle;
  ASSERT_TRUE(AllocEmptyMemHandle(&empty));
  EXPECT_TRUE(LoadCountedStringFromMemHandle(empty, &loaded));
  EXPECT_EQ(TextOf(loaded), "");
  EXPECT_FALSE(ErrorPending());
}

TEST_F(Handles, CountedStringsCutAt255AndDamagedLengthsFail) {
  MemHandle big = HandleOf(std::string(300, 'q') + "tail");
  CountedString string;
  ASSERT_TRUE(CountedFromMemHandleIfAny(big, &string));
  EXPECT_EQ(CountedLength(string), 255);
  EXPECT_EQ(TextOf(string), std::string(255, 'q'));
  // The range is valid, 40 + 260 = 300 of 304 bytes, but a one-byte length cannot exceed 255, so
  // the text is cut and the call still succeeds.
  ASSERT_TRUE(CountedFromMemHandleRange(big, 40, 260, &string));
  EXPECT_EQ(CountedLength(string), 255);
  // A length byte claiming more text than the handle holds.
  MemHandle damaged = HandleOf("\x09" "abc");
  string = Counted("stale");
  EXPECT_FALSE(LoadCountedStringFromMemHandle(damaged, &string));
  EXPECT_EQ(CountedLength(string), 0);
  // The boundary that must pass: 3 characters claimed and exactly 3 present.
  MemHandle exact = HandleOf("\x03" "abc");
  EXPECT_TRUE(LoadCountedStringFromMemHandle(exact, &string));
  EXPECT_EQ(TextOf(string), "abc");
}

TEST_F(Handles, CallWithHandleDataHandsEveryBlockOverAndRestoresTheArray) {
  std::vector<MemHandle> handles;
  for (char c = 'a'; c < 'a' + 16; ++c) handles.push_back(HandleOf(std::string(3, c)));
  handles.push_back(HandleOf("extra"));
  const std::vector<MemHandle> saved = handles;
  struct Seen {
    int calls = 0;
    std::string firstBytes;
  } seen;
  // The lambda captures nothing, so it converts to the plain function pointer the call expects;
  // its state therefore travels through the argument pointer.
  auto routine = [](void* argument, std::span<const std::span<uint8_t>> data) {
    auto* s = static_cast<Seen*>(argument);
    ++s->calls;
    for (std::span<uint8_t> block : data) {
      s->firstBytes.push_back(static_cast<char>(block[0]));
      // Written through the span into the handle's own block, which is why the fourth handle reads
      // d!d afterwards.
      block[1] = '!';
    }
    return data.size() == 16;
  };
  EXPECT_TRUE(CallWithHandleData(handles, 16, &seen, routine));
  EXPECT_EQ(seen.firstBytes, "abcdefghijklmnop");
  EXPECT_EQ(TextOf(handles[3]), "d!d");
  EXPECT_EQ(handles, saved);
  // The array does hold 17 handles, so the limit of 16 is what refuses this call. The next ones
  // fail on a count beyond the span, a negative count and a freed handle.
  EXPECT_FALSE(CallWithHandleData(handles, 17, &seen, routine));
  EXPECT_FALSE(CallWithHandleData(std::span(handles).first(2), 3, &seen, routine));
  EXPECT_FALSE(CallWithHandleData(handles, -1, &seen, routine));
  FreeMemHandle(handles[1]);
  EXPECT_FALSE(CallWithHandleData(handles, 2, &seen, routine));
  // Still 1 after the four refusals: the routine was not entered for any of them.
  EXPECT_EQ(seen.calls, 1);
}

TEST_F(Handles, PlainBlocks) {
  PlainBlock block;
  ASSERT_TRUE(AllocPointer(64, &block));
  ASSERT_NE(block, nullptr);
  block[63] = 1;
  FreePointer(&block);
  EXPECT_EQ(block, nullptr);
  DoNothing(kNoMemHandle);
}

}  // namespace
}  // namespace korvel
