// Pictures of the Library folder by name, as formulas and data files name them. Byte 0 is
// the name's length, the name (Mac Roman) follows, and the rest of the input becomes the
// Library's "Picture.bmp". The Library also holds "Mono.bmp", a folder "Sub" with
// "Mono.bmp", a link "Inside.bmp" to "Mono.bmp", and links that lead out of it:
// "Outside.bmp" to a bitmap beside the program folder and "Away" to a folder elsewhere.
//
// A name with a ".." component, an absolute one, or one holding a NUL is refused with
// listed error 7, and so is one whose file lies outside the Library once links are
// resolved; a name that is read is the bitmap that ReadBitmapFile reads from its file
// inside the Library. Nothing is left allocated or open.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "foundation/library_picture.h"
#include "foundation/text_encoding.h"
#include "os/headless/headless.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

constexpr uint16_t kLibraryNameRefused = 7;

std::string library;      // ends with '/'
std::string realLibrary;  // links resolved, ending with '/'

// A 9 x 2 one-bit bitmap with its two colours.
std::vector<uint8_t> MonoBitmap() {
  std::vector<uint8_t> bytes = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                                40, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
  bytes.resize(54, 0);
  const std::vector<uint8_t> tableAndRows = {0, 0, 0, 0, 255, 255, 255, 0,
                                             0xAA, 0x80, 0, 0, 0x55, 0, 0, 0};
  bytes.insert(bytes.end(), tableAndRows.begin(), tableAndRows.end());
  return bytes;
}

std::optional<std::string> Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

void MakeLibrary() {
  const std::string program = FuzzFolder() + "program/";
  library = program + "Library/";
  std::filesystem::create_directories(library + "Sub");
  std::filesystem::create_directories(FuzzFolder() + "away");
  const std::vector<uint8_t> mono = MonoBitmap();
  WriteFuzzFile("program/Library/Mono.bmp", mono);
  WriteFuzzFile("program/Library/Sub/Mono.bmp", mono);
  WriteFuzzFile("away/Far.bmp", mono);
  WriteFuzzFile("Secret.bmp", mono);
  std::error_code ignored;
  std::filesystem::create_symlink("Mono.bmp", library + "Inside.bmp", ignored);
  std::filesystem::create_symlink("../../Secret.bmp", library + "Outside.bmp", ignored);
  std::filesystem::create_symlink(FuzzFolder() + "away", library + "Away", ignored);
  os::Headless().SetProgramFolder(program);
  realLibrary = Resolved(library).value_or(library) + "/";
}

bool NameIsRefused(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || name.starts_with('/')) return true;
  for (size_t start = 0;;) {
    const size_t end = name.find('/', start);
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

void CheckInput(std::span<const uint8_t> input) {
  const size_t length = std::min<size_t>(input[0], input.size() - 1);
  CountedString name;
  CountedFromBytes(input.subspan(1, length), &name);
  WriteFuzzFile("program/Library/Picture.bmp", input.subspan(1 + length));

  const std::string text = CountedToUtf8(name);
  const std::optional<std::string> file = Resolved(library + text + ".bmp");
  const bool escapes = file && !file->starts_with(realLibrary);
  const int32_t handles = LiveMemHandleCount();
  LibraryBitmap bitmap;
  const bool read = ReadLibraryBitmap(name, &bitmap);
  if (NameIsRefused(text) || escapes) {
    Promise(!read && ErrorPending() && GetErrorState().errorCode == kListedError &&
                GetErrorState().listedErrorNumber == kLibraryNameRefused,
            "a name that leads out of the Library is refused with listed error 7");
  }
  if (!read) {
    Promise(ErrorPending(), "a picture that cannot be read posts an error");
    Promise(bitmap.headerAndTable == kNoMemHandle && bitmap.bits == kNoMemHandle &&
                LiveMemHandleCount() == handles,
            "a picture that cannot be read allocates nothing");
    return;
  }
  Promise(file.has_value(), "a picture read is a file of the Library");
  ClearError();
  LibraryBitmap direct;
  Promise(ReadBitmapFile(*file, &direct), "the file of a picture read by name reads alike");
  Promise(bitmap.width == direct.width && bitmap.height == direct.height &&
              bitmap.bitCount == direct.bitCount && bitmap.rowBytes == direct.rowBytes,
          "a picture read by name is the bitmap of its file");
  FreeLibraryBitmap(&direct);
  FreeLibraryBitmap(&bitmap);
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, korvel::MakeLibrary, 1)
