#pragma once
// The rows of the menu commands' table, which name the commands of every layer; start-up
// hands them to the menu decoder (HandCommandTable, platform/command_table.h).

#include <span>

#include "platform/command_table.h"

namespace korvel {

std::span<const CommandRow> CommandTableRows();

}  // namespace korvel
