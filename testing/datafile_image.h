#pragma once
// Datafile images built byte by byte from the layout of the block area and its map, for
// tests of the readers and of the writer (which must produce the same bytes).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_system.h"

namespace korvel {

struct ImageRegion {
  int32_t blockId;  // -1 for a free region
  std::vector<uint8_t> bytes;
};

struct DatafileImage {
  std::vector<ImageRegion> regions;
  uint32_t capacity = 0;
  int32_t version = 46;
  uint8_t platform = 1;
  // Bytes after the region ends: the state block id and the tables.
  std::vector<uint8_t> tail = {0xFF, 0xFF, 0xFF, 0xFF};
};

// The current layout (the zero marker, the header, the triple in file order).
std::vector<uint8_t> CurrentLayoutBytes(const DatafileImage& image);
// The older layout: the big-endian triple, big-endian arrays, then the tail.
std::vector<uint8_t> OlderLayoutBytes(const DatafileImage& image);

void PutBigEndian(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
void PutLittleEndian(std::vector<uint8_t>* bytes, size_t offset, uint32_t value);
uint32_t MapOffsetOf(const std::vector<uint8_t>& bytes);

// An open file of the bytes, closed by the guard; the path lives in a scratch folder.
class DatafileForTest {
 public:
  DatafileForTest(const std::string& path, const std::vector<uint8_t>& bytes);
  // A new, empty file open for reading and writing.
  explicit DatafileForTest(const std::string& path);
  ~DatafileForTest();
  DatafileForTest(const DatafileForTest&) = delete;
  DatafileForTest& operator=(const DatafileForTest&) = delete;

  FileHandle file() const { return file_; }
  std::vector<uint8_t> Contents() const;

 private:
  FileHandle file_ = kNoFile;
  std::string path_;
};

}  // namespace korvel
