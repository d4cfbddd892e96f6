#include "desktop/text_column_split.h"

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

class Splitter {
 public:
  Splitter(std::span<const uint8_t> text, const TextColumnSettings& settings, SplitText* out)
      : text_(text), settings_(settings), out_(out) {}

  void Run() {
    size_t at = 0;
    while (at < text_.size()) {
      at = Line(at);
      ++out_->lineCount;
    }
    for (SplitColumn& column : out_->columns) PadTo(column, out_->lineCount);
  }

 private:
  // One line from at; answers where the next one starts.
  size_t Line(size_t at) {
    size_t column = 0;
    for (;;) {
      if (settings_.skipSpaces) {
        while (at < text_.size() && text_[at] == kSpace) ++at;
      }
      SplitColumn& field = Column(column);
      if (at < text_.size() && text_[at] == kQuote) at = Quoted(at, field);
      at = Plain(at, field);
      field.ends.push_back(static_cast<int32_t>(field.characters.size()));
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
  size_t Plain(size_t at, SplitColumn& field) const {
    const size_t start = at;
    while (at < text_.size() && text_[at] != settings_.delimiter && !IsLineEnd(text_[at])) ++at;
    field.characters.insert(field.characters.end(), text_.begin() + static_cast<ptrdiff_t>(start),
                            text_.begin() + static_cast<ptrdiff_t>(at));
    return at;
  }

  // The quoted part of a field from its opening quote; answers the byte after the closing
  // quote, or the opening quote itself (nothing taken) when it never closes.
  size_t Quoted(size_t open, SplitColumn& field) {
    if (!Closes(open)) return open;
    size_t at = open + 1;
    for (;;) {
      const uint8_t code = text_[at];
      if (code == kQuote) {
        if (at + 1 < text_.size() && text_[at + 1] == kQuote) {
          field.characters.push_back(kQuote);
          at += 2;
          continue;
        }
        return at + 1;
      }
      if (IsLineEnd(code)) {
        field.characters.push_back(kSpace);
        at = PastLineEnd(at);
        continue;
      }
      field.characters.push_back(code);
      ++at;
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

  SplitColumn& Column(size_t column) {
    if (column == out_->columns.size()) {
      out_->columns.emplace_back();
    }
    SplitColumn& field = out_->columns[column];
    PadTo(field, out_->lineCount);
    return field;
  }

  static void PadTo(SplitColumn& column, int32_t lines) {
    const auto count = static_cast<size_t>(lines);
    if (column.ends.size() < count) {
      column.ends.resize(count, static_cast<int32_t>(column.characters.size()));
    }
  }

  std::span<const uint8_t> text_;
  const TextColumnSettings& settings_;
  SplitText* out_;
  size_t noCloseFrom_ = std::numeric_limits<size_t>::max();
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
    Splitter(text, settings, out).Run();
  } catch (const std::bad_alloc&) {
    *out = SplitText{};
    PostError(kOutOfMemory);
    return false;
  }
  return true;
}

}  // namespace korvel
