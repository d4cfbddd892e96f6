#pragma once
// The locale's decimal and thousands separators, read once at start-up.

namespace korvel {

// Takes both separators from the user locale when it gives exactly one character for
// each; otherwise (or when the system lacks the locale) they become '.' and ','.
void ReadLocaleSeparators();

}  // namespace korvel
