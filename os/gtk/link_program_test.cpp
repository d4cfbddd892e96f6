// A link followed by a user's hand on the whole program: a click by xdotool on the link in the
// reopened corkboard opens its target's window. After each step the server shows the headless
// golden of that step; the blink between them lasts a few ticks, too short to be read back
// for sure, and is the headless golden link_blink_midway's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/korvel_program_fixture.h"
#include "testing/link_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel::os {
namespace {

class KorvelLink : public KorvelProgramOnSteps<LinkProgramPoints, ScenarioPicture> {
 protected:
  KorvelLink()
      : KorvelProgramOnSteps({"links.kvl", WriteLinkProgramDatafile,
                              [](const std::string& datafile, LinkProgramPoints* points) {
                                RunLinkProgramScenario(datafile, kLinkProgramStepCount, points);
                              },
                              LinkProgramSteps}) {}
};

TEST_F(KorvelLink, AClickedLinkOpensItsTargetShowingEachStepsHeadlessGolden) {
  ASSERT_NE(points_.link.h, 0) << "the headless run found no link";
  ScratchFolderForTest preferences;
  const pid_t korvel = StartSizedKorvel(preferences, kLinkProgramWidth, kLinkProgramHeight,
                                        {datafile_}, &window_, &top_);
  ChildEndedOnExit running{korvel};
  ASSERT_GT(korvel, 0);
  x().FocusWindow(window_);
  Shows(0);

  PointerTo(window_, top_, points_.link.h, points_.link.v);
  RunToEnd({"xdotool", "click", "1"});
  Shows(1);

  ExpectEndsAnsweringDontSave(window_, &running);
}

}  // namespace
}  // namespace korvel::os
