#pragma once
// The automation arguments as text and as integers. Strings narrow to Windows-1252 ('?'
// where it has no character); a date reads "YYYY-MM-DD", with " HH:MM:SS" when it has a
// time of day.

#include <cstdint>
#include <string>

#include "addin/automation.h"
#include "addin/failure_codes.h"

namespace tolvex {

// kArgumentNotString when the kind has no text.
FailureCode VariantToText(const Variant& variant, std::string* text);
// A file name: a string as UTF-8, whole (a lone surrogate becomes U+FFFD); any other kind
// by its text. kInvalidName past the path limit.
FailureCode VariantToPath(const Variant& variant, std::string* path);
// kArgumentNotNumber when the kind, or the number a text or date gives, is no 16-bit
// integer. Integers pass as they are and reals are truncated toward zero.
FailureCode VariantToInteger(const Variant& variant, int32_t* value);

// The date's text; false outside the years 100 to 9999.
bool FormatVariantDate(double date, std::string* text);

}  // namespace tolvex
