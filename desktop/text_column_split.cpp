#include "desktop/text_column_split.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/block_views.h"

namespace korvel {

namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kReturn = 13;
constexpr uint8_t kNewLine = 10;

// The start of a text whose columns' sizes are counted before it is cut.
constexpr size_t kSampleBytes = size_t{256} * 1024;

bool IsLineEnd(uint8_t code) { return code == kReturn || code == kNewLine; }

#if defined(__SSE2__)
// One bit for each of the 64 bytes that is the delimiter or a line end, the first lowest.
uint64_t MarksOf(const uint8_t* block, uint8_t delimiter) {
  const __m128i delimiters = _mm_set1_epi8(static_cast<char>(delimiter));
  const __m128i returns = _mm_set1_epi8(static_cast<char>(kReturn));
  const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(kNewLine));
  uint64_t marks = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const __m128i lineEnds =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, returns), _mm_cmpeq_epi8(bytes, lineFeeds));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, delimiters), lineEnds);
    marks |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(found))} << (16 * part);
  }
  return marks;
}
#endif

// Counts each column's characters, so that the columns are then filled without regrowing
// (or, on a text's start, foretells them). Lines before from are not counted.
class CountingSink {
 public:
  explicit CountingSink(int32_t from = 0) : from_(from) {}
  void Field(size_t column, int32_t lineCount) {
    if (column == characters_.size()) characters_.push_back(0);
    counted_ = lineCount >= from_;
  }
  void Append(size_t column, std::span<const uint8_t> bytes) {
    if (counted_) characters_[column] += bytes.size();
  }
  void Push(size_t column, uint8_t /*code*/) {
    if (counted_) ++characters_[column];
  }
  void EndField(size_t /*column*/) {}
  void PlainField(size_t column, int32_t lineCount, std::span<const uint8_t> bytes) {
    Field(column, lineCount);
    Append(column, bytes);
  }
  void Finish(int32_t /*lineCount*/) {}
  std::span<const size_t> characters() const { return characters_; }

 private:
  std::vector<size_t> characters_;
  int32_t from_;
  bool counted_ = true;
};

class FillingSink {
 public:
  FillingSink(SplitText* out, std::span<const size_t> characters, int32_t lineCount)
      : out_(out), characters_(characters), lineCount_(lineCount) {}

  void Field(size_t column, int32_t lineCount) {
    if (column == out_->columns.size()) {
      SplitColumn& made = out_->columns.emplace_back();
      if (column < characters_.size()) made.characters.reserve(characters_[column]);
      made.ends.reserve(static_cast<size_t>(lineCount_));
    }
    PadTo(out_->columns[column], lineCount);
  }
  void Append(size_t column, std::span<const uint8_t> bytes) {
    std::vector<uint8_t>& characters = out_->columns[column].characters;
    characters.insert(characters.end(), bytes.begin(), bytes.end());
  }
  void Push(size_t column, uint8_t code) { out_->columns[column].characters.push_back(code); }
  void EndField(size_t column) {
    SplitColumn& field = out_->columns[column];
    field.ends.push_back(static_cast<int32_t>(field.characters.size()));
  }
  void PlainField(size_t column, int32_t lineCount, std::span<const uint8_t> bytes) {
    Field(column, lineCount);
    Append(column, bytes);
    EndField(column);
  }
  void Finish(int32_t lineCount) {
    out_->lineCount = lineCount;
    for (SplitColumn& column : out_->columns) PadTo(column, lineCount);
  }

 private:
  static void PadTo(SplitColumn& column, int32_t lines) {
    const auto count = static_cast<size_t>(lines);
    if (column.ends.size() < count) {
      column.ends.resize(count, static_cast<int32_t>(column.characters.size()));
    }
  }

  SplitText* out_;
  std::span<const size_t> characters_;
  int32_t lineCount_;
};

// Fills each column's blocks, made at the sizes estimated beforehand, growing one that falls
// short and cutting each to its end at the finish. The first line's fields are kept apart as
// well; lines before from are not items. After a failure (the error posted) it takes nothing.
class VectorSink {
 public:
  struct Estimate {
    std::vector<size_t> characters;  // per column
    size_t items = 0;
  };

