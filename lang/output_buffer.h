#pragma once
// The output buffer: one growable byte stream in a block, into which the formula printer,
// the report builder and the property-stream writers write a stream whose length is known
// only at its end. A writer runs inside CollectOutputIntoBlock, appends and patches bytes,
// and the finished stream comes back as a block trimmed to the written length. Collections
// nest: an inner one sets the outer buffer aside while it runs.
//
// Multi-byte values go least significant byte first. Reserved bytes that nothing writes (a
// pad, or the space of a failed write) are zeros. Outside a collection there is no block, so
// an append fails with 712 and writes nowhere; a negative count or a length past the 32-bit
// range fails with 710 and changes nothing.

#include <cstdint>
#include <span>
#include <type_traits>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "store/block_store.h"

namespace korvel {

struct OutputBuffer {
  int32_t capacity = 0;
  int32_t length = 0;
  BlockId block = kNoBlock;
};

const OutputBuffer& GetOutputBuffer();
void ResetOutputBuffer();

// The writer's own result is not consulted: it reports failures through the error state.
using OutputWriter = bool (*)(void* argument);

// Runs the writer on a fresh buffer and hands back its block; an enclosing collection
// continues where it stood. False when the block cannot be made or trimmed (a block that
// cannot be trimmed is freed). A writer that failed still has its partial stream handed
// back; callers check the error state.
bool CollectOutputIntoBlock(void* argument, OutputWriter writer, BlockId* out);
// The same with any callable writer.
template <typename Writer>
bool CollectOutputIntoBlock(Writer&& writer, BlockId* out) {
  using Callable = std::remove_reference_t<Writer>;
  return CollectOutputIntoBlock(
      static_cast<void*>(&writer),
      [](void* argument) -> bool {
        (*static_cast<Callable*>(argument))();
        return true;
      },
      out);
}

// Reserves n bytes at the end, handing back the offset of the first; they read as zeros
// until written. The block grows to the new length plus 512 bytes whenever the new length
// reaches its size.
bool ReserveOutputSpace(int32_t n, int32_t* offset);
// Copies the first count bytes into the written part of the stream at the offset; a range
// outside it, or a count the bytes do not hold, fails with 712.
bool WriteOutputAt(std::span<const uint8_t> bytes, int32_t offset, int32_t count);
bool AppendOutputBytes(std::span<const uint8_t> bytes, int32_t count);
bool AppendOutputByte(int32_t value);
bool AppendOutputWord(int32_t value);
bool AppendOutputLong(int32_t value);
// The characters without the length byte.
bool AppendOutputText(const CountedString& text);
bool AppendOutputReturn();
bool AppendBlockBytesToOutput(BlockId block, int32_t offset, int32_t count);
bool AppendWholeBlockToOutput(BlockId block);
bool AppendHandleToOutput(MemHandle handle);
// One zero byte when the length is odd, so the next field starts at an even offset.
bool PadOutputToEven();
int32_t OutputLength();
int32_t OutputLengthSince(int32_t start);

}  // namespace korvel
