// Reading the largest send, 256 numeric columns of 16,384 rows, from a ".vsk" file into a
// new document, against read() of the same file into new buffers. Before the timing, one
// read is checked to give every column's variable the doubles the file holds for it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/desktop.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "store/cell_readers.h"
#include "store/interchange_reader.h"
#include "store/role_slots.h"

namespace korvel {
namespace {

constexpr int32_t kColumns = 256;
constexpr int64_t kFullRows = 16384;

void Number(std::vector<uint8_t>* out, uint32_t n) {
  if (n < 0xF0) {
    out->push_back(static_cast<uint8_t>(n));
  } else if (n < 0x800) {
    out->push_back(static_cast<uint8_t>(0xF0 + (n & 7)));
    out->push_back(static_cast<uint8_t>(n >> 3));
  } else if (n < 0x10000) {
    out->insert(out->end(), {0xF8, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
  } else {
    out->push_back(0xF9);
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(n >> (8 * i)));
  }
}

void Name(std::vector<uint8_t>* out, const std::string& name) {
  out->insert(out->end(), {0x44, 0x08});
  Number(out, static_cast<uint32_t>(name.size()));
  out->insert(out->end(), name.begin(), name.end());
}

// The send of the add-in: the folder "Data", its group and relation, then the columns.
std::vector<uint8_t> SendStream(int32_t rows) {
  std::vector<uint8_t> out = {'V', 'o', 's', 'k', 0x02, 0x01, 0x0A, 0xFF};
  Name(&out, "Data");
  out.insert(out.end(), {0x04, 0x12, 0x01, 0x28, 0x1A, 0xFF});
  Name(&out, "[big.xls]Sheet1");
  out.insert(out.end(), {0x04, 0x14, 0x01, 0x28, 0x2E, 0x02, 0x01});
  Name(&out, "[big.xls]Sheet1");
  out.push_back(0x27);
  for (int32_t column = 0; column < kColumns; ++column) {
    out.insert(out.end(), {0x2E, 0x03, 0xFF});
    Name(&out, "Col " + std::to_string(column));
    out.insert(out.end(), {0x18, 0x01, 0x74, 0x01, 0x02, 0x06});
    Number(&out, static_cast<uint32_t>(rows));
    for (int32_t row = 0; row < rows; ++row) {
      const double value = column + row * 0.5;
      uint8_t bytes[8];
      std::memcpy(bytes, &value, 8);
      out.insert(out.end(), bytes, bytes + 8);
    }
    out.push_back(0x27);
  }
  out.insert(out.end(), {0x2D, 0x17, 0x2D, 0x07, 0x01});
  return out;
}

// The stream written once to a temporary file, removed at exit.
struct SendFile {
  std::string path;
  int64_t bytes = 0;
  SendFile() {
    const auto rows = static_cast<int32_t>(bench::ScaledCount(kFullRows));
    const std::vector<uint8_t> stream = SendStream(rows);
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr ? folder : "/tmp") + "/korvel_send_" +
           std::to_string(getpid()) + ".vsk";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    if (std::fwrite(stream.data(), 1, stream.size(), file) == stream.size()) {
      bytes = static_cast<int64_t>(stream.size());
    }
    std::fclose(file);
  }
  ~SendFile() { std::remove(path.c_str()); }
};

const SendFile& TheFile() {
  static const SendFile file;
  return file;
}

bool NewDocument() { return NewObjectStoreForBench() && NewDesktop(); }

void CloseDocument() {
  CloseDesktop();
  ClearRoleSlots();
  FreeObjectStoreForBench();
}

// The doubles of every variable window's data, in cell order (the reader makes the
// variables in stream order).
std::vector<std::vector<double>> VariablesData() {
  constexpr uint16_t kVariableKind = 25;
  constexpr PropertyKey kDataKey = -96;
  std::vector<std::vector<double>> columns;
  for (CellId id = 0; id < GetCellSpaceState().cellCount; ++id) {
    if (GetCellKind(id) != CellKind::KindIconObject || GetCellSubtype(id) != kVariableKind) {
      continue;
    }
    ElementType type{};
    BlockId block = kNoBlock;
    const CellId data = GetPropertyOr(id, kDataKey, kNoCell);
    if (data == kNoCell || !GetVectorCellBlock(data, &type, &block) ||
        type != ElementType::Double) {
      columns.emplace_back();
      continue;
    }
    columns.push_back(ElementsOfBlock<double>(block));
  }
  return columns;
}

// The columns' doubles as SendStream writes them.
std::vector<std::vector<double>> WrittenColumns(int32_t rows) {
  std::vector<std::vector<double>> columns(kColumns);
  for (int32_t column = 0; column < kColumns; ++column) {
    for (int32_t row = 0; row < rows; ++row) {
      columns[static_cast<size_t>(column)].push_back(column + row * 0.5);
    }
  }
  return columns;
}

// One read into a new document: whether it read cleanly and gave each column's variable its
// doubles.
bool ReadsEveryColumn(const std::string& path) {
  FileHandle file = kNoFile;
  if (!NewDocument() || !OpenFileForReading(path, &file)) return false;
  ClearError();
  BlockId objects = kNoBlock;
  const bool read = ReadInterchangeFile(file, &objects);
  CloseFileHandle(file);
  const bool same = read && GetInterchangeReaderState().errorCode == 0 && !ErrorPending() &&
                    VariablesData() ==
                        WrittenColumns(static_cast<int32_t>(bench::ScaledCount(kFullRows)));
  CloseDocument();
  return same;
}


void BM_ReadLargestSend(benchmark::State& state) {
  const SendFile& send = TheFile();
  if (send.bytes == 0) {
    state.SkipWithError("the send could not be written");
    return;
  }
  if (!ReadsEveryColumn(send.path)) {
    state.SkipWithError("the read did not give every column its doubles");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    if (!NewDocument()) {
      state.SkipWithError("a new document could not be made");
      return;
    }
    FileHandle file = kNoFile;
    if (!OpenFileForReading(send.path, &file)) {
      state.SkipWithError("the send could not be opened");
      return;
    }
    ClearError();  // what making the document left
    state.ResumeTiming();
    BlockId objects = kNoBlock;
    const bool read = ReadInterchangeFile(file, &objects);
    state.PauseTiming();
    CloseFileHandle(file);
    const bool clean = read && GetInterchangeReaderState().errorCode == 0 && !ErrorPending();
    CloseDocument();
    if (!clean) {
      state.SkipWithError("the send did not read cleanly");
      return;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * send.bytes);
}
BENCHMARK(BM_ReadLargestSend)->Unit(benchmark::kMillisecond);

// The file by read() into new buffers, one a column as the reader's blocks are, so that
// both take memory the same way.
void BM_ReadIntoNewBuffer(benchmark::State& state) {
  const SendFile& send = TheFile();
  if (send.bytes == 0) {
    state.SkipWithError("the send could not be written");
    return;
  }
  const int64_t piece = (send.bytes + kColumns - 1) / kColumns;
  for (auto _ : state) {
    const int descriptor = open(send.path.c_str(), O_RDONLY);
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    int64_t done = 0;
    while (done < send.bytes) {
      const int64_t size = std::min(piece, send.bytes - done);
      buffers.emplace_back(new uint8_t[static_cast<size_t>(size)]);
      const ssize_t got = read(descriptor, buffers.back().get(), static_cast<size_t>(size));
      if (got <= 0) break;
      done += got;
    }
    close(descriptor);
    if (done != send.bytes) {
      state.SkipWithError("the send could not be read back");
      return;
    }
    benchmark::DoNotOptimize(buffers.data());
  }
  state.SetBytesProcessed(state.iterations() * send.bytes);
}
BENCHMARK(BM_ReadIntoNewBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvel
