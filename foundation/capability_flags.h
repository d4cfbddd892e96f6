#pragma once
// The platform capability flags, numbers 0 to 9. Start-up clears them and nothing sets one,
// so every answer is false; the dialogs and the palette set-up that read them take their
// false branch.

namespace korvel {

inline constexpr int kCapabilityFlagCount = 10;

// Flags 1 to 9 to false (flag 0 is never set); always true.
bool ClearCapabilityFlags();
// False for a number outside 0-9.
bool CapabilityFlag(int flag);

}  // namespace korvel
