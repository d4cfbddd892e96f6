// The date built-ins run once per case: the calendar breakdown, and reading and writing
// date text in a locale's format.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/dates.h"

namespace {

void BM_SplitDateValue(benchmark::State& state) {
  korvel::DateFields fields;
  double date = 36526.25;
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvel::SplitDateValue(date, &fields));
    // The step changes both the whole and the fractional part. Past 2,900,000 the date restarts at
    // -600,000, so a full sweep takes about 2.55 million iterations and includes negative dates.
    date += 1.37;
    if (date > 2900000.0) date = -600000.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitDateValue);

// Built once, so that the timed loop only indexes into it.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {"5/6/2007",    "12/31/1999 23:59:59",
                                                 "May 6, 2007", "2007-05-06T10:30:00",
                                                 "10:20:30 PM", "6 Sep 98"};
  return texts;
}

void BM_ParseDateText(benchmark::State& state) {
  korvel::DateTextFormat format = korvel::CDateTextFormat();
  korvel::DateTextContext context{&format, 2024};
  size_t i = 0;
  double date = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvel::ParseDateTextIn(context, Texts()[i], &date));
    // The index runs 0 to 5 and starts again, so the time reported is a mean over the six forms.
    i = (i + 1) % Texts().size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDateText);

void BM_DateValueText(benchmark::State& state) {
  korvel::DateTextFormat format = korvel::CDateTextFormat();
  format.timePattern = "%I:%M:%S %p";
  korvel::DateTextContext context{&format, 2024};
  korvel::DateValue value = 37747.4375;
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvel::DateValueTextIn(context, &value));
    // No two neighbouring calls get the same value. Nothing wraps it: a million iterations take it
    // to about 768,747.
    value += 0.731;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateValueText);

// A built-in in the user's locale: the context is found again for every text.
void BM_YearOfText(benchmark::State& state) {
  korvel::CountedString text;
  const std::string& source = Texts()[1];
  // The text is converted once, before the timing, so the loop measures YearOfText alone, on the
  // one text that has both a date and a time in figures with slashes.
  korvel::CountedFromBytes({reinterpret_cast<const uint8_t*>(source.data()), source.size()}, &text);
  double year = 0.0;
  for (auto _ : state) {
    korvel::YearOfText(&year, text);
    benchmark::DoNotOptimize(year);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_YearOfText);

}  // namespace
