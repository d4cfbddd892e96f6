// A socket made and filled by a user's hand on the whole program: height's icon clicked and
// Data > Substitute Socket from the keyboard, then weight's icon dragged onto the socket by
// xdotool. After each step the server shows the headless golden of that step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/scratch_folder.h"
#include "testing/socket_program_scenario.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelSocket : public KorvelProgram {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("sockets.kvl");
    ASSERT_TRUE(WriteSocketProgramDatafile(datafile_));
    ResetAllModulesForTest();
    RunSocketProgramScenario(datafile_, kSocketProgramStepCount, &points_);
    ResetAllModulesForTest();
    ASSERT_EQ(ReadStepGoldens(SocketProgramSteps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  void Shows(size_t step) {
    ExpectShowsStep(window_, top_, goldens_[step], SocketProgramSteps()[step].name);
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
  SocketProgramPoints points_;
  std::vector<Surface> goldens_;
  unsigned long window_ = 0;
  int top_ = -1;
};

TEST_F(KorvelSocket, SubstituteSocketAndADraggedVariableShowEachStepsHeadlessGolden) {
  ASSERT_NE(points_.heightIcon.h, 0) << "the headless run found no icon of height";
  ASSERT_NE(points_.drag.h, 0) << "the headless run found no socket or no icon of weight";
  ScratchFolderForTest preferences;
  const pid_t korvel = StartSizedKorvel(preferences, kSocketProgramWidth, kSocketProgramHeight,
                                        {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window_);
  Shows(0);

  PointerTo(window_, top_, points_.heightIcon.h, points_.heightIcon.v);
  RunToEnd({"xdotool", "click", "1"});
  KeysOneByOne({"alt+d", "k"});  // Data, Substitute Soc&ket
  Shows(1);

  Drag(window_, top_, points_.drag);
  Shows(2);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
