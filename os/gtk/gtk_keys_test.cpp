// The character a key down carries for the shortcuts, from the key's symbols in the layouts
// of the keyboard: letters and digits by the key, whatever the layout or the shift level.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <vector>

#include "os/gtk/gtk_keys.h"

namespace korvel::os {
namespace {

struct KeyNameCase {
  const char* name;
  std::vector<KeyLevel> levels;  // the key's symbols
  int group;                     // typed with this group
  unsigned keyval;               // and this symbol
  char32_t expected;
};

// The keys as the layouts of Debian's keyboard data lay them out: us, fr (AZERTY), and ru
// beside us as a second group.
const KeyNameCase kKeyNames[] = {
    {"UsLetter", {{0, 0, GDK_KEY_s}, {0, 1, GDK_KEY_S}}, 0, GDK_KEY_s, U's'},
    {"UsShiftedLetter", {{0, 0, GDK_KEY_g}, {0, 1, GDK_KEY_G}}, 0, GDK_KEY_G, U'G'},
    {"UsShiftedDigit", {{0, 0, GDK_KEY_1}, {0, 1, GDK_KEY_exclam}}, 0, GDK_KEY_exclam, U'1'},
    {"UsMinus", {{0, 0, GDK_KEY_minus}, {0, 1, GDK_KEY_underscore}}, 0, GDK_KEY_minus, U'-'},
    {"UsEquals", {{0, 0, GDK_KEY_equal}, {0, 1, GDK_KEY_plus}}, 0, GDK_KEY_equal, U'='},
    {"UsBracket", {{0, 0, GDK_KEY_bracketleft}, {0, 1, GDK_KEY_braceleft}}, 0,
     GDK_KEY_bracketleft, U'['},
    {"AzertyDigitRowUnshifted",
     {{0, 0, GDK_KEY_ampersand}, {0, 1, GDK_KEY_1}}, 0, GDK_KEY_ampersand, U'1'},
    {"AzertyDigitRowShifted", {{0, 0, GDK_KEY_eacute}, {0, 1, GDK_KEY_2}}, 0, GDK_KEY_2, U'2'},
    {"AzertyLetter", {{0, 0, GDK_KEY_q}, {0, 1, GDK_KEY_Q}}, 0, GDK_KEY_q, U'q'},
    {"CyrillicLetterNamedByTheLatinGroup",
     {{0, 0, GDK_KEY_s}, {0, 1, GDK_KEY_S}, {1, 0, GDK_KEY_Cyrillic_yeru},
      {1, 1, GDK_KEY_Cyrillic_YERU}},
     1, GDK_KEY_Cyrillic_yeru, U's'},
    {"CyrillicLetterWithoutALatinGroup",
     {{0, 0, GDK_KEY_Cyrillic_yeru}, {0, 1, GDK_KEY_Cyrillic_YERU}}, 0, GDK_KEY_Cyrillic_yeru,
     0x044B},
    {"KeypadDigit", {{0, 0, GDK_KEY_KP_End}, {0, 1, GDK_KEY_KP_1}}, 0, GDK_KEY_KP_1, U'1'},
    {"KeypadWithoutNumLockIsNoDigit", {{0, 0, GDK_KEY_KP_End}, {0, 1, GDK_KEY_KP_1}}, 0,
     GDK_KEY_KP_End, 0},
    {"Tab", {{0, 0, GDK_KEY_Tab}, {0, 1, GDK_KEY_ISO_Left_Tab}}, 0, GDK_KEY_ISO_Left_Tab, 0},
    {"F4", {{0, 0, GDK_KEY_F4}}, 0, GDK_KEY_F4, 0},
    {"NoSymbolsKnown", {}, 0, GDK_KEY_exclam, U'!'},
};

void PrintTo(const KeyNameCase& c, std::ostream* out) { *out << c.name; }

class KeyNames : public testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, NameTheKey) {
  const KeyNameCase& c = GetParam();
  EXPECT_EQ(KeyNameOf(c.levels, c.group, c.keyval), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyNames, testing::ValuesIn(kKeyNames),
                         [](const testing::TestParamInfo<KeyNameCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace korvel::os
