#include "sticks/chosen_output.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/copy_job.h"
#include "support/scratch_volume.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;

TEST(ChosenOutputTest, AFolderOfTheSystemsOwnDiskIsNotRememberedUnlessTakenFromTheStickList) {
  TempDir dir;
  if (IdentityOf(dir.path())->device != IdentityOf("/")->device) {
    GTEST_SKIP() << "the temporary folder is not on the system's top volume here";
  }
  EXPECT_EQ(RememberChosenOutput(dir.path(), false), std::nullopt);
  const auto chosen = RememberChosenOutput(dir.path(), true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->device, IdentityOf(dir.path())->device);
  EXPECT_EQ(GoneStickRefusal(chosen, dir.path()), std::nullopt);
  EXPECT_EQ(RememberChosenOutput(dir / "missing", true), std::nullopt);
}

// A tmpfs stands in for the stick; `umount -l` leaves its folder behind, on the disk below.
class GoneStickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
    fs::create_directory(dir / "stick/Music");
    for (const char* name : {"a.mp3", "b.mp3"}) {
      WriteFile(dir / ("in/" + std::string(name)), std::string(5000, 's'));
      sources.push_back(dir / ("in/" + std::string(name)));
    }
  }

  TempDir dir;
  ScratchVolume stick{dir / "stick", "1m"};
  std::vector<std::string> sources;
};

TEST_F(GoneStickTest, AStickUnmountedAfterItWasChosenRefusesTheCopyAndGetsNoFile) {
  for (const std::string& folder : {dir / "stick", dir / "stick/Music"}) {
    SCOPED_TRACE(folder);
    const auto chosen = RememberChosenOutput(folder, false);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(GoneStickRefusal(chosen, folder), std::nullopt);
    EXPECT_EQ(ChosenStickDevice(chosen, folder), chosen->device);
    EXPECT_EQ(ChosenStickDevice(chosen, dir / "elsewhere"), std::nullopt);
  }
  const auto chosen = RememberChosenOutput(dir / "stick", true);
  stick.Detach();
  fs::create_directory(dir / "stick/Music");
  for (const std::string& folder : {dir / "stick", dir / "stick/Music"}) {
    SCOPED_TRACE(folder);
    const auto chosenThere =
        folder == dir / "stick" ? chosen : ChosenOutput{folder, chosen->device};
    const auto refusal = GoneStickRefusal(chosenThere, folder);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "The stick is no longer there: the output folder \"" + folder +
                            "\" is not on the stick it was chosen on any more. A stick that was "
                            "pulled out or unmounted leaves its empty folder behind on the "
                            "computer's own disk, and copying there would fill that disk "
                            "instead of the stick. Nothing was copied. Plug the stick in again "
                            "and choose it as the output folder again.");
    EXPECT_EQ(GoneStickRefusal(chosenThere, dir / "elsewhere"), std::nullopt);
  }
  fs::remove(dir / "stick/Music");
  // Checked again before each file, should the copy start anyway.
  CopySettings settings;
  settings.stickDevice = ChosenStickDevice(chosen, dir / "stick");
  SystemStickWriter writer;
  const CopyEndMessage end = RunCopyJob(sources, dir / "stick", writer, settings);
  EXPECT_THAT(end.text, HasSubstr("/stick/a.mp3 (the stick is no longer there)"));
  EXPECT_THAT(end.text, HasSubstr("/stick/b.mp3 (the stick is no longer there)"));
  EXPECT_TRUE(fs::is_empty(dir / "stick"));
}

TEST_F(GoneStickTest, AFolderMissingAltogetherIsAGoneStickToo) {
  const auto chosen = RememberChosenOutput(dir / "stick/Music", false);
  stick.Detach();
  EXPECT_TRUE(GoneStickRefusal(chosen, dir / "stick/Music"));
}

}  // namespace
}  // namespace tunelot
