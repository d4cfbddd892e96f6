/*
 * Makes worksheets from seeds, sends them and checks the streams against a prediction taken from
 * the model alone. MakeRoundTripSheet draws a sheet, LoadRoundTripSheet puts it into the test
 * host, and ExpectedFromModel works out the names and values the stream should hold.
 * CompareWithExpected sets that against the stream as read back, and DescribeExpected writes it
 * down as text. WriteRoundTripFiles runs this chain by calling the send code directly; what the
 * generator may draw depends on what the prediction can foretell, so the two have to change
 * together.
 */
#include "addin/testing/round_trip.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/send_stream.h"
#include "addin/testing/stream_check.h"
#include "addin/testing/windows_to_mac_roman.h"

namespace tolvex::test_host {

namespace {

// The value expected for an empty cell in a numeric column. It is a NaN, which never equals itself
// as a double, so numbers are kept and compared as bits.
constexpr uint64_t kMissingBits = 0xFFF8000000000000;
// Longer texts are expected to be cut to this many bytes. LabelText reaches 255 bytes, so some of
// its long texts pass the limit and some do not.
constexpr size_t kCutLength = 239;
constexpr int32_t kSampleStep = 10;

// Draws from the generator's raw outputs, the same on every platform.
class Draw {
 public:
  explicit Draw(uint32_t seed) : engine_(seed) {}
  // A plain remainder, because the standard distributions may give different results in different
  // libraries. n must not be zero.
  uint32_t Below(uint32_t n) { return Next() % n; }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  double AnyFinite() {
    for (;;) {
      const uint64_t bits = (uint64_t{Next()} << 32) | Next();
      const double value = std::bit_cast<double>(bits);
      // An exponent with all bits set means an infinity or a NaN, about one draw in 2048; those
      // are drawn again.
      if (std::isfinite(value)) return value;
    }
  }

 private:
  uint32_t Next() { return static_cast<uint32_t>(engine_()); }

  std::mt19937 engine_;
};

// The printable characters of Windows-1252: every code but the controls and the five it
// leaves undefined.
std::vector<uint8_t> PrintableCodes() {
  std::vector<uint8_t> codes;
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 ||
        code == 0x9D) {
      continue;
    }
    codes.push_back(static_cast<uint8_t>(code));
  }
  return codes;
}

std::string RandomText(Draw* draw, size_t length) {
  // Built on the first call and shared by all later ones.
  static const std::vector<uint8_t> codes = PrintableCodes();
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    text.push_back(static_cast<char>(codes[draw->Below(static_cast<uint32_t>(codes.size()))]));
  }
  return text;
}

// A text that counts as a label: it starts with a letter.
std::string LabelText(Draw* draw) {
  // The last six are accented letters as Windows-1252 bytes, so first characters outside ASCII are
  // covered too.
  static const std::string letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\xC0\xC9\xD1\xDF\xE9\xFC";
  std::string text(1, letters[draw->Below(static_cast<uint32_t>(letters.size()))]);
  // One text in ten gets 200 to 254 further characters, the others at most 11.
  const uint32_t length = draw->Chance(10) ? 200 + draw->Below(55) : draw->Below(12);
  return text + RandomText(draw, length);
}

double SpecialNumber(Draw* draw) {
  // Zero with both signs, the smallest subnormals and values near the largest double: cases where
  // a conversion could lose a sign or a bit that the comparison would show.
  static const double specials[] = {0.0,
                                    -0.0,
                                    std::numeric_limits<double>::denorm_min(),
                                    -std::numeric_limits<double>::denorm_min(),
                                    1e308,
                                    -1e308,
                                    1.5,
                                    -2.0};
  return specials[draw->Below(std::size(specials))];
}

ModelCell NumberCell(double value) {
  ModelCell cell;
  cell.kind = CellKind::kNumber;
  cell.number = value;
  return cell;
}

ModelCell TextCell(std::string text) {
  ModelCell cell;
  cell.kind = CellKind::kText;
  cell.text = std::move(text);
  return cell;
}

