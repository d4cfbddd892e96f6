/*
 * Builds the bytes of a datafile from a list of regions, in either of two layouts, and puts such
 * bytes into an open file for tests to read. Both layouts start with the same block area, a
 * four-byte map offset and then the regions, and differ in the map written after it. Offsets count
 * from byte 0 of the file, so the order of the appends is itself the layout.
 */
#include "testing/datafile_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testing/scratch_folder.h"

namespace korvel {

namespace {

void AppendBigEndian(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->resize(bytes->size() + 4);
  PutBigEndian(bytes, bytes->size() - 4, value);
}

void AppendLittleEndian(std::vector<uint8_t>* bytes, uint32_t value) {
  bytes->resize(bytes->size() + 4);
  PutLittleEndian(bytes, bytes->size() - 4, value);
}

// The map offset word and the regions; answers the region ends.
std::vector<uint32_t> AppendRegions(const DatafileImage& image, std::vector<uint8_t>* bytes) {
  // Regions of 3 and 5 bytes end at 7 and 12, because the offset word takes the first four bytes;
  // that word is then filled in with 12, where the map starts.
  std::vector<uint32_t> ends;
  bytes->assign(4, 0);
  for (const ImageRegion& region : image.regions) {
    bytes->insert(bytes->end(), region.bytes.begin(), region.bytes.end());
    ends.push_back(static_cast<uint32_t>(bytes->size()));
  }
  PutBigEndian(bytes, 0, static_cast<uint32_t>(bytes->size()));
  return ends;
}

}  // namespace

// The four bytes must already exist: nothing grows here, which is why the append helpers resize
// first.
void PutBigEndian(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

void PutLittleEndian(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    (*bytes)[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  }
}

uint32_t MapOffsetOf(const std::vector<uint8_t>& bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::vector<uint8_t> CurrentLayoutBytes(const DatafileImage& image) {
  std::vector<uint8_t> bytes;
  const std::vector<uint32_t> ends = AppendRegions(image, &bytes);
  const auto mapOffset = static_cast<uint32_t>(bytes.size());
  const bool little = image.platform == 1;
  // Platform 1 makes the version, the triple and the arrays little-endian; the marker, the two
  // words after it and the leading map offset stay big-endian.
  auto fileOrder = [&](uint32_t value) {
    little ? AppendLittleEndian(&bytes, value) : AppendBigEndian(&bytes, value);
  };
  for (int i = 0; i < 3; ++i) AppendBigEndian(&bytes, 0);
  AppendBigEndian(&bytes, 2);
  AppendBigEndian(&bytes, 16);
  fileOrder(static_cast<uint32_t>(image.version));
  bytes.resize(bytes.size() + 8, 0);
  bytes.push_back(image.platform);
  // The padding makes the header 36 bytes long: the platform byte lies 32 bytes into the map and
  // the triple starts at 36.
  bytes.resize(bytes.size() + 3, 0);
  // Below version 45 the tail follows the header directly.
  if (image.version >= 45) {
    fileOrder(static_cast<uint32_t>(image.regions.size()));
    fileOrder(mapOffset);
    fileOrder(image.capacity);
    for (const ImageRegion& region : image.regions) fileOrder(static_cast<uint32_t>(region.blockId));
    for (uint32_t end : ends) fileOrder(end);
  }
  bytes.insert(bytes.end(), image.tail.begin(), image.tail.end());
  return bytes;
}

std::vector<uint8_t> OlderLayoutBytes(const DatafileImage& image) {
  std::vector<uint8_t> bytes;
  const std::vector<uint32_t> ends = AppendRegions(image, &bytes);
  AppendBigEndian(&bytes, static_cast<uint32_t>(image.regions.size()));
  // The region count is already appended, so the size less 4 is the map's start.
  AppendBigEndian(&bytes, static_cast<uint32_t>(bytes.size() - 4));
  AppendBigEndian(&bytes, image.capacity);
  for (const ImageRegion& region : image.regions) {
    AppendBigEndian(&bytes, static_cast<uint32_t>(region.blockId));
  }
  for (uint32_t end : ends) AppendBigEndian(&bytes, end);
  bytes.insert(bytes.end(), image.tail.begin(), image.tail.end());
  return bytes;
}

DatafileForTest::DatafileForTest(const std::string& path, const std::vector<uint8_t>& bytes)
    : path_(path) {
  file_ = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // A short write aborts like a failed one. The seek lets a reader of the handle start at the
  // first byte.
  if (file_ < 0 || write(file_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      lseek(file_, 0, SEEK_SET) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

DatafileForTest::DatafileForTest(const std::string& path) : DatafileForTest(path, {}) {}

DatafileForTest::~DatafileForTest() {
  if (file_ >= 0) close(file_);
}

// Reads by path rather than through the open handle.
std::vector<uint8_t> DatafileForTest::Contents() const { return ReadWholeFileForTest(path_); }

}  // namespace korvel
