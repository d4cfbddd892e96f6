#pragma once
// How one pixel is stored at each depth code, for the kernels that write pixels: each
// depth's Put writes the pixel at a pixel offset from the base, and ByDepth calls a routine
// with the variant of a depth code.

#include <cstdint>
#include <type_traits>

#include "platform/raster_target.h"

namespace korvel {

template <int Depth>
struct PixelStore;

template <>
struct PixelStore<0> {
  static constexpr int kPerByte = 8;
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    uint8_t& byte = base[offset >> 3];
    const auto mask = static_cast<uint8_t>(0x80 >> (offset & 7));
    byte = pixel != 0 ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
  }
  static uint8_t FillByte(uint32_t pixel) { return pixel != 0 ? 0xFF : 0x00; }
};

template <>
struct PixelStore<1> {
  static constexpr int kPerByte = 4;
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    uint8_t& byte = base[offset >> 2];
    const int shift = static_cast<int>(2 * (3 - (offset & 3)));
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | (pixel << shift));
  }
  static uint8_t FillByte(uint32_t pixel) { return static_cast<uint8_t>(pixel * 0x55); }
};

template <>
struct PixelStore<2> {
  static constexpr int kPerByte = 2;
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    uint8_t& byte = base[offset >> 1];
    byte = (offset & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | (pixel << 4))
                             : static_cast<uint8_t>((byte & 0xF0) | pixel);
  }
  static uint8_t FillByte(uint32_t pixel) { return static_cast<uint8_t>(pixel * 0x11); }
};

template <>
struct PixelStore<3> {
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    base[offset] = static_cast<uint8_t>(pixel);
  }
};

template <>
struct PixelStore<4> {
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    uint8_t* p = base + 2 * offset;
    p[0] = static_cast<uint8_t>(pixel);
    p[1] = static_cast<uint8_t>(pixel >> 8);
  }
};

template <>
struct PixelStore<5> {
  static void Put(uint8_t* base, PixelOffset offset, uint32_t pixel) {
    uint8_t* p = base + 4 * offset;
    p[0] = static_cast<uint8_t>(pixel);
    p[1] = static_cast<uint8_t>(pixel >> 8);
    p[2] = static_cast<uint8_t>(pixel >> 16);
    p[3] = static_cast<uint8_t>(pixel >> 24);
  }
};

// Calls the variant of the depth code; nothing for a code outside 0-5.
template <typename Call>
void ByDepth(int32_t depthCode, Call call) {
  switch (depthCode) {
    case 0: call(std::integral_constant<int, 0>{}); break;
    case 1: call(std::integral_constant<int, 1>{}); break;
    case 2: call(std::integral_constant<int, 2>{}); break;
    case 3: call(std::integral_constant<int, 3>{}); break;
    case 4: call(std::integral_constant<int, 4>{}); break;
    case 5: call(std::integral_constant<int, 5>{}); break;
    default: break;
  }
}

}  // namespace korvel
