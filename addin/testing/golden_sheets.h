#pragma once
// The worksheets of testdata/interchange/README.md, loaded into the host's active sheet with
// their selection.

#include "addin/testing/test_host.h"

namespace tolvex::test_host {

// "C:\Data\[Book1.xls]Sheet1", A1:B4 with the names "height" and "name": the sheet of
// send_two_columns.vsk and dialog_send.vsk.
inline void LoadTwoColumnSheet(TestHost* host) {
  host->SetFileName("C:\\Data\\[Book1.xls]Sheet1");
  host->SetText(0, 0, "height");
  host->SetNumber(1, 0, 1.5);
  host->SetNumber(3, 0, -2.0);
  host->SetText(0, 1, "name");
  host->SetText(1, 1, "ab");
  host->SetText(3, 1, "caf\xE9");
  host->Select({HostArea{0, 3, 0, 1}});
}

// "D:\w", A1:A2 holding 3 and -0.5: the sheet merged into merge_two_groups.vsk.
inline void LoadMergedSheet(TestHost* host) {
  host->SetFileName("D:\\w");
  host->SetNumber(0, 0, 3.0);
  host->SetNumber(1, 0, -0.5);
  host->Select({HostArea{0, 1, 0, 0}});
}

}  // namespace tolvex::test_host
