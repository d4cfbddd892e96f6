// A 100 MB text file (a header and ten numeric columns) imported by "Use these variable
// names" into a new document: the file read, decoded, cut into columns and every variable
// made, against reading the file into a new buffer with read(). The goal is within 3x of the
// read. The same table as quoted UTF-8 CSV and as Windows-1252 (with a name holding an
// umlaut) is reported beside it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/document_for_bench.h"
#include "desktop/text_import.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/text_encoding.h"
#include "os/system.h"

namespace korvel {
namespace {

// Writes a generated table to a temporary file and times its import, with a bare read of the
// tab-separated file as the baseline. MakeTable builds the text, WriteTable stores it, and
// ReadWhole loads it in both the baseline and the imports, so the cost of reading is the same code
// on each side. ImportBench opens a new document for every iteration and closes it again, both
// outside the timing. Each benchmark writes its own file and removes it at the end.
constexpr int64_t kFileBytes = 100'000'000;
constexpr int kColumns = 10;

enum class Form { Tab, QuotedCsv, Windows1252 };

// Adds whole rows until the size is reached, so the text passes it by less than one row. A row has
// at most 98 bytes (ten numbers of 8, nine delimiters, eight quotes and a newline), which the 256
// spare bytes cover.
std::string MakeTable(Form form) {
  const int64_t size = bench::ScaledCount(kFileBytes, 4096);
  std::string text;
  text.reserve(static_cast<size_t>(size) + 256);
  const char delimiter = form == Form::QuotedCsv ? ',' : '\t';
  for (int c = 0; c < kColumns; ++c) {
    if (c > 0) text += delimiter;
    // The literal is split before the e because a hex escape takes every hex digit that follows
    // it. Byte F6 cannot begin a UTF-8 sequence, so this header is not valid UTF-8.
    text += form == Form::Windows1252 ? "Gr\xF6" "\xDF" "e" + std::to_string(c)
                                      : "v" + std::to_string(c);
  }
  text += form == Form::Windows1252 ? "\r\n" : "\n";
  uint32_t seed = 12345;
  while (static_cast<int64_t>(text.size()) < size) {
    for (int c = 0; c < kColumns; ++c) {
      if (c > 0) text += delimiter;
      // Unsigned arithmetic wraps at 32 bits, and the fixed start repeats the same table on every
      // run. The first step gives 3554416254, hence the number 16254.52.
      seed = seed * 1103515245u + 12345u;
      const std::string number = std::to_string(seed % 100000) + "." + std::to_string(seed % 97);
      text += form == Form::QuotedCsv && c % 3 == 0 ? "\"" + number + "\"" : number;
    }
    text += form == Form::Windows1252 ? "\r\n" : "\n";
  }
  return text;
}

std::string WriteTable(Form form) {
  const std::string path = os::TemporaryFolder() + "korvel_text_import_bench_" +
                           std::to_string(static_cast<int>(form)) + ".txt";
  const std::string text = MakeTable(form);
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::vector<uint8_t> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  // One read may return fewer bytes than asked for, so the loop goes on until the buffer is full,
  // the file ends or an error comes; the resize below then drops the unfilled tail.
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

void BM_ReadFileIntoBuffer(benchmark::State& state) {
  const std::string path = WriteTable(Form::Tab);
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadWhole(path);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ReadWhole(path).size()));
  std::remove(path.c_str());
}

void ImportBench(benchmark::State& state, Form form) {
  const std::string path = WriteTable(form);
  const CountedString title = [&] {
    CountedString made;
    CountedFromUtf8(form == Form::QuotedCsv ? "table.csv" : "table.txt", &made);
    return made;
  }();
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!StartDocumentForBench(1024, 768)) {
      state.SkipWithError("no document");
      break;
    }
    state.ResumeTiming();
    std::vector<uint8_t> text = ReadWhole(path);
    // Taken before decoding changes the length, so throughput is counted in bytes of the file, as
    // in the baseline.
    bytes = static_cast<int64_t>(text.size());
    text.resize(DecodeOutsideText(text));
    ImportTextAs(TextImportChoice::UseNames, text, title, SettingsForTitle(title));
    if (ErrorPending()) {
      state.SkipWithError("the import failed");
      break;
    }
    state.PauseTiming();
    CloseDocument();
    // The timer must be running again when the iteration ends, since the next one starts by
    // pausing it.
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::remove(path.c_str());
}

void BM_ImportTabSeparated(benchmark::State& state) { ImportBench(state, Form::Tab); }
void BM_ImportQuotedUtf8Csv(benchmark::State& state) { ImportBench(state, Form::QuotedCsv); }
void BM_ImportWindows1252(benchmark::State& state) { ImportBench(state, Form::Windows1252); }

BENCHMARK(BM_ReadFileIntoBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTabSeparated)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportQuotedUtf8Csv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportWindows1252)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace korvel
