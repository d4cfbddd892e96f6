/*
 * Gives fuzz targets their start-up, their scratch files and the checks around each input.
 * StartFuzzTarget prepares the process once, then RunFuzzInput wraps each check in a FuzzInput,
 * which counts handles and open files before and after. Any broken promise ends the process
 * through BrokenPromise, so code after a failed check never runs.
 */
#include "testing/fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "store/block_store.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

std::string preferencesFolder;

void RemovePreferencesFolder() {
  // The error_code overload keeps a failed removal from throwing while the process exits.
  std::error_code ignored;
  if (!preferencesFolder.empty()) std::filesystem::remove_all(preferencesFolder, ignored);
}

}  // namespace

void StartUpForFuzzing() {
  static bool started = false;
  if (started) return;
  started = true;
  // Files in memory: the readers' files and the preferences file, whose replacement syncs
  // it to disk, would otherwise spend each input's time waiting for the disk.
  if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK | X_OK) == 0) {
    // Set before the folders below are made, and only when the caller has not chosen a TMPDIR.
    setenv("TMPDIR", "/dev/shm", 1);
  }
  preferencesFolder = MakeTestPreferencesFolder();
  if (preferencesFolder.empty()) BrokenPromise("a preferences folder can be made");
  std::atexit(RemovePreferencesFolder);
  ResetAllModulesForTest();
  FuzzFolder();
}

int StartFuzzTarget(FuzzStore store, void (*setUp)()) {
  StartUpForFuzzing();
  // The scratch file comes first, and the block store is not tried when that fails.
  if (store == FuzzStore::Blocks && (!CreateScratchFile() || !NewEmptyBlockStore())) {
    BrokenPromise("a new document's block store can be made");
  }
  if (setUp != nullptr) setUp();
  return 0;
}

int RunFuzzInput(std::span<const uint8_t> input, size_t least,
                 void (*check)(std::span<const uint8_t>)) {
  if (input.size() < least) return 0;
  FuzzInput guard;
  check(input);
  return 0;
}

void BrokenPromise(const char* what) {
  std::fprintf(stderr, "\n*** broken promise: %s\n", what);
  std::abort();
}

const std::string& FuzzFolder() {
  // Made on first use and removed with everything in it at exit.
  static const ScratchFolderForTest folder;
  return folder.Path();
}

std::string WriteFuzzFile(const std::string& name, std::span<const uint8_t> bytes) {
  std::string path = FuzzFolder() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) BrokenPromise("the scratch folder takes the input's file");
  // Empty input skips fwrite, as its data pointer may be null. Closing can fail too, since
  // buffered bytes may only be written then; fclose stands first in the test below so that the
  // file is closed even after a short write.
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) BrokenPromise("the input's file is written whole");
  return path;
}

// The count includes the entries "." and ".." and the descriptor opendir itself holds, so three
// open files give 6. That surplus is the same each time and cancels out when two counts are
// compared.
int32_t OpenFileCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return 0;
  int32_t count = 0;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count;
}

FuzzInput::FuzzInput() : handles_(LiveMemHandleCount()), files_(OpenFileCount()) {
  ClearError();
  ClearAllocationFailures();
  os::Headless().ClearMessageBoxLog();
}

FuzzInput::~FuzzInput() {
  Promise(LiveMemHandleCount() == handles_, "no handle outlives the input");
  Promise(OpenFileCount() == files_, "no file stays open after the input");
  ClearError();
}

}  // namespace korvel
