#include "car_check/volume_check.h"

#include <gtest/gtest.h>

namespace tunelot {
namespace {

TEST(VolumeProblem, NamesFileSystemsThatCarPlayersMayNotRead) {
  const CarProfile typical = *CarProfileOf("typical");
  const CarProfile strict = *CarProfileOf("strict");
  const CarProfile any = *CarProfileOf("any");
  struct Case {
    FileSystemKind kind;
    std::string name;
    std::optional<std::string> problem;
  };
  const std::vector<Case> cases = {
      {FileSystemKind::Fat32, "", std::nullopt},
      {FileSystemKind::Fat16, "", std::nullopt},
      {FileSystemKind::Fat12, "", std::nullopt},
      {FileSystemKind::ExFat, "",
       "The stick is formatted exFAT: many car players read only FAT32."},
      {FileSystemKind::Other, "ntfs",
       "The stick is formatted NTFS: many car players read only FAT32."},
      {FileSystemKind::Other, "ext4",
       "The stick is formatted ext4: many car players read only FAT32."},
      {FileSystemKind::Other, "",
       "The stick is not formatted FAT32: many car players read only FAT32."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(static_cast<int>(c.kind)));
    EXPECT_EQ(VolumeProblem(c.kind, c.name, typical), c.problem);
    EXPECT_EQ(VolumeProblem(c.kind, c.name, strict), c.problem);
    EXPECT_EQ(VolumeProblem(c.kind, c.name, any), std::nullopt);
  }
}

TEST(CarProfiles, AreFoundByTheirKeys) {
  ASSERT_EQ(CarProfiles().size(), 3u);
  EXPECT_EQ(CarProfiles()[0].name, "Any MP3 player");
  EXPECT_EQ(CarProfiles()[1].name, "Typical car player");
  EXPECT_EQ(CarProfiles()[2].name, "Strict car player");
  for (const CarProfile& profile : CarProfiles())
    EXPECT_EQ(CarProfileOf(profile.key)->name, profile.name);
  EXPECT_FALSE(CarProfileOf("unknown"));
  EXPECT_EQ(DefaultCarProfile().name, "Any MP3 player");
}

}  // namespace
}  // namespace tunelot