  VectorSink(std::span<const uint8_t> text, int32_t from, const Estimate& estimate,
             SplitVectors* out)
      : textEnd_(text.data() + text.size()), from_(from), estimate_(estimate), out_(out) {}

  bool ok() const { return ok_; }

  void Field(size_t column, int32_t lineCount) {
    line_ = lineCount;
    if (column == columns_.size()) AddColumn();
    if (ok_) PadTo(column, lineCount);
  }
  void Append(size_t column, std::span<const uint8_t> bytes) {
    if (!ok_) return;
    if (line_ == 0) {
      std::vector<uint8_t>& first = out_->firstLine[column];
      first.insert(first.end(), bytes.begin(), bytes.end());
    }
    if (line_ < from_) return;
    Column& field = columns_[column];
    const auto length = static_cast<int32_t>(bytes.size());
    if (field.capacity - field.used < length && !GrowCharacters(column, length)) return;
    uint8_t* to = field.characters + field.used;
    // A short field is copied as two words where both sides have room: the bytes past it
    // are overwritten by the fields that follow, or cut at the finish.
    if (length <= 16 && field.capacity - field.used >= 16 && textEnd_ - bytes.data() >= 16) {
      uint64_t words[2];
      std::memcpy(words, bytes.data(), sizeof words);
      std::memcpy(to, words, sizeof words);
    } else if (length > 0) {
      std::memcpy(to, bytes.data(), bytes.size());
    }
    field.used += length;
  }
  void Push(size_t column, uint8_t code) {
    if (!ok_) return;
    if (line_ == 0) out_->firstLine[column].push_back(code);
    if (line_ < from_) return;
    Column& field = columns_[column];
    if (field.capacity == field.used && !GrowCharacters(column, 1)) return;
    field.characters[field.used++] = code;
  }
  void EndField(size_t column) {
    if (ok_) EndLine(column);
  }
  // A field without quotes, whole. Past the first line, in a column already made and with
  // room in both blocks, it is written with the column's state in locals: every byte stored
  // would otherwise make the compiler fetch that state again.
  void PlainField(size_t column, int32_t lineCount, std::span<const uint8_t> bytes) {
    if (lineCount > 0 && lineCount >= from_ && column < columns_.size()) {
      Column& field = columns_[column];
      const int32_t used = field.used;
      const int32_t lines = field.lines;
      const auto length = static_cast<int32_t>(bytes.size());
      const int32_t room = field.capacity - used;
      if (ok_ && lines == lineCount && lines - from_ < field.endCapacity &&
          room >= std::max(length, int32_t{16})) {
        uint8_t* const to = field.characters + used;
        int32_t* const ends = field.ends;
        // The bytes copied past a short field are overwritten by the fields that follow,
        // or cut at the finish.
        if (length <= 16 && textEnd_ - bytes.data() >= 16) {
          uint64_t words[2];
          std::memcpy(words, bytes.data(), sizeof words);
          std::memcpy(to, words, sizeof words);
        } else if (length > 0) {
          std::memcpy(to, bytes.data(), bytes.size());
        }
        ends[lines - from_] = used + length;
        field.used = used + length;
        field.lines = lines + 1;
        return;
      }
    }
    Field(column, lineCount);
    Append(column, bytes);
    EndField(column);
  }
  void Finish(int32_t lineCount) {
    for (size_t column = 0; ok_ && column < columns_.size(); ++column) PadTo(column, lineCount);
    if (!ok_) return;
    const int32_t items = std::max(lineCount - from_, 0);
    for (size_t column = 0; column < columns_.size(); ++column) {
      TextVector& vector = out_->columns[column];
      TrimBlock(vector.characters, columns_[column].used);
      TrimBlock(vector.endOffsets, items * static_cast<int32_t>(sizeof(int32_t)));
      vector.count = items;
    }
  }

 private:
  struct Column {
    uint8_t* characters = nullptr;
    int32_t* ends = nullptr;
    int32_t capacity = 0;     // of the character block
    int32_t endCapacity = 0;  // end offsets the block holds
    int32_t used = 0;
    int32_t lines = 0;  // lines whose field is written or padded
  };

