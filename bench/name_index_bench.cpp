// The name index against std::unordered_multimap over the same upper-case names X1, X2,
// ...: names built in order are the case a tree ordered by hash degenerates on, and the
// index must stay within a small factor of the standard hash table.
//
// A document holds at most 32767 name records, so the index of named objects, whose finds
// read each candidate's stored name as the formula compiler's lookup does, is built over
// that many objects. The index of 100,000 names builds the same index over ids that stand
// for themselves and compares each candidate's name from a table.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_scale.h"
#include "bench/object_store_for_bench.h"
#include "desktop/named_icons.h"
#include "desktop/trash.h"
#include "foundation/counted_strings.h"
#include "store/cell_constructors.h"
#include "store/name_index.h"
#include "store/name_table.h"

namespace {

using korvel::CellId;
using korvel::CountedString;

const int32_t kNamedObjects = korvel::bench::ScaledCount32(korvel::kMaxNameRecords);
const int32_t kNames = korvel::bench::ScaledCount32(100000);

CountedString Counted(const std::string& text) {
  CountedString name;
  korvel::CountedFromBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &name);
  return name;
}

struct Names {
  std::vector<CellId> objects;
  std::vector<CountedString> upperNames;
  std::vector<std::string> keys;
  bool ok = false;
};

// X1 to Xcount, each the name of an object that stands for itself.
Names NamesOnly(int32_t count) {
  Names names;
  for (int32_t i = 1; i <= count; ++i) {
    names.objects.push_back(i - 1);
    names.keys.push_back("X" + std::to_string(i));
    names.upperNames.push_back(Counted(names.keys.back()));
  }
  names.ok = true;
  return names;
}

// A new store of named objects; ok is false when something could not be made.
Names MakeNamedObjects() {
  Names made;
  if (!korvel::NewObjectStoreForBench()) return made;
  const Names names = NamesOnly(kNamedObjects);
  for (const CountedString& name : names.upperNames) {
    CellId object = korvel::kNoCell;
    int32_t record = -1;
    if (!korvel::NewObjectCell(&object) || !korvel::MakeNamedIconObject(object, 25) ||
        !korvel::GetNameRecordIndex(object, &record) || !korvel::SetPoolString(record, name)) {
      return made;
    }
    // The orphan check is not what is measured.
    korvel::RemoveFromDiscardQueue(object);
    CountedString upper;
    if (!korvel::GetUpperRecordName(object, &upper)) return made;
    made.objects.push_back(object);
    made.upperNames.push_back(upper);
  }
  made.keys = names.keys;
  made.ok = true;
  return made;
}

const Names& NamedObjects() {
  static const Names made = MakeNamedObjects();
  return made;
}

const Names& HundredThousandNames() {
  static const Names names = NamesOnly(kNames);
  return names;
}

void BuildIndex(const Names& names) {
  korvel::DiscardNameIndex();
  korvel::EnsureNameIndex();
  for (size_t i = 0; i < names.objects.size(); ++i) {
    korvel::AddNameIndexEntry(names.upperNames[i], names.objects[i]);
  }
}

void BM_BuildTheNameIndexOfNamedObjectsAndFindEach(benchmark::State& state) {
  const Names& names = NamedObjects();
  if (!names.ok) {
    state.SkipWithError("the named objects could not be made");
    return;
  }
  for (auto _ : state) {
    BuildIndex(names);
    size_t found = 0;
    for (size_t i = 0; i < names.objects.size(); ++i) {
      const std::vector<CellId> objects = korvel::FindNameIndexEntries(names.upperNames[i]);
      found += objects.size() == 1 && objects[0] == names.objects[i] ? 1 : 0;
    }
    if (found != names.objects.size()) {
      state.SkipWithError("an object was not found under its name");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.objects.size()));
}
BENCHMARK(BM_BuildTheNameIndexOfNamedObjectsAndFindEach)->Unit(benchmark::kMillisecond);

void BM_BuildTheNameIndexOf100000NamesAndFindEach(benchmark::State& state) {
  const Names& names = HundredThousandNames();
  for (auto _ : state) {
    BuildIndex(names);
    size_t found = 0;
    for (size_t i = 0; i < names.objects.size(); ++i) {
      for (CellId candidate : korvel::NameIndexCandidates(names.upperNames[i])) {
        const CountedString& name = names.upperNames[static_cast<size_t>(candidate)];
        found += korvel::CompareCountedStrings(name, names.upperNames[i]) == 0 ? 1 : 0;
      }
    }
    if (found != names.objects.size()) {
      state.SkipWithError("a name was not found once");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_BuildTheNameIndexOf100000NamesAndFindEach)->Unit(benchmark::kMillisecond);

void MultimapOf(benchmark::State& state, const Names& names) {
  if (!names.ok) {
    state.SkipWithError("the named objects could not be made");
    return;
  }
  for (auto _ : state) {
    std::unordered_multimap<std::string, CellId> index;
    for (size_t i = 0; i < names.objects.size(); ++i) {
      index.emplace(names.keys[i], names.objects[i]);
    }
    size_t found = 0;
    for (size_t i = 0; i < names.objects.size(); ++i) {
      const auto range = index.equal_range(names.keys[i]);
      for (auto it = range.first; it != range.second; ++it)
        found += it->second == names.objects[i] ? 1 : 0;
    }
    if (found != names.objects.size()) {
      state.SkipWithError("a name was not found once");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.objects.size()));
}

void BM_UnorderedMultimapOfTheNamedObjects(benchmark::State& state) {
  MultimapOf(state, NamedObjects());
}
BENCHMARK(BM_UnorderedMultimapOfTheNamedObjects)->Unit(benchmark::kMillisecond);

void BM_UnorderedMultimapOf100000Names(benchmark::State& state) {
  MultimapOf(state, HundredThousandNames());
}
BENCHMARK(BM_UnorderedMultimapOf100000Names)->Unit(benchmark::kMillisecond);

}  // namespace
