#pragma once
// The add-in's one setting, whether the first row of every column holds its name: the line
// "FirstRowIsHeader=<n>" in $XDG_CONFIG_HOME/tolvex/settings (~/.config when that is unset or
// not absolute). Only a whole unsigned 32-bit decimal number counts, non-zero meaning true;
// anything else leaves the preference as it is. The file is written whole under another name
// and renamed into place.

#include <string>
#include <string_view>

namespace tolvex {

inline constexpr char kFirstRowSetting[] = "FirstRowIsHeader";

// Empty when neither the variable nor the home folder gives one.
std::string SettingsFilePath();

// The value of the setting's first line, when it is a whole number.
bool ParseFirstRowSetting(std::string_view text, bool* names);

void LoadFirstRowPreference();
void SaveFirstRowPreference();

}  // namespace tolvex