  void AddColumn() {
    if (!ok_) return;
    const size_t column = columns_.size();
    const size_t characters =
        column < estimate_.characters.size() ? estimate_.characters[column] : 16;
    TextVector& made = out_->columns.emplace_back();
    out_->firstLine.emplace_back();
    columns_.emplace_back();
    ok_ = NewBlock(static_cast<int32_t>(characters), &made.characters) &&
          NewBlock(static_cast<int32_t>(estimate_.items * sizeof(int32_t)), &made.endOffsets) &&
          Refetch(column);
  }

  // The blocks' bytes again, after they were made or grown.
  bool Refetch(size_t column) {
    const TextVector& vector = out_->columns[column];
    const LockedBlock& characters = locks_.emplace_back(vector.characters, LockedBlock::Access::Write);
    const LockedBlock& ends = locks_.emplace_back(vector.endOffsets, LockedBlock::Access::Write);
    if (!characters.ok() || !ends.ok()) return false;
    Column& field = columns_[column];
    field.characters = characters.bytes().data();
    field.capacity = static_cast<int32_t>(characters.bytes().size());
    const std::span<int32_t> offsets = ElementsOf<int32_t>(ends.bytes());
    field.ends = offsets.data();
    field.endCapacity = static_cast<int32_t>(offsets.size());
    return true;
  }

  // Half as large again, and at least the room asked for.
  static bool GrownSize(int64_t now, int64_t needed, int32_t* out) {
    const int64_t wanted = std::max(needed, now + now / 2 + 16);
    const int64_t limit = std::numeric_limits<int32_t>::max();
    if (needed > limit) {
      PostError(kOutOfMemory);
      return false;
    }
    *out = static_cast<int32_t>(std::min(wanted, limit));
    return true;
  }

  bool GrowCharacters(size_t column, int32_t room) {
    Column& field = columns_[column];
    int32_t size = 0;
    ok_ = GrownSize(field.capacity, static_cast<int64_t>(field.used) + room, &size) &&
          ResizeBlock(out_->columns[column].characters, size) && Refetch(column);
    return ok_;
  }

  bool GrowEnds(size_t column) {
    Column& field = columns_[column];
    int32_t count = 0;
    ok_ = GrownSize(field.endCapacity, static_cast<int64_t>(field.endCapacity) + 1, &count) &&
          count <= std::numeric_limits<int32_t>::max() / static_cast<int32_t>(sizeof(int32_t)) &&
          ResizeBlock(out_->columns[column].endOffsets,
                      count * static_cast<int32_t>(sizeof(int32_t))) &&
          Refetch(column);
    if (!ok_ && !ErrorPending()) PostError(kOutOfMemory);
    return ok_;
  }

  void EndLine(size_t column) {
    Column& field = columns_[column];
    if (field.lines >= from_) {
      const int32_t item = field.lines - from_;
      if (item >= field.endCapacity && !GrowEnds(column)) return;
      field.ends[item] = field.used;
    }
    ++field.lines;
  }
  void PadTo(size_t column, int32_t lines) {
    while (ok_ && columns_[column].lines < lines) EndLine(column);
  }

  const uint8_t* textEnd_;
  int32_t from_;
  const Estimate& estimate_;
  SplitVectors* out_;
  std::vector<Column> columns_;
  std::deque<LockedBlock> locks_;
  int32_t line_ = 0;
  bool ok_ = true;
};

// The delimiters and line ends of one 64-byte block of the text, kept for the fields that
// follow: a local of the cut, so that the sink's stores need not make it be fetched again.
struct BlockMarks {
  size_t block = std::numeric_limits<size_t>::max();
  uint64_t bits = 0;
};

template <class Sink>
class Splitter {
 public:
  Splitter(std::span<const uint8_t> text, const TextColumnSettings& settings, Sink* sink)
      : text_(text), settings_(settings), sink_(sink) {
    fieldEnds_[settings.delimiter] = true;
    fieldEnds_[kReturn] = true;
    fieldEnds_[kNewLine] = true;
  }

  // Answers the line count.
  int32_t Run() {
    BlockMarks marks;
    size_t at = 0;
    while (at < text_.size()) {
      at = Line(at, marks);
      ++lineCount_;
    }
    sink_->Finish(lineCount_);
    return lineCount_;
  }

