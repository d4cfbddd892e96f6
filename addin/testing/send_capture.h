#pragma once
// Runs the stream writer over a temporary file and hands back what it wrote.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/failure_codes.h"

namespace tolvex::test_host {

struct CapturedSend {
  FailureCode failure = kNoFailure;
  std::vector<uint8_t> bytes;  // the whole file afterwards
};

// The send of the current column table. Merging, the file first holds existing and the
// writer starts 3 bytes before its end.
CapturedSend CaptureSend(bool merge = false, int32_t relationId = 1,
                         const std::vector<uint8_t>& existing = {});

std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace tolvex::test_host
