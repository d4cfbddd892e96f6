/*
 * Turns the two included entry lists into constant arrays and hands them out as spans whose last
 * element is kStringListEnd, so readers must stop at a negative list number.
 */
#include "foundation/string_list_catalogue.h"

namespace korvel {

namespace {

constexpr StringListSource kStringLists0To36[] = {
#include "foundation/string_lists_0_36.inc"
    kStringListEnd,
};

constexpr StringListSource kStringLists37To90[] = {
#include "foundation/string_lists_37_90.inc"
    kStringListEnd,
};

}  // namespace

std::span<const StringListSource> StringListTable0To36() { return kStringLists0To36; }
std::span<const StringListSource> StringListTable37To90() { return kStringLists37To90; }

}  // namespace korvel