// Any cell but a label: a label on a sampled row could turn a numeric column into text.
ModelCell NonLabelCell(Draw* draw, bool sampled) {
  ModelCell cell;
  // Cases 0 to 6 have one chance in nine each; the default takes the remaining two.
  switch (draw->Below(9)) {
    case 0:
      return NumberCell(SpecialNumber(draw));
    case 1:
      return NumberCell(draw->AnyFinite());
    case 2:
      cell.kind = CellKind::kBoolean;
      cell.code = draw->Chance(50) ? 1 : 0;
      return cell;
    case 3:
      cell.kind = CellKind::kError;
      cell.code = draw->Chance(50) ? 7 : 42;
      return cell;
    case 4:
      return cell;  // empty
    case 5:
      // Reads as a number that is not zero: never a label.
      return TextCell(std::to_string(1 + draw->Below(999)) + RandomText(draw, draw->Below(4)));
    case 6:
      // A label may stand only on a row that kind detection does not look at. On a sampled row the
      // text starts with byte A5 instead, which is neither a letter nor a digit, and its expected
      // number is 0.
      if (!sampled) return TextCell(LabelText(draw));
      return TextCell("\xA5" + RandomText(draw, draw->Below(5)));
    default:
      // Multiples of an eighth from -1250 to 1250, which a double holds exactly. The cast to a
      // signed type comes before the subtraction, which would otherwise wrap for draws below
      // 10000.
      return NumberCell(static_cast<double>(static_cast<int32_t>(draw->Below(20001)) - 10000) /
                        8.0);
  }
}

// A day number from 1 to 60000, at times with a quarter of a day, or in 15 of 100 cases any other
// kind of cell. The displayed text is drawn independently of the number, so a send that formatted
// the number itself would not match.
ModelCell DateCell(Draw* draw) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (draw->Chance(15)) return NonLabelCell(draw, false);
  ModelCell cell = NumberCell(1.0 + draw->Below(60000) + (draw->Chance(20) ? 0.25 : 0.0));
  if (draw->Chance(80)) {
    cell.hasDisplayed = true;
    cell.displayed = std::to_string(1 + draw->Below(28)) + "-" + months[draw->Below(12)] + "-" +
                     std::to_string(10 + draw->Below(90));
  }
  return cell;
}

std::string HostLetters(int32_t column) { return HostColumnName(column); }

// Two digits for each byte, so "ab" gives "6162"; an empty text becomes "-" to keep its place
// visible on the line.
std::string ToHex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (char c : bytes) {
    // Where char is signed, a byte above 0x7F is negative and its shifted value would index before
    // the table.
    const auto code = static_cast<uint8_t>(c);
    hex.push_back(digits[code >> 4]);
    hex.push_back(digits[code & 15]);
  }
  return hex;
}

// Always 16 digits, so 1.5 gives 3FF8000000000000.
std::string BitsText(uint64_t bits) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(bits));
  return buffer;
}


}  // namespace

// Stops at the first difference and names it. The model holds Windows-1252 text, so names and
// texts pass through ExpectedMacRoman before they are compared with the stream.
bool CompareWithExpected(const CheckedStream& written, const ExpectedSend& expected,
                         std::string* problem) {
  auto fail = [&](const std::string& what) {
    *problem = what;
    return false;
  };
  if (written.topName != "Data" || written.topRole != 1 || written.groups.size() != 1) {
    return fail("top folder");
  }
  const CheckedGroup& group = written.groups[0];
  const std::string workbook = ExpectedMacRoman(expected.workbook);
  if (group.name != workbook || group.relationName != workbook || !group.open ||
      group.relationId != 1) {
    return fail("group or relation");
  }
  if (group.variables.size() != expected.variables.size()) return fail("variable count");
  for (size_t i = 0; i < expected.variables.size(); ++i) {
    const CheckedVariable& variable = group.variables[i];
    const ExpectedVariable& want = expected.variables[i];
    const std::string at = " of variable " + std::to_string(i);
    if (variable.name != ExpectedMacRoman(want.name)) return fail("name" + at);
    if (variable.relationId != 1 || variable.numeric != want.numeric) return fail("kind" + at);
    // Comparing bit patterns tells -0.0 from 0.0 and lets a missing value match itself. For a text
    // variable both lists must be empty.
    if (variable.numbers != want.numbers) return fail("numbers" + at);
    if (variable.texts.size() != want.texts.size()) return fail("text count" + at);
    for (size_t row = 0; row < want.texts.size(); ++row) {
      if (variable.texts[row] != ExpectedMacRoman(want.texts[row])) {
        return fail("text " + std::to_string(row) + at);
      }
    }
  }
  return true;
}

