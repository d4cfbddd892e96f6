// Writes the round-trip streams and their descriptions into the folder given, checking each
// stream against its sheet; the interchange reader's test reads them after.

#include <cstdio>
#include <string>

#include "addin/module_resets.h"
#include "addin/testing/round_trip.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: addin_round_trip <folder>\n");
    return 2;
  }
  tolvex::ResetAddInModules();
  std::string problem;
  if (!tolvex::test_host::WriteRoundTripFiles(argv[1], tolvex::test_host::kRoundTripSheets,
                                              &problem)) {
    std::fprintf(stderr, "round trip: %s\n", problem.c_str());
    return 1;
  }
  std::printf("round trip: %d streams in %s\n", tolvex::test_host::kRoundTripSheets, argv[1]);
  return 0;
}
