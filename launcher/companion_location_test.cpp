#include <gtest/gtest.h>

#include <string>

#include "launcher/companion.h"
#include "launcher/companion_scene_test_util.h"
#include "platform/paths.h"

namespace qarn {
namespace {

TEST(LocateCompanionTest, KavioUnderTheX86CommonFolderAndTheMakerFolderMade) {
  testing::CompanionScene scene;
  ASSERT_TRUE(scene.ready());
  ASSERT_FALSE(platform::path_exists(scene.maker_folder().c_str()));
  const std::string path = locate_companion();
  EXPECT_EQ(path, scene.companion_path());
  EXPECT_TRUE(platform::path_exists(scene.maker_folder().c_str()));
#if defined(_WIN32)
  // As on 64-bit Windows, for the 32-bit and the 64-bit library alike.
  EXPECT_EQ(path, "C:\\Program Files (x86)\\Common Files\\Morvent\\QARN\\Kavio\\core\\Kavio.exe");
#endif
}

}  // namespace
}  // namespace qarn
