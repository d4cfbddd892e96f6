/*
 * Runs the stream writer on an anonymous temporary file and reads the whole file back, with a
 * plain file reader beside it.
 */
#include "addin/testing/send_capture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "addin/send_stream.h"

namespace tolvex::test_host {

CapturedSend CaptureSend(bool merge, int32_t relationId, const std::vector<uint8_t>& existing) {
  CapturedSend captured;
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    captured.failure = kWriteFault;
    return captured;
  }
  if (!existing.empty()) std::fwrite(existing.data(), 1, existing.size(), file);
  // The writer thus overwrites the last 3 of the existing bytes.
  if (merge) std::fseek(file, -3, SEEK_END);
  captured.failure = WriteSendStream(file, merge, relationId);
  std::fflush(file);
  // Measured from the end, wherever the writer left the position.
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::rewind(file);
  captured.bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
  // A short read gives no bytes at all rather than a zero-filled tail.
  if (std::fread(captured.bytes.data(), 1, captured.bytes.size(), file) != captured.bytes.size()) {
    captured.bytes.clear();
  }
  std::fclose(file);
  return captured;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tolvex::test_host
