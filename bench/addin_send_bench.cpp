// The add-in's largest send, 256 numeric columns of 16,384 rows from the test host, against
// one fwrite of the same bytes to the same kind of file. Only the add-in and its test host
// are linked: Tolvex shares nothing with Korvel.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "addin/module_resets.h"
#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/send_stream.h"
#include "addin/testing/test_host.h"
#include "bench/bench_scale.h"

namespace {

// Column indices run from 0 to 255, so the selection's last column is kColumns - 1.
constexpr int32_t kColumns = 256;

// A sheet of numbers in every cell of the first rows, all of it selected.
void FillSheet(tolvex::test_host::TestHost* host, int32_t rows) {
  host->SetReuseMemory(true);
  for (int32_t column = 0; column < kColumns; ++column) {
    // Quarters plus a whole column number are exact in a double: row 3 of column 2 holds 2.75.
    for (int32_t row = 0; row < rows; ++row) host->SetNumber(row, column, row * 0.25 + column);
  }
  // The area's bounds are inclusive, so 16,384 rows end at row 16383, which fits the 16-bit field.
  host->Select({tolvex::HostArea{0, static_cast<uint16_t>(rows - 1), 0, kColumns - 1}});
}

// Clearing the state first makes each call collect the selection afresh instead of building on the
// previous send. The chain stops at the first failure, and the final flush pushes stdio's buffered
// bytes out, so a write error there counts as a failed send.
bool Send(std::FILE* file) {
  tolvex::ClearSendState();
  tolvex::SetFirstRowHoldsNames(false);
  return tolvex::CollectSelectionColumns() == tolvex::kNoFailure &&
         tolvex::WriteSendStream(file, false, 1) == tolvex::kNoFailure &&
         std::fflush(file) == 0;
}

void BM_AddinLargestSend(benchmark::State& state) {
  tolvex::ResetAddInModules();
  // At least two rows remain at any scale; a scale of 0.001 gives floor(16.384) = 16.
  const int32_t rows = korvel::bench::ScaledCount32(16384, 2);
  tolvex::test_host::TestHost host;
  FillSheet(&host, rows);
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    // Each send overwrites the previous one, so the file stays one stream long and the position
    // after a send is that stream's length.
    std::rewind(file);
    if (!Send(file)) {
      state.SkipWithError("the send failed");
      break;
    }
  }
  // The position is still at the end of the last send here, so it must be read before the file is
  // closed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::ftell(file));
  std::fclose(file);
  if (host.OutstandingAllocations() != 0) state.SkipWithError("host memory left over");
}
BENCHMARK(BM_AddinLargestSend)->Unit(benchmark::kMillisecond);

void BM_AddinFwriteOfTheSameBytes(benchmark::State& state) {
  tolvex::ResetAddInModules();
  const int32_t rows = korvel::bench::ScaledCount32(16384, 2);
  std::vector<unsigned char> bytes;
  {
    // The host lives only in this block; the timed loop needs nothing but the copied bytes.
    tolvex::test_host::TestHost host;
    FillSheet(&host, rows);
    std::FILE* sent = std::tmpfile();
    if (sent == nullptr || !Send(sent)) {
      state.SkipWithError("the send failed");
      if (sent != nullptr) std::fclose(sent);
      return;
    }
    // The length has to be taken before the rewind, which sets the position back to 0.
    bytes.resize(static_cast<size_t>(std::ftell(sent)));
    std::rewind(sent);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), sent);
    std::fclose(sent);
    if (read != bytes.size()) {
      state.SkipWithError("the stream could not be read back");
      return;
    }
  }
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    std::rewind(file);
    // The flush matches the one in Send, so both benchmarks include handing the last buffered
    // bytes to the system.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
      state.SkipWithError("the write failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
  std::fclose(file);
}
BENCHMARK(BM_AddinFwriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