// Each draw moves the one generator on, so adding, removing or reordering a draw changes
// everything drawn after it and with it the sheets of existing seeds.
RoundTripSheet MakeRoundTripSheet(uint32_t seed) {
  Draw draw(seed);
  RoundTripSheet sheet;
  switch (draw.Below(3)) {
    case 0:
      break;  // never saved: "Untitled"
    case 1:
      sheet.fileName = "C:\\Books\\[Book" + std::to_string(seed) + ".xls]Sheet1";
      break;
    default:
      // The random part may itself contain '/' or '\\'; the expected workbook name then starts
      // after the last of them.
      sheet.fileName = "/home/ann/[" + RandomText(&draw, 1 + draw.Below(30)) + ".xls]Data";
      break;
  }
  sheet.names = draw.Chance(60);
  sheet.firstRow = static_cast<int32_t>(draw.Below(50));
  // Seeds 3, 10, 17 and so on get 4097 to 4396 rows, the others 1 to 300.
  sheet.rows = seed % 7 == 3 ? 4097 + static_cast<int32_t>(draw.Below(300))
                             : 1 + static_cast<int32_t>(draw.Below(300));
  // Comes after the draw and replaces its result, so the generator has moved on equally far. Seed
  // 31 meets both conditions and ends with 4096 rows.
  if (seed % 13 == 5) sheet.rows = 4096;
  // Seeds ending in 9 get 27 to 30 columns, the others 1 to 6.
  const int32_t columns =
      seed % 10 == 9 ? 27 + static_cast<int32_t>(draw.Below(4)) : 1 + static_cast<int32_t>(draw.Below(6));
  // The first column is at most 255 - columns, so the last one is at most 254 and fits the byte a
  // HostArea keeps it in.
  sheet.firstColumn = static_cast<int32_t>(draw.Below(static_cast<uint32_t>(256 - columns)));
  for (int32_t c = 0; c < columns; ++c) {
    ModelColumn column;
    column.kind = static_cast<ModelKind>(draw.Below(3));
    // A sheet with names still leaves about one name in five empty, which makes the expected name
    // fall back to the column letters.
    if (sheet.names && draw.Chance(80)) column.name = LabelText(&draw);
    // A dates column always has a date format; the other kinds get a number format, "General" or
    // none.
    if (column.kind == ModelKind::kDates) {
      static const char* formats[] = {"d-mmm-yy", "yyyy-mm-dd", "m/d/yy"};
      column.format = formats[draw.Below(3)];
    } else if (draw.Chance(30)) {
      column.format = draw.Chance(50) ? "0.00" : "General";
    }
    for (int32_t row = 0; row < sheet.rows; ++row) {
      // Rows the kind detection samples: every 10th of the first thousand or so.
      const bool sampled = row % kSampleStep == 0;
      switch (column.kind) {
        case ModelKind::kNumeric:
          column.cells.push_back(NonLabelCell(&draw, sampled));
          break;
        case ModelKind::kText:
          // Every sampled row of a text column holds a label, so detection meets nothing else; the
          // rows between may hold any kind of cell.
          column.cells.push_back(sampled || draw.Chance(60) ? TextCell(LabelText(&draw))
                                                            : NonLabelCell(&draw, false));
          break;
        case ModelKind::kDates:
          column.cells.push_back(DateCell(&draw));
          break;
      }
    }
    sheet.columns.push_back(std::move(column));
  }
  return sheet;
}

