#pragma once
// The add-in's own check of a stream it wrote: every byte against the stream's syntax
// (numbers, object flags and depths, end bytes, property headers, blocks, lists), then the
// shape of a send: the top folder, its groups, their relations and variables.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolvex::test_host {

struct CheckedVariable {
  std::string name;  // Mac Roman, as written
  int32_t relationId = -1;
  bool numeric = true;
  bool single = false;  // one number, written without a count
  std::vector<uint64_t> numbers;  // bit patterns
  std::vector<std::string> texts;
};

struct CheckedGroup {
  std::string name;
  bool open = false;
  int32_t relationId = -1;
  std::string relationName;
  std::vector<CheckedVariable> variables;
};

struct CheckedStream {
  std::string topName;
  int32_t topRole = -1;
  std::vector<CheckedGroup> groups;
};

// False, with what is wrong and where, when the bytes are not a send stream.
bool CheckSendStream(std::span<const uint8_t> bytes, CheckedStream* stream, std::string* problem);

}  // namespace tolvex::test_host
