// The text vectors of a datafile, converted from the older single-block format when they
// are in it and only checked when they are not. Byte 0: bit 0 appends a sound 48-byte
// trailer to the characters, so that most inputs take the old format's path; byte 1: the
// item count; then up to count 32-bit little-endian end offsets (fewer when the input ends
// first, which gives an end-offset block of the wrong size); the rest are the characters.
//
// An old vector converts when its end offsets rise strictly from 0 inside the characters
// and each item's length byte tells its size: the items are then the texts after the
// length bytes, and the character block holds just them. Any other vector fails with 712
// and keeps both blocks as they were; a current one passes exactly when its end offsets
// never fall and stay inside its characters.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/old_text_vectors.h"
#include "store/text_vectors.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

void AppendLittleEndian(std::vector<uint8_t>* bytes, uint32_t word) {
  for (int k = 0; k < 4; ++k) bytes->push_back(static_cast<uint8_t>(word >> (8 * k)));
}

std::vector<uint8_t> BlockBytes(BlockId id) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(id)));
  Promise(ReadBlockBytes(bytes, id, 0, BlockSize(id)), "the vector's blocks read back");
  return bytes;
}

BlockId NewBlockOf(const std::vector<uint8_t>& bytes) {
  BlockId id = kNoBlock;
  Promise(NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &id), "a block can be made");
  return id;
}

// The items of an old vector, or false when its offsets or length bytes are unsound.
bool OldItems(const std::vector<uint8_t>& characters, const std::vector<int32_t>& ends,
              int32_t count, size_t offsetBytes, std::vector<uint8_t>* text,
              std::vector<int32_t>* newEnds) {
  if (offsetBytes != 4 * static_cast<size_t>(count)) return false;
  int64_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t end = ends[static_cast<size_t>(i)];
    if (end <= previous || end > static_cast<int64_t>(characters.size())) return false;
    if (characters[static_cast<size_t>(previous)] != end - previous - 1) return false;
    text->insert(text->end(), characters.begin() + previous + 1, characters.begin() + end);
    newEnds->push_back(static_cast<int32_t>(text->size()));
    previous = end;
  }
  return true;
}

bool SoundCurrentVector(const std::vector<uint8_t>& characters, const std::vector<int32_t>& ends,
                        int32_t count) {
  if (static_cast<size_t>(count) > ends.size()) return false;
  int32_t previous = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (ends[static_cast<size_t>(i)] < previous) return false;
    previous = ends[static_cast<size_t>(i)];
  }
  return previous <= static_cast<int64_t>(characters.size());
}

void CheckInput(std::span<const uint8_t> input) {
  const bool trailer = (input[0] & 1) != 0;
  const int32_t count = input[1];
  std::span<const uint8_t> rest = input.subspan(2);
  const size_t offsetBytes = std::min<size_t>(4 * static_cast<size_t>(count), rest.size() / 4 * 4);
  const std::vector<uint8_t> offsets(rest.begin(), rest.begin() + static_cast<ptrdiff_t>(offsetBytes));
  std::vector<uint8_t> characters(rest.begin() + static_cast<ptrdiff_t>(offsetBytes), rest.end());
  if (trailer) {
    const auto size = static_cast<uint32_t>(characters.size()) + kOldTextTrailerBytes;
    for (uint32_t word : {7u, kOldTextSignature, 9u, 0u, size - 48, 1u, 2u, 3u, 0u, 48u, 0u, size}) {
      AppendLittleEndian(&characters, word);
    }
  }
  std::vector<int32_t> ends(offsetBytes / 4);
  if (offsetBytes > 0) std::memcpy(ends.data(), offsets.data(), offsetBytes);

  const bool old = IsOldTextBlock(characters);
  std::vector<uint8_t> text;
  std::vector<int32_t> newEnds;
  const bool sound = old ? OldItems(characters, ends, count, offsetBytes, &text, &newEnds)
                         : SoundCurrentVector(characters, ends, count);

  TextVector vector{NewBlockOf(characters), NewBlockOf(offsets), count};
  const TextVector before = vector;
  const bool converted = ConvertOldTextVector(&vector);
  Promise(vector.characters == before.characters && vector.endOffsets == before.endOffsets &&
              vector.count == count,
          "the vector keeps its blocks and count");
  Promise(converted == sound, old ? "an old vector converts exactly when it is sound"
                                  : "a current vector passes exactly when it is sound");
  Promise(converted != ErrorPending(), "a refused vector posts an error, one that passes none");
  if (!converted) {
    Promise(GetErrorState().errorCode == kInternalInconsistency, "a refused vector posts 712");
  }
  if (converted && old) {
    std::vector<uint8_t> newOffsets(4 * newEnds.size());
    if (!newEnds.empty()) std::memcpy(newOffsets.data(), newEnds.data(), newOffsets.size());
    Promise(BlockBytes(vector.characters) == text && BlockBytes(vector.endOffsets) == newOffsets,
            "the converted items are the texts after their length bytes, and nothing more");
  } else {
    Promise(BlockBytes(vector.characters) == characters && BlockBytes(vector.endOffsets) == offsets,
            "a vector that is not converted keeps its bytes");
  }
  FreeTextVector(vector);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(Blocks, nullptr, 2)