// Writes into the active sheet and clears nothing first, so that sheet has to be empty: cells of
// kind kEmpty are simply not set.
void LoadRoundTripSheet(const RoundTripSheet& sheet, TestHost* host) {
  host->SetFileName(sheet.fileName);
  // The names take the first row of the selection and push the data down by one.
  const int32_t firstDataRow = sheet.firstRow + (sheet.names ? 1 : 0);
  for (size_t c = 0; c < sheet.columns.size(); ++c) {
    const ModelColumn& column = sheet.columns[c];
    const int32_t at = sheet.firstColumn + static_cast<int32_t>(c);
    if (sheet.names && !column.name.empty()) host->SetText(sheet.firstRow, at, column.name);
    // Only the first data cell of the column gets the format.
    if (!column.format.empty()) host->SetFormat(firstDataRow, at, column.format);
    for (size_t r = 0; r < column.cells.size(); ++r) {
      const ModelCell& cell = column.cells[r];
      const int32_t row = firstDataRow + static_cast<int32_t>(r);
      switch (cell.kind) {
        case CellKind::kEmpty:
          break;
        case CellKind::kNumber:
          host->SetNumber(row, at, cell.number);
          break;
        case CellKind::kText:
          host->SetText(row, at, cell.text);
          break;
        case CellKind::kBoolean:
          host->SetBoolean(row, at, cell.code != 0);
          break;
        case CellKind::kError:
          host->SetError(row, at, cell.code);
          break;
      }
      if (cell.hasDisplayed) host->SetDisplayed(row, at, cell.displayed);
    }
  }
  const int32_t lastRow = firstDataRow + sheet.rows - 1;
  const int32_t lastColumn = sheet.firstColumn + static_cast<int32_t>(sheet.columns.size()) - 1;
  // The selection includes the names row. The narrowing casts lose nothing for sheets from
  // MakeRoundTripSheet, whose last row is at most 49 + 1 + 4396 - 1 = 4445.
  host->Select({HostArea{static_cast<uint16_t>(sheet.firstRow), static_cast<uint16_t>(lastRow),
                         static_cast<uint8_t>(sheet.firstColumn),
                         static_cast<uint8_t>(lastColumn)}});
}

ExpectedSend ExpectedFromModel(const RoundTripSheet& sheet, bool allText) {
  ExpectedSend expected;
  // "C:\Books\[Book1.xls]Sheet1" gives "[Book1.xls]Sheet1"; a name without a separator is used
  // whole.
  const size_t separator = sheet.fileName.find_last_of("\\/");
  expected.workbook = sheet.fileName.empty() ? "Untitled"
                      : separator == std::string::npos ? sheet.fileName
                                                       : sheet.fileName.substr(separator + 1);
  for (size_t c = 0; c < sheet.columns.size(); ++c) {
    const ModelColumn& column = sheet.columns[c];
    ExpectedVariable variable;
    variable.name = sheet.names && !column.name.empty()
                        ? column.name
                        : "Col " + HostLetters(sheet.firstColumn + static_cast<int32_t>(c));
    // Dates are expected as text, so only a numeric column gives numbers, and none does when
    // allText is set.
    variable.numeric = column.kind == ModelKind::kNumeric && !allText;
    for (const ModelCell& cell : column.cells) {
      if (variable.numeric) {
        double value = 0.0;
        switch (cell.kind) {
          case CellKind::kNumber:
            value = cell.number;
            break;
          case CellKind::kText:
            // Reads the number at the start of the text and ignores the rest: "12 kg" gives 12,
            // and a text with no number in front gives 0.
            value = std::strtod(cell.text.c_str(), nullptr);
            break;
          case CellKind::kBoolean:
            value = cell.code != 0 ? 1.0 : 0.0;
            break;
          case CellKind::kError:
            value = 0.0;
            break;
          case CellKind::kEmpty:
            // The continue goes on with the next cell and so skips the push below. An empty cell
            // is missing, whereas an error cell counts as 0.
            variable.numbers.push_back(kMissingBits);
            continue;
        }
        variable.numbers.push_back(std::bit_cast<uint64_t>(value));
        continue;
      }
      std::string text;
      char buffer[32];
      switch (cell.kind) {
        case CellKind::kNumber:
          // A date is expected as the host displays it, or, without a displayed text, as its plain
          // number: 45000.25 gives "45000.25".
          if (column.kind == ModelKind::kDates) {
            if (cell.hasDisplayed) {
              text = cell.displayed;
            } else {
              std::snprintf(buffer, sizeof buffer, "%.15g", cell.number);
              text = buffer;
            }
          } else {
            // Other numbers keep six significant digits, so 1234567 gives "1.23457e+06".
            std::snprintf(buffer, sizeof buffer, "%g", cell.number);
            text = buffer;
          }
          break;
        case CellKind::kText:
          // The cut is made on Windows-1252 bytes, before ExpectedMacRoman converts the text for
          // the comparison.
          text = cell.text.substr(0, kCutLength);
          break;
        case CellKind::kBoolean:
          text = cell.code != 0 ? "true" : "false";
          break;
        case CellKind::kError:
        // In a text column an error and an empty cell both become an empty text, unlike in a
        // numeric one.
        case CellKind::kEmpty:
          break;
      }
      variable.texts.push_back(text);
    }
    expected.variables.push_back(std::move(variable));
  }
  return expected;
}

