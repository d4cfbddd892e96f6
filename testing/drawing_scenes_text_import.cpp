// Korvel started on a comma-separated file: the relation made by "Use these variable names",
// its folder showing the header's names.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "testing/drawing_scenes.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

// Writes the sample text to a temporary file, scripts the answer to the import dialog, and runs
// the program with that file's path as its argument. The dialog comes up during the run, so its
// answer has to be scripted beforehand, after the modules are reset. The resulting picture is then
// copied to the client surface.
void DrawKorvelOnACsvFile() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("korvel_text_import_scene_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "data.csv").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program opens it.
  std::ofstream(path, std::ios::binary) << kTextImportSceneCsv;
  ResetAllModulesForTest();
  os::Headless().Dialogs().Script(kImportVariablesTemplate, {os::DialogAction::Click(1)});
  const ScenarioStep nothing[] = {[] {}};
  const os::Surface taken = RunProgramScenario(640, 480, nothing, 1, {path});
  std::filesystem::remove_all(folder);
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

}  // namespace

std::span<const DrawingScene> TextImportDrawingScenes() {
  static const DrawingScene scenes[] = {
      {"text_import_korvel_on_csv",
       "Korvel started on data.csv: its relation's folder holds the header's three variables",
       640, 480, DrawKorvelOnACsvFile},
  };
  return scenes;
}

}  // namespace korvel
