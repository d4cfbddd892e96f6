#include "desktop/text_column_split.h"

#include <array>
#include <cstddef>
#include <limits>
#include <new>

#include "foundation/error_state.h"

namespace korvel {

namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kReturn = 13;
constexpr uint8_t kNewLine = 10;

bool IsLineEnd(uint8_t code) { return code == kReturn || code == kNewLine; }

// Counts each column's characters, so that the columns are then filled without regrowing.
class CountingSink {
 public:
  void Field(size_t column, int32_t /*lineCount*/) {
    if (column == characters_.size()) characters_.push_back(0);
  }
  void Append(size_t column, std::span<const uint8_t> bytes) {
    characters_[column] += bytes.size();
  }
  void Push(size_t column, uint8_t /*code*/) { ++characters_[column]; }
  void EndField(size_t /*column*/) {}
  void Finish(int32_t /*lineCount*/) {}
  std::span<const size_t> characters() const { return characters_; }

 private:
  std::vector<size_t> characters_;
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
    const size_t start = at;
    while (at < text_.size() && !fieldEnds_[text_[at]]) ++at;
    sink_->Append(column, text_.subspan(start, at - start));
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

}  // namespace

bool SplitTextIntoColumns(std::span<const uint8_t> text, const TextColumnSettings& settings,
                          SplitText* out) {
  *out = SplitText{};
  // Offsets are 32-bit: a text block never holds more.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    PostError(kOutOfMemory);
    return false;
  }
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
