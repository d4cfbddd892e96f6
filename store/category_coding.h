#pragma once
// The coding of a text vector into categories: each distinct text that is neither empty nor
// missing (beginning with the bullet, Mac Roman 165) is a category, numbered from 0 in
// ascending natural text order; empty and missing items get -1.

#include <cstdint>

#include "store/text_vectors.h"

namespace korvel {

// codes: a new block of one 32-bit code per item; labels: a new text vector of the k
// category texts in code order, each as it first appears. On failure nothing is handed out.
bool CategoryCoding(const TextVector& vector, int32_t* categoryCount, BlockId* codes,
                    TextVector* labels);

}  // namespace korvel
