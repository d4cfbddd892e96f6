// The drawing layer's scenes against their golden pictures, pixel for pixel. A scene that
// differs leaves its picture in the temporary folder; tools/drawing_goldens --rewrite
// writes new goldens once a change is meant.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "os/headless/png_reader.h"
#include "os/headless/png_writer.h"
#include "testing/drawing_scenes.h"

namespace korvel {
namespace {

TEST(DrawingGoldens, EverySceneDrawsItsGoldenPicture) {
  ASSERT_FALSE(DrawingScenes().empty());
  for (const DrawingScene& scene : DrawingScenes()) {
    const os::Surface drawn = RenderDrawingScene(scene);
    os::Surface golden;
    const std::string path = GoldenPath(GoldenFolder(), scene);
    ASSERT_TRUE(os::ReadSurfaceFromPng(path, &golden))
        << path << " is missing: run tools/drawing_goldens --rewrite";
    ASSERT_EQ(golden.width, drawn.width) << scene.name;
    ASSERT_EQ(golden.height, drawn.height) << scene.name;
    size_t differing = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) differing += drawn.pixels[i] != golden.pixels[i];
    if (differing != 0) {
      const std::string written = (std::filesystem::temp_directory_path() /
                                   (std::string("korvel_") + std::to_string(getpid()) + "_" +
                                    scene.name + ".png"))
                                      .string();
      os::WriteSurfaceToPng(drawn, written);
      ADD_FAILURE() << scene.name << ": " << differing << " pixels differ from " << path
                    << "; the drawing is in " << written;
    }
  }
}

}  // namespace
}  // namespace korvel
