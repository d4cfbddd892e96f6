#pragma once
// The fixture of every test that runs the add-in on the test host: whatever a test does,
// the host's memory has all come back at its end.

#include <gtest/gtest.h>

#include "addin/testing/test_host.h"

namespace tolvex::test_host {

class HostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(host.OutstandingAllocations(), 0) << "host memory not given back";
    EXPECT_EQ(host.BadFrees(), 0) << "memory given back that the host never gave";
  }

  TestHost host;
};

}  // namespace tolvex::test_host