 private:
  // One line from at; answers where the next one starts. What the fields need is held in
  // locals: a byte the sink stores may alias any member.
  size_t Line(size_t at, BlockMarks& marks) {
    const uint8_t* const data = text_.data();
    const size_t size = text_.size();
    const uint8_t delimiter = settings_.delimiter;
    const bool skipSpaces = settings_.skipSpaces;
    const int32_t line = lineCount_;
    size_t column = 0;
    for (;;) {
      if (skipSpaces) {
        while (at < size && data[at] == kSpace) ++at;
      }
      if (at < size && data[at] == kQuote) {
        sink_->Field(column, line);
        at = Quoted(at, column);
        at = Plain(at, column, marks);
        sink_->EndField(column);
      } else {
        const size_t end = FieldEnd(data, size, at, delimiter, marks);
        sink_->PlainField(column, line, std::span<const uint8_t>(data + at, end - at));
        at = end;
      }
      if (at >= size) return at;
      if (IsLineEnd(data[at])) return PastLineEnd(at);
      ++at;  // the delimiter
      if (delimiter == kSpace && skipSpaces && TrailingBlanksEnd(&at)) return at;
      ++column;
    }
  }

  // With the space delimiter and spaces skipped, the spaces after a delimiter that run to the
  // line end delimit nothing: the line ends there.
  bool TrailingBlanksEnd(size_t* at) const {
    if (settings_.delimiter != kSpace || !settings_.skipSpaces) return false;
    size_t next = *at;
    while (next < text_.size() && text_[next] == kSpace) ++next;
    if (next < text_.size() && !IsLineEnd(text_[next])) return false;
    *at = next < text_.size() ? PastLineEnd(next) : next;
    return true;
  }

  size_t PastLineEnd(size_t at) const {
    if (text_[at] == kReturn && at + 1 < text_.size() && text_[at + 1] == kNewLine) return at + 2;
    return at + 1;
  }

  // The bytes up to the delimiter or the line end.
  size_t Plain(size_t at, size_t column, BlockMarks& marks) {
    const size_t end = FieldEnd(text_.data(), text_.size(), at, settings_.delimiter, marks);
    sink_->Append(column, text_.subspan(at, end - at));
    return end;
  }

  // The first delimiter or line end from at. In the text's whole 64-byte blocks (counted
  // from its start) the marks of one block are found together and kept for the fields that
  // follow; the rest eight bytes at a time, where in a little-endian word the lowest byte
  // that the zero-byte test marks is always a true match, then byte by byte.
  size_t FieldEnd(const uint8_t* data, size_t size, size_t at, uint8_t delimiter,
                  [[maybe_unused]] BlockMarks& marks) const {
#if defined(__SSE2__)
    while ((at | 63) < size) {
      const size_t block = at & ~size_t{63};
      if (block != marks.block) {
        marks.bits = MarksOf(data + block, delimiter);
        marks.block = block;
      }
      const uint64_t ahead = marks.bits >> (at - block);
      if (ahead != 0) return at + static_cast<size_t>(std::countr_zero(ahead));
      at = block + 64;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kOnes = 0x0101010101010101u;
      constexpr uint64_t kHighBits = 0x8080808080808080u;
      const auto matches = [](uint64_t word, uint64_t codes) {
        const uint64_t matched = word ^ codes;
        return (matched - kOnes) & ~matched & kHighBits;
      };
      const uint64_t delimiters = kOnes * delimiter;
      while (at + 8 <= size) {
        uint64_t word = 0;
        std::memcpy(&word, data + at, sizeof word);
        const uint64_t found = matches(word, delimiters) | matches(word, kOnes * kReturn) |
                               matches(word, kOnes * kNewLine);
        if (found != 0) return at + static_cast<size_t>(std::countr_zero(found)) / 8;
        at += 8;
      }
    }
    while (at < size && !fieldEnds_[data[at]]) ++at;
    return at;
  }

  // The quoted part of a field from its opening quote; answers the byte after the closing
  // quote, or the opening quote itself (nothing taken) when it never closes.
  size_t Quoted(size_t open, size_t column) {
    if (!Closes(open)) return open;
    size_t at = open + 1;
    for (;;) {
      const uint8_t code = text_[at];
      if (code == kQuote) {
        if (at + 1 < text_.size() && text_[at + 1] == kQuote) {
          sink_->Push(column, kQuote);
          at += 2;
          continue;
        }
        return at + 1;
      }
      if (IsLineEnd(code)) {
        sink_->Push(column, kSpace);
        at = PastLineEnd(at);
        continue;
      }
      // The run up to the next quote or line end, taken whole.
      const size_t start = at;
      while (at < text_.size() && text_[at] != kQuote && !IsLineEnd(text_[at])) ++at;
      sink_->Append(column, text_.subspan(start, at - start));
    }
  }

