#pragma once
// Writing the send's interchange file: a temporary file of a name no other send takes, or the
// named file, which is only ever replaced whole and only when it is an interchange file; a
// merge into a named file; and the clean-up of the temporary files this add-in wrote.

#include <string>

#include "addin/failure_codes.h"

namespace tolvex {

inline constexpr char kTemporaryPrefix[] = "XKV";
inline constexpr char kInterchangeExtension[] = ".VSK";

// Writes the columns of the send state: into a new temporary file when the output name is
// empty (which the name then holds), else into the named file, merged when the state says
// so. A failure leaves every existing file as it was.
FailureCode WriteInterchangeFile();

// The given name as written: ".VSK" appended when its last component does not end in ".vsk",
// made absolute; kInvalidName for a name no file can have.
FailureCode NameGivenFile(std::string* name);

// Deletes the temporary files written since the add-in was loaded, each only while the name
// still holds the same file.
void DeleteTemporaryFiles();
void ResetTemporaryFiles();

}  // namespace tolvex
