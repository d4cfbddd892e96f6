#pragma once
// The writer's growable buffers: characters and length bytes (element size 1) or doubles
// (element size 8). Every allocation failure answers false and keeps what was there.

#include <cstdint>
#include <memory>

namespace tolvex {

struct GrowableBuffer {
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t elementSize = 1;
  std::unique_ptr<uint8_t[]> storage;
};

// Reallocates to the capacity, keeping the first min(count, capacity) elements; with
// setCount the count becomes the capacity.
bool ResizeGrowableBuffer(GrowableBuffer* buffer, int32_t capacity, bool setCount);
// Appends n elements, growing by at least 1024 elements whenever they would reach the
// capacity.
bool AppendToGrowableBuffer(GrowableBuffer* buffer, const void* bytes, int32_t n);
void ClearGrowableBuffer(GrowableBuffer* buffer);

// The most bytes one buffer may hold: a guard against a host that answers without end,
// and how tests run the add-in out of memory.
inline constexpr int64_t kDefaultGrowableBufferLimit = int64_t{1} << 30;
void SetGrowableBufferLimit(int64_t bytes);
void ResetGrowableBufferLimit();

}  // namespace tolvex
