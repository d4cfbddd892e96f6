// Writes the round-trip streams and their descriptions into the folder given, checking each
// stream against its sheet, then the end-to-end sends through the shared library; the
// interchange reader's test reads them after.

#include <cstdio>
#include <string>

#include "addin/module_resets.h"
#include "addin/testing/end_to_end.h"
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
  if (!tolvex::test_host::WriteEndToEndFiles(argv[1], TOLVEX_LIBRARY_FILE,
                                             tolvex::test_host::kEndToEndSends, &problem)) {
    std::fprintf(stderr, "end to end: %s\n", problem.c_str());
    return 1;
  }
  std::printf("round trip: %d streams and %d sent through the library in %s\n",
              tolvex::test_host::kRoundTripSheets, tolvex::test_host::kEndToEndSends, argv[1]);
  return 0;
}
