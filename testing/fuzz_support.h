#pragma once
// What every fuzz target shares: start-up once per process, a scratch folder for the files
// an input becomes, and the checks that hold after every input whatever the reader: no
// handle and no open file outlive it, and a broken promise stops the run with its reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvel {

// The state every test starts from: a preferences folder of the process's own (removed at
// exit), a fresh headless backend, every module reset. Runs once; later calls do nothing.
void StartUpForFuzzing();

enum class FuzzStore : uint8_t { None, Blocks };
// A target's start-up: StartUpForFuzzing, with Blocks a new document's scratch file and
// empty block store, then the target's own set-up when it has one.
int StartFuzzTarget(FuzzStore store, void (*setUp)());
// Runs the check on the input inside a FuzzInput; shorter inputs than the least are skipped.
int RunFuzzInput(std::span<const uint8_t> input, size_t least,
                 void (*check)(std::span<const uint8_t>));

// The two entry points libFuzzer calls, for a target whose korvel::CheckInput checks each
// input of at least `least` bytes.
#define KORVEL_FUZZ_TARGET(store, setUp, least)                                      \
  extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {             \
    return korvel::StartFuzzTarget(korvel::FuzzStore::store, setUp);                 \
  }                                                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {          \
    return korvel::RunFuzzInput({data, size}, least, korvel::CheckInput);            \
  }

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
