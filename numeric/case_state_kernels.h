#pragma once
// Exclusion masks built from case-state words, coordinates and codes; the selection bit of
// `CaseStateWord` arrays that brushing and the selection commands edit; and the fixed-point
// rotation step of the rotating plot.
//
// The mask builders only ever store 1, so a mask accumulates exclusions from several tests.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr uint16_t kSelectedBit = 0x0100;

// Exclusion masks.
void ExcludeWhereStateBitsClear(uint8_t* mask, const uint16_t* words, uint16_t bits, int32_t n);
// Writes every byte: 1 where (words[i] AND bits) is non-zero, else 0.
void MaskFromStateBits(uint8_t* out, const uint16_t* words, uint16_t bits, int32_t n);
// For cases not yet excluded: outside left <= h < right, top <= v < bottom.
void ExcludeOutsideRect(const PixelRect* rect, const int16_t* hs, const int16_t* vs, uint8_t* mask,
                        int32_t n);
void ExcludeOutsideWordRange(int32_t lo, int32_t hi, const int16_t* words, int32_t n,
                             uint8_t* mask);
void ExcludeOutsideLongRange(int32_t lo, int32_t hi, const int32_t* longs, int32_t n,
                             uint8_t* mask);
void ExcludeWordsNotEqual(const int16_t* words, int32_t value, uint8_t* mask, int32_t n);
void ExcludeLongsNotEqual(int32_t value, const int32_t* longs, int32_t n, uint8_t* mask);
void ExcludeNegativeLongs(int32_t n, const int32_t* longs, uint8_t* mask);

// The selection bit; every other bit stays as it is.
void ClearSelectedBitInWords(uint16_t* words, int32_t n);
void SetSelectedBitInWords(uint16_t* words, int32_t n);
void ToggleSelectedBitInWords(uint16_t* words, int32_t n);
void SelectIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n);
void SetSelectionFromMask(const uint8_t* mask, uint16_t* words, int32_t n);
void DeselectIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n);
void ToggleIncludedCases(const uint8_t* mask, uint16_t* words, int32_t n);
void DeselectExcludedCases(const uint8_t* mask, uint16_t* words, int32_t n);
void MergeWordBits(int32_t n, uint16_t takeBits, uint16_t keepBits, const uint16_t* src,
                   uint16_t* dst);
// Changes only the words whose takeBits differ; returns the OR of the bits that changed.
uint16_t MergeWordBitsReportChanges(int32_t n, uint16_t takeBits, uint16_t keepBits,
                                    const uint16_t* src, uint16_t* dst);

// One rotation step of n 32-bit fixed-point pairs, by the angle whose sine is 1/8 (coarse
// non-zero) or 1/16.
void RotateFixedPointPairs(int32_t coarse, int32_t* xs, int32_t* ys, int32_t n);

}  // namespace korvel
