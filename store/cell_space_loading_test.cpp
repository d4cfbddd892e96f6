/*
 * Converts the same cell bytes by both routes, ConvertPlainCell in memory and ConvertOldCell
 * through bound streams, and expects equal output. ThroughStreams nests a writer run inside a
 * reader run, with StreamCell carrying the output handle in and the results out. The input version
 * and byte order are shared stream state, set before either route runs and reset after each test.
 */
#include "store/cell_space_loading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "foundation/byte_streams.h"
#include "foundation/handles.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using CellBytes = std::array<uint8_t, 16>;

struct StreamCell {
  const CellBytes* in;
  MemHandle output;
  bool ok = false;
  int64_t written = -1;
};

void WriteCell(StreamCell* cell) { cell->ok = ConvertOldCell(); }
// Runs while the input is bound and binds the output as well, since ConvertOldCell needs both
// streams at once.
void ReadCell(StreamCell* cell) {
  cell->written = RunWriterOnGrowingHandle(cell, WriteCell, cell->output);
}

// The cell converted field by field through the streams bound to its bytes, the rest of
// the output left zero as the table's conversion pads it.
bool ThroughStreams(const CellBytes& in, CellBytes* out) {
  MemHandle input = kNoMemHandle;
  MemHandle output = kNoMemHandle;
  if (!AllocMemHandle(16, &input) || !AllocMemHandle(16, &output)) return false;
  std::memcpy(MemHandleBytes(input).data(), in.data(), 16);
  std::memset(MemHandleBytes(output).data(), 0, 16);
  StreamCell cell{&in, output};
  RunReaderOnHandle(&cell, ReadCell, input);
  // The output handle can grow, so a size other than 16 counts as failure, as does a failed run
  // that leaves written at -1.
  const bool ok = cell.ok && cell.written >= 0 && cell.written <= 16 &&
                  MemHandleSize(output) == 16;
  if (ok) std::memcpy(out->data(), MemHandleBytes(output).data(), 16);
  FreeMemHandle(input);
  FreeMemHandle(output);
  return ok;
}

class CellSpaceLoading : public ObjectStoreTest {
 protected:
  void TearDown() override {
    ResetStreamState();
    ObjectStoreTest::TearDown();
  }
};

// Every kind the direct path takes, in both byte orders and on both sides of the gates of
// counts and cell kinds, gives the bytes the field-by-field path gives.
TEST_F(CellSpaceLoading, PlainCellsConvertAsTheStreamsConvertThem) {
  std::mt19937 random(25);
  int taken = 0;
  for (int16_t order : {kBigEndianInput, kLittleEndianInput}) {
    for (int32_t version : {20, 23, 24, 30, 34, 35, 46}) {
      SetStreamByteOrder(order);
      SetStreamInputVersion(version);
      for (uint16_t kind = 0; kind < 128; ++kind) {
        for (int sample = 0; sample < 4; ++sample) {
          CellBytes in{};
          for (uint8_t& byte : in) byte = static_cast<uint8_t>(random());
          // Puts the kind over the random bytes in the file's order: kind 61 is 0, 61 big-endian
          // and 61, 0 little-endian.
          in[order == kBigEndianInput ? 0 : 1] = static_cast<uint8_t>(kind >> 8);
          in[order == kBigEndianInput ? 1 : 0] = static_cast<uint8_t>(kind);
          CellBytes direct{};
          if (!ConvertPlainCell(in, direct)) continue;
          ++taken;
          CellBytes streamed{};
          ASSERT_TRUE(ThroughStreams(in, &streamed)) << kind;
          EXPECT_EQ(direct, streamed) << "kind " << kind << " version " << version
                                      << " order " << order;
        }
      }
    }
  }
  // Refused kinds are skipped above, so without this the test would pass with nothing compared.
  EXPECT_GT(taken, 0);
}

TEST_F(CellSpaceLoading, CellsOfBlocksRealsAndVectorsAreLeftToTheStreams) {
  SetStreamInputVersion(46);
  SetStreamByteOrder(kBigEndianInput);
  for (int kind : {11, 16, 19, 29, 34, 51, 63}) {
    CellBytes in{};
    in[1] = static_cast<uint8_t>(kind);
    CellBytes out{};
    out.fill(0xAA);
    EXPECT_FALSE(ConvertPlainCell(in, out)) << kind;
    EXPECT_EQ(out[0], 0xAA) << kind;
  }
  // Each field is reversed on its own: 0, 61 gives 61, 0 and the long 0, 0, 0, 7 gives 7, 0, 0, 0.
  // The trailing 9, 9 is not carried over and comes out as zeros.
  CellBytes window{0, 61, 0, 1, 0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0, 25, 9, 9};
  CellBytes out{};
  ASSERT_TRUE(ConvertPlainCell(window, out));
  EXPECT_EQ(out, (CellBytes{61, 0, 1, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 25, 0, 0, 0}));
}

}  // namespace
}  // namespace korvel
