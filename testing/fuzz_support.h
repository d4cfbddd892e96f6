#pragma once
// What every fuzz target shares: start-up once per process, a scratch folder for the files
// an input becomes, and the checks that hold after every input whatever the reader: no
// handle and no open file outlive it, and a broken promise stops the run with its reason.

#include <cstdint>
#include <span>
#include <string>

namespace korvel {

// The state every test starts from: a preferences folder of the process's own (removed at
// exit), a fresh headless backend, every module reset. Runs once; later calls do nothing.
void StartUpForFuzzing();

// Says on stderr which promise the input broke and aborts, so that libFuzzer keeps it.
[[noreturn]] void BrokenPromise(const char* what);
inline void Promise(bool kept, const char* what) {
  if (!kept) BrokenPromise(what);
}

// The process's scratch folder, ending with '/'; the name's file there, holding the bytes.
const std::string& FuzzFolder();
std::string WriteFuzzFile(const std::string& name, std::span<const uint8_t> bytes);

// Open file descriptors of the process.
int32_t OpenFileCount();

// One input's run: the error state and the message-box log start empty; when the guard goes,
// the handles and open files are what they were when it came, and the error is cleared.
class FuzzInput {
 public:
  FuzzInput();
  ~FuzzInput();
  FuzzInput(const FuzzInput&) = delete;
  FuzzInput& operator=(const FuzzInput&) = delete;

 private:
  int32_t handles_ = 0;
  int32_t files_ = 0;
};

}  // namespace korvel
