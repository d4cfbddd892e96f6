#include "addin/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "addin/system_files.h"
#include "addin/testing/host_fixture.h"

namespace tolvex::test_host {
namespace {

constexpr int32_t kTransfer = kTransferDataString;
constexpr int32_t kLaunch = kLaunchDialogString;

// Each code as a send or the dialog shows it: the code table first, then a string of its
// own, then "of error" and the number as it stands.
TEST(FailureMessages, ComposeFromTheCodeTable) {
  struct Case {
    FailureCode code;
    int32_t operation;
    const char* message;
  };
  const Case cases[] = {
      {2, kTransfer, "Could not transfer the data because the file was not found."},
      {3, kTransfer, "Could not transfer the data because the path was not found."},
      {5, kTransfer, "Could not transfer the data because access denied (is the file read-only?)."},
      {14, kTransfer, "Could not transfer the data because out of memory."},
      {27, kTransfer,
       "Could not transfer the data because the file name association is incomplete or invalid."},
      {29, kTransfer, "Could not transfer the data because a write fault occurred."},
      {31, kLaunch,
       "Could not launch the dialog because of a general failure - make sure Korvel has been "
       "installed properly."},
      {32, kTransfer, "Could not transfer the data because there has been a sharing violation."},
      {39, kTransfer, "Could not transfer the data because the disk is full."},
      {112, kTransfer, "Could not transfer the data because the disk is full."},
      {123, kTransfer, "Could not transfer the data because the file name is invalid."},
      {87, kTransfer, "Could not transfer the data because of error 87."},
      {3024, kTransfer, "Could not transfer the data because the number of rows is different."},
      {3053, kTransfer,
       "Could not transfer the data because the file exists and is not a Korvel interchange "
       "file."},
      {3054, kTransfer,
       "Could not transfer the data because the file is not a complete Korvel interchange "
       "file."},
      // A message that begins with a capital letter stands alone, and so does any without an
      // operation.
      {2005, kTransfer, "The help file is missing."},
      {3025, 0, "no cells have been selected."},
      {-2147352570, kTransfer, "Could not transfer the data because of error -2147352570."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeFailureMessage(c.code, c.operation), c.message) << c.code;
  }
}

// The system's error numbers: those the table knows by their meaning, any other by its own
// number, never looked up (EMLINK is 31, which the table calls a general failure).
TEST(FailureMessages, SystemErrorsByTheirMeaningOrTheirNumber) {
  struct Case {
    int error;
    const char* ending;
  };
  const Case cases[] = {
      {ENOENT, "the file was not found."},
      {ENOTDIR, "the path was not found."},
      {EMFILE, "too many open files."},
      {EACCES, "access denied (is the file read-only?)."},
      {EPERM, "access denied (is the file read-only?)."},
      {EROFS, "access denied (is the file read-only?)."},
      {ENOMEM, "out of memory."},
      {EIO, "a write fault occurred."},
      {EBUSY, "there has been a sharing violation."},
      {ENOSPC, "the disk is full."},
      {EDQUOT, "the disk is full."},
      {EFBIG, "the disk is full."},
      {ENAMETOOLONG, "the file name is invalid."},
      {EMLINK, "of error 31."},
      {EEXIST, "of error 17."},
      {EISDIR, "of error 21."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeFailureMessage(SystemFailure(c.error), kTransfer),
              std::string("Could not transfer the data because ") + c.ending)
        << c.error;
  }
}

class ErrorAlerts : public HostTest {};

TEST_F(ErrorAlerts, ShowTheMessageAsAnInformationAlert) {
  ReportAddInError(SystemFailure(ENOENT), kTransfer);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts()[0].text, "Could not transfer the data because the file was not found.");
  EXPECT_EQ(host.Alerts()[0].type, 2);
}

}  // namespace
}  // namespace tolvex::test_host
