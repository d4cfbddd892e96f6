#pragma once
// The stream of a send: the top folder "Data", a group folder named after the workbook, its
// relation and one variable for each column of the send's table.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "addin/failure_codes.h"

namespace tolvex {

// Writes the whole stream from the output's position. In merge mode the output stands
// where an existing stream's last three bytes begin: the group becomes one more member of
// that stream's top folder and the three bytes are written again.
FailureCode WriteSendStream(std::FILE* output, bool merge, int32_t relationId);

// The object's name, a Windows-1252 text written in Mac Roman.
void WriteNameProperty(std::string_view name);

}  // namespace tolvex