  // Whether a lone quote follows the opening one. After a search that found none, every run
  // of quotes past the end of the run it began in has even length, so a later opening quote
  // beyond that point closes only within its own run: the search is never repeated.
  bool Closes(size_t open) {
    size_t runEnd = open + 1;
    while (runEnd < text_.size() && text_[runEnd] == kQuote) ++runEnd;
    if ((runEnd - (open + 1)) % 2 == 1) return true;
    if (runEnd >= noCloseFrom_) return false;
    for (size_t at = runEnd; at < text_.size(); ++at) {
      if (text_[at] != kQuote) continue;
      size_t end = at;
      while (end < text_.size() && text_[end] == kQuote) ++end;
      if ((end - at) % 2 == 1) return true;
      at = end - 1;
    }
    noCloseFrom_ = runEnd;
    return false;
  }

  std::span<const uint8_t> text_;
  const TextColumnSettings& settings_;
  Sink* sink_;
  int32_t lineCount_ = 0;
  size_t noCloseFrom_ = std::numeric_limits<size_t>::max();
  std::array<bool, 256> fieldEnds_{};
};

// Offsets are 32-bit: a text block never holds more.
bool FitsOffsets(std::span<const uint8_t> text) {
  if (text.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max())) return true;
  PostError(kOutOfMemory);
  return false;
}

}  // namespace

void SplitVectors::Clear() {
  for (const TextVector& column : columns) FreeTextVector(column);
  columns.clear();
  firstLine.clear();
  lineCount = 0;
}

TextVector SplitVectors::Take(size_t column) { return std::exchange(columns.at(column), TextVector{}); }

bool SplitTextIntoVectors(std::span<const uint8_t> text, const TextColumnSettings& settings,
                          bool firstLineApart, SplitVectors* out) {
  out->Clear();
  if (!FitsOffsets(text)) return false;
  const int32_t from = firstLineApart ? 1 : 0;
  try {
    // The sizes counted on the text's start, scaled to the whole with an eighth to spare;
    // exact when the start is the whole.
    const std::span<const uint8_t> sample = text.first(std::min(text.size(), kSampleBytes));
    CountingSink counts(from);
    const int32_t sampleLines = Splitter(sample, settings, &counts).Run();
    const bool whole = sample.size() == text.size();
    const auto scaled = [&](size_t count) {
      if (whole) return count;
      const double share = static_cast<double>(text.size()) / static_cast<double>(sample.size());
      const double wanted = static_cast<double>(count) * share * 1.125 + 16;
      return static_cast<size_t>(std::min(wanted, static_cast<double>(text.size())));
    };
    VectorSink::Estimate estimate;
    for (const size_t characters : counts.characters()) {
      estimate.characters.push_back(scaled(characters));
    }
    estimate.items = std::min(scaled(static_cast<size_t>(std::max(sampleLines - from, 0))),
                              static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4));
    bool filled = false;
    {
      VectorSink filling(text, from, estimate, out);
      out->lineCount = Splitter(text, settings, &filling).Run();
      filled = filling.ok();
    }
    if (!filled) {
      out->Clear();
      return false;
    }
  } catch (const std::bad_alloc&) {
    out->Clear();
    PostError(kOutOfMemory);
    return false;
  }
  return true;
}

bool SplitTextIntoColumns(std::span<const uint8_t> text, const TextColumnSettings& settings,
                          SplitText* out) {
  *out = SplitText{};
  if (!FitsOffsets(text)) return false;
  try {
    // Sizes first, then every column filled in place at its final size.
    CountingSink counts;
    const int32_t lineCount = Splitter(text, settings, &counts).Run();
    FillingSink filling(out, counts.characters(), lineCount);
    Splitter(text, settings, &filling).Run();
  } catch (const std::bad_alloc&) {
    *out = SplitText{};
    PostError(kOutOfMemory);
    return false;
  }
  return true;
}

}  // namespace korvel