// A line-based text: a header, the counts, then for each variable its kind and name followed by
// one line for each case. Texts are written in hex, so no byte in them can break a line.
std::string DescribeExpected(const ExpectedSend& expected) {
  std::string out = "round-trip 1\n";
  out += "workbook " + ToHex(expected.workbook) + "\n";
  // The first variable stands for all, as every column of a sheet has the same number of rows.
  const size_t cases = expected.variables.empty() ? 0
                       : expected.variables[0].numeric ? expected.variables[0].numbers.size()
                                                       : expected.variables[0].texts.size();
  out += "cases " + std::to_string(cases) + "\n";
  out += "variables " + std::to_string(expected.variables.size()) + "\n";
  for (const ExpectedVariable& variable : expected.variables) {
    out += (variable.numeric ? "numeric " : "text ") + ToHex(variable.name) + "\n";
    for (uint64_t bits : variable.numbers) out += BitsText(bits) + "\n";
    for (const std::string& text : variable.texts) out += ToHex(text) + "\n";
  }
  return out;
}

bool WriteRoundTripFiles(const std::string& folder, int32_t count, std::string* problem) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    *problem = "cannot make " + folder;
    return false;
  }
  for (int32_t seed = 0; seed < count; ++seed) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "/sheet_%02d", seed);
    const std::string base = folder + stem;
    const RoundTripSheet sheet = MakeRoundTripSheet(static_cast<uint32_t>(seed));
    const ExpectedSend expected = ExpectedFromModel(sheet);
    auto fail = [&](const std::string& what) {
      *problem = base + ": " + what;
      return false;
    };
    {
      // Each sheet gets a fresh host, which is gone again before the stream is read back.
      TestHost host;
      LoadRoundTripSheet(sheet, &host);
      // The send state is shared by the whole process and outlives the host, so it is cleared
      // before the next sheet is collected.
      ClearSendState();
      SetFirstRowHoldsNames(sheet.names);
      if (CollectSelectionColumns() != kNoFailure) return fail("the selection was refused");
      const ColumnTable& table = GetSendState().columns;
      for (int32_t i = 0; i < table.count; ++i) {
        // The cast relies on ModelKind and ColumnKind giving the same kinds the same values; a
        // change to one needs the same change in the other.
        const auto want = static_cast<ColumnKind>(sheet.columns[static_cast<size_t>(i)].kind);
        // Checked before the stream is written, so that a wrong detection is reported as such and
        // not as a difference in values. A wrong number of columns shows up later, in
        // CompareWithExpected.
        if (table.entries[static_cast<size_t>(i)].kind != want) return fail("a column's kind");
      }
      std::FILE* file = std::fopen((base + ".vsk").c_str(), "wb");
      if (file == nullptr) return fail("cannot write the stream");
      const FailureCode failure = WriteSendStream(file, false, 1);
      // fclose stands first so that the file is closed even when the send failed, and because
      // buffered bytes may fail to be written only then.
      if (std::fclose(file) != 0 || failure != kNoFailure) return fail("the send failed");
      if (host.OutstandingAllocations() != 0 || host.BadFrees() != 0) {
        return fail("host memory left or freed twice");
      }
    }
    std::ifstream in(base + ".vsk", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    CheckedStream written;
    std::string why;
    // The stream's structure is checked first, and this fills the parsed form that the comparison
    // needs.
    if (!CheckSendStream(bytes, &written, &why)) return fail(why);
    if (!CompareWithExpected(written, expected, &why)) return fail(why);
    std::ofstream description(base + ".txt", std::ios::binary);
    description << DescribeExpected(expected);
    if (!description) return fail("cannot write the description");
  }
  return true;
}

}  // namespace tolvex::test_host
