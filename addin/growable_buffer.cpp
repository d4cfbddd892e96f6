/*
 * Keeps fixed-size elements in one heap block that is replaced, not extended, when it must grow.
 * Appending picks a larger capacity and hands it to the resize, which alone allocates and checks
 * the byte limit. That limit is one setting shared by all buffers.
 */
#include "addin/growable_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tolvex {

namespace {

constexpr int32_t kGrowthStep = 1024;

int64_t bufferLimit = kDefaultGrowableBufferLimit;

}  // namespace

void SetGrowableBufferLimit(int64_t bytes) { bufferLimit = bytes; }

void ResetGrowableBufferLimit() { bufferLimit = kDefaultGrowableBufferLimit; }

bool ResizeGrowableBuffer(GrowableBuffer* buffer, int32_t capacity, bool setCount) {
  if (capacity < 0 || buffer->elementSize <= 0) return false;
  // Multiplied in 64 bits, since a capacity that fits 32 bits may overflow them once scaled by the
  // element size.
  const int64_t bytes = int64_t{capacity} * buffer->elementSize;
  if (bytes > bufferLimit) return false;
  std::unique_ptr<uint8_t[]> storage;
  if (bytes > 0) {
    storage.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
    if (storage == nullptr) return false;
    const int32_t kept = std::min(buffer->count, capacity);
    if (kept > 0) {
      std::memcpy(storage.get(), buffer->storage.get(),
                  static_cast<size_t>(kept) * static_cast<size_t>(buffer->elementSize));
    }
  }
  // Reached only when the new block is ready, so a failed resize leaves storage, count and
  // capacity untouched.
  buffer->storage = std::move(storage);
  buffer->capacity = capacity;
  buffer->count = setCount ? capacity : std::min(buffer->count, capacity);
  return true;
}

bool AppendToGrowableBuffer(GrowableBuffer* buffer, const void* bytes, int32_t n) {
  if (n < 0) return false;
  const int64_t needed = int64_t{buffer->count} + n;
  // Equality grows too, so an append leaves at least one element free: 1000 held of 1024 plus 24
  // more moves to 2048.
  if (needed >= buffer->capacity) {
    // Growing by a fixed step would copy a large column over and over: double as well.
    int64_t capacity = buffer->capacity;
    while (capacity <= needed) capacity += std::max<int64_t>(kGrowthStep, capacity);
    if (capacity > INT32_MAX) return false;
    if (!ResizeGrowableBuffer(buffer, static_cast<int32_t>(capacity), false)) return false;
  }
  if (n > 0) {
    std::memcpy(buffer->storage.get() +
                    static_cast<size_t>(buffer->count) * static_cast<size_t>(buffer->elementSize),
                bytes, static_cast<size_t>(n) * static_cast<size_t>(buffer->elementSize));
  }
  buffer->count += n;
  return true;
}

void ClearGrowableBuffer(GrowableBuffer* buffer) {
  buffer->storage.reset();
  buffer->count = 0;
  buffer->capacity = 0;
}

}  // namespace tolvex
