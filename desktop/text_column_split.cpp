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

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/block_views.h"

namespace korvel {

namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kReturn = 13;
constexpr uint8_t kNewLine = 10;

bool IsLineEnd(uint8_t code) { return code == kReturn || code == kNewLine; }

// Counts each column's characters, so that the columns are then filled without regrowing.
// Lines before from are not counted.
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

// Fills blocks made beforehand at the counted sizes, so it cannot fail. The first line's
// fields are kept apart as well; lines before from are not items.
class VectorSink {
 public:
  struct Column {
    uint8_t* characters = nullptr;
    int32_t* ends = nullptr;
    int32_t size = 0;  // the counted characters
    int32_t used = 0;
    int32_t lines = 0;  // lines whose field is written or padded
  };

  VectorSink(std::span<const uint8_t> text, std::vector<Column> columns, int32_t from,
             std::vector<std::vector<uint8_t>>* firstLine)
      : textEnd_(text.data() + text.size()),
        columns_(std::move(columns)),
        from_(from),
        firstLine_(firstLine) {}

  void Field(size_t column, int32_t lineCount) {
    line_ = lineCount;
    PadTo(columns_[column], lineCount);
  }
  void Append(size_t column, std::span<const uint8_t> bytes) {
    if (line_ == 0) {
      std::vector<uint8_t>& first = (*firstLine_)[column];
      first.insert(first.end(), bytes.begin(), bytes.end());
    }
    if (line_ < from_) return;
    Column& field = columns_[column];
    uint8_t* to = field.characters + field.used;
    const auto length = static_cast<int32_t>(bytes.size());
    // A short field is copied as two words where both sides have room: the bytes past it
    // are overwritten by the fields that follow, as the column is filled to its counted end.
    if (length <= 16 && field.size - field.used >= 16 && textEnd_ - bytes.data() >= 16) {
      uint64_t words[2];
      std::memcpy(words, bytes.data(), sizeof words);
      std::memcpy(to, words, sizeof words);
    } else if (length > 0) {
      std::memcpy(to, bytes.data(), bytes.size());
    }
    field.used += length;
  }
  void Push(size_t column, uint8_t code) {
    if (line_ == 0) (*firstLine_)[column].push_back(code);
    if (line_ < from_) return;
    Column& field = columns_[column];
    field.characters[field.used++] = code;
  }
  void EndField(size_t column) { EndLine(columns_[column]); }
  void Finish(int32_t lineCount) {
    for (Column& column : columns_) PadTo(column, lineCount);
  }

 private:
  void EndLine(Column& column) const {
    if (column.lines >= from_) column.ends[column.lines - from_] = column.used;
    ++column.lines;
  }
  void PadTo(Column& column, int32_t lines) const {
    while (column.lines < lines) EndLine(column);
  }

  const uint8_t* textEnd_;
  std::vector<Column> columns_;
  int32_t from_;
  std::vector<std::vector<uint8_t>>* firstLine_;
  int32_t line_ = 0;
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
    size_t at = 0;
    while (at < text_.size()) {
      at = Line(at);
      ++lineCount_;
    }
    sink_->Finish(lineCount_);
    return lineCount_;
  }

 private:
  // One line from at; answers where the next one starts.
  size_t Line(size_t at) {
    size_t column = 0;
    for (;;) {
      if (settings_.skipSpaces) {
        while (at < text_.size() && text_[at] == kSpace) ++at;
      }
      sink_->Field(column, lineCount_);
      if (at < text_.size() && text_[at] == kQuote) at = Quoted(at, column);
      at = Plain(at, column);
      sink_->EndField(column);
      if (at >= text_.size()) return at;
      if (IsLineEnd(text_[at])) return PastLineEnd(at);
      ++at;  // the delimiter
      if (TrailingBlanksEnd(&at)) return at;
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
  size_t Plain(size_t at, size_t column) const {
    const size_t end = FieldEnd(at);
    sink_->Append(column, text_.subspan(at, end - at));
    return end;
  }

  // The first delimiter or line end from at, eight bytes at a time: in a little-endian word
  // the lowest byte that the zero-byte test marks is always a true match.
  size_t FieldEnd(size_t at) const {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr uint64_t kOnes = 0x0101010101010101u;
      constexpr uint64_t kHighBits = 0x8080808080808080u;
      const auto marks = [](uint64_t word, uint8_t code) {
        const uint64_t matched = word ^ (kOnes * code);
        return (matched - kOnes) & ~matched & kHighBits;
      };
      while (at + 8 <= text_.size()) {
        uint64_t word = 0;
        std::memcpy(&word, text_.data() + at, sizeof word);
        const uint64_t found =
            marks(word, settings_.delimiter) | marks(word, kReturn) | marks(word, kNewLine);
        if (found != 0) return at + static_cast<size_t>(std::countr_zero(found)) / 8;
        at += 8;
      }
    }
    while (at < text_.size() && !fieldEnds_[text_[at]]) ++at;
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
    CountingSink counts(from);
    const int32_t lineCount = Splitter(text, settings, &counts).Run();
    const int64_t items = std::max(lineCount - from, 0);
    if (items * static_cast<int64_t>(sizeof(int32_t)) > std::numeric_limits<int32_t>::max()) {
      PostError(kOutOfMemory);
      return false;
    }
    // Every block made first, so that nothing fails once the filling starts.
    for (const size_t characters : counts.characters()) {
      TextVector& made = out->columns.emplace_back();
      made.count = static_cast<int32_t>(items);
      if (!NewBlock(static_cast<int32_t>(characters), &made.characters) ||
          !NewBlock(static_cast<int32_t>(items * sizeof(int32_t)), &made.endOffsets)) {
        out->Clear();
        return false;
      }
    }
    out->firstLine.resize(out->columns.size());
    bool filled = true;
    {
      std::vector<VectorSink::Column> fills;
      std::deque<LockedBlock> locks;
      for (const TextVector& column : out->columns) {
        const LockedBlock& characters = locks.emplace_back(column.characters, LockedBlock::Access::Write);
        const LockedBlock& ends = locks.emplace_back(column.endOffsets, LockedBlock::Access::Write);
        if (!characters.ok() || !ends.ok()) {
          filled = false;
          break;
        }
        fills.push_back({characters.bytes().data(), ElementsOf<int32_t>(ends.bytes()).data(),
                         static_cast<int32_t>(characters.bytes().size())});
      }
      if (filled) {
        VectorSink filling(text, std::move(fills), from, &out->firstLine);
        out->lineCount = Splitter(text, settings, &filling).Run();
      }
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
