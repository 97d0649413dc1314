#pragma once

#include <optional>
#include <string>

#include "car_check/car_profile.h"
#include "platform/volume_space.h"

namespace tunelot {

// What the box says where the stick's file system is one the player may not read: "The
// stick is formatted exFAT: many car players read only FAT32." Nothing where it reads it
// or the profile has no rule for it. `otherName` names a file system that the program does
// not tell apart ("ntfs", "ext4", as the desktop's disk service calls it); it may be empty.
std::optional<std::string> VolumeProblem(FileSystemKind kind, const std::string& otherName,
                                         const CarProfile& profile);

}  // namespace tunelot
