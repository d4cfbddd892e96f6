#pragma once
// The built-in bitmap font as the font of the menus a backend draws itself: texts cross as
// UTF-8 and are drawn in Mac Roman, plain (never bold).

#include "os/menu.h"

namespace korvel {

os::MenuFont BuiltInMenuFont();

}  // namespace korvel
