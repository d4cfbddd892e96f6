#pragma once
// The orders of cases as the indirect sort, the comparison sort of text and the order
// statistics read from a sorted permutation gave them before pair sorting, text sort keys
// and selection: the reference that the faster forms are checked against on random
// inputs. The code is kept as it stood, on plain vectors in place of blocks.

#include <cstdint>
#include <string>
#include <vector>

namespace korvel::reference {

// The indirect sort on the indexes themselves.
void SortDoublePointers(const double* keys, int32_t* index, int32_t n);

// The included cases (mask byte 0) in case order, sorted ascending, reversed for a
// descending sort, equal keys put in case order when asked, the excluded cases appended
// when asked.
std::vector<int32_t> SortCases(const std::vector<double>& keys, const std::vector<uint8_t>& mask,
                               bool ascending, bool tiesInCaseOrder, bool appendExcluded);
// Ranks from that sort (ties in case order when not averaged); excluded cases keep the
// value the rank vector held. Nothing changes when no case is included.
void RankCases(const std::vector<double>& keys, const std::vector<uint8_t>& mask, bool averageTies,
               bool ascending, std::vector<double>* ranks);

// The same for text items in the natural text order, by the quicksort of comparisons.
std::vector<int32_t> SortTextIndices(const std::vector<std::string>& items,
                                     std::vector<int32_t> entries);
std::vector<int32_t> SortTextCases(const std::vector<std::string>& items,
                                   const std::vector<uint8_t>& mask, bool ascending,
                                   bool tiesInCaseOrder, bool appendExcluded);
std::vector<double> RankTextCases(const std::vector<std::string>& items,
                                  const std::vector<uint8_t>& mask, bool averageTies);

// Order statistics of groups of consecutive values, each group sorted by the indirect sort
// and read at its positions. from and to are the group's positions among all values.
struct GroupOrderStatistics {
  double median;
  double lowerQuartile;
  double upperQuartile;
  double quantile;
};
std::vector<GroupOrderStatistics> OrderStatisticsOfGroups(const std::vector<double>& values,
                                                          const std::vector<int32_t>& sizes,
                                                          double p);

}  // namespace korvel::reference
