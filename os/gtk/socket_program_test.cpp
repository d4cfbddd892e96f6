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

class KorvelSocket : public KorvelProgramOnSteps<SocketProgramPoints, ScenarioPicture> {
 protected:
  KorvelSocket()
      : KorvelProgramOnSteps({"sockets.kvl", WriteSocketProgramDatafile,
                              [](const std::string& datafile, SocketProgramPoints* points) {
                                RunSocketProgramScenario(datafile, kSocketProgramStepCount, points);
                              },
                              SocketProgramSteps}) {}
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
