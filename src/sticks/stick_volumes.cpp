#include "sticks/stick_volumes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "lists/status_line.h"

namespace tunelot {
namespace {

const ServiceDrive* DriveOf(const std::vector<ServiceDrive>& drives, const std::string& path) {
  for (const ServiceDrive& drive : drives) {
    if (drive.objectPath == path) return &drive;
  }
  return nullptr;
}

bool IsStickDrive(const ServiceDrive* drive) {
  return drive != nullptr && (drive->removable || drive->connectionBus == "usb");
}

std::string FileSystemName(const ServiceBlock& block) {
  if (block.idType == "vfat" && !block.idVersion.empty()) return block.idVersion;
  return block.idType;
}

// The path with its links resolved, as far as it exists, so a path through a link still
// finds its stick.
std::filesystem::path Resolved(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::path(path).lexically_normal() : resolved;
}

bool Holds(const std::filesystem::path& folder, const std::filesystem::path& path) {
  const auto folderEnd =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first;
  return folderEnd == folder.end() || (folderEnd->empty() && std::next(folderEnd) == folder.end());
}

bool IsBusy(const std::string& errorName) {
  return errorName == "org.freedesktop.UDisks2.Error.DeviceBusy";
}

bool IsNotAuthorized(const std::string& errorName) {
  return errorName.starts_with("org.freedesktop.UDisks2.Error.NotAuthorized");
}

}  // namespace

std::vector<Stick> OfferedSticks(const std::vector<ServiceBlock>& blocks,
                                 const std::vector<ServiceDrive>& drives) {
  std::vector<Stick> sticks;
  for (const ServiceBlock& block : blocks) {
    if (!block.hasFileSystem || block.hintSystem || block.hintIgnore) continue;
    if (!IsStickDrive(DriveOf(drives, block.drivePath))) continue;
    for (const std::string& mountPoint : block.mountPoints) {
      // An empty or relative mount point would hold every path; a NUL names no folder.
      if (!mountPoint.starts_with('/') || mountPoint.find('\0') != std::string::npos) continue;
      sticks.push_back({block.objectPath, block.drivePath, block.label, mountPoint,
                        FileSystemName(block), block.size});
    }
  }
  std::sort(sticks.begin(), sticks.end(),
            [](const Stick& a, const Stick& b) { return a.mountPoint < b.mountPoint; });
  return sticks;
}

std::string StickMenuText(const Stick& stick, const VolumeSpace& space,
                          const NumberSeparators& separators) {
  const std::string name = stick.label.empty() ? "Stick" : stick.label;
  std::string details = stick.fileSystem.empty() ? std::string() : stick.fileSystem + ", ";
  details += FormatSize(static_cast<double>(stick.size), separators);
  if (space.free >= 0)
    details += ", " + FormatSize(static_cast<double>(space.free), separators) + " free";
  return name + "  " + stick.mountPoint + "  (" + details + ")";
}

std::optional<Stick> StickHolding(const std::vector<Stick>& sticks, const std::string& path) {
  const std::filesystem::path resolved = Resolved(path);
  std::optional<Stick> holding;
  for (const Stick& stick : sticks) {
    if (!Holds(Resolved(stick.mountPoint), resolved)) continue;
    if (!holding || stick.mountPoint.size() > holding->mountPoint.size()) holding = stick;
  }
  return holding;
}

std::vector<std::string> MountedBlocksOf(const std::vector<ServiceBlock>& blocks,
                                         const std::string& drivePath) {
  std::vector<std::string> mounted;
  for (const ServiceBlock& block : blocks) {
    if (block.drivePath == drivePath && block.hasFileSystem && !block.mountPoints.empty()) {
      mounted.push_back(block.objectPath);
    }
  }
  return mounted;
}

std::string RemovalRefusalText(RemovalStep step, const std::string& errorName,
                               const std::string& errorMessage) {
  if (step == RemovalStep::PowerOff) {
    return "The stick was unmounted, so you can pull it out safely, but it could not be "
           "switched off: " +
           errorMessage;
  }
  if (IsBusy(errorName)) {
    return "The stick was not removed: it is still in use. Close the programs and folder "
           "windows that use files on it, then choose Stick, Remove Safely again.";
  }
  if (IsNotAuthorized(errorName)) {
    return "The stick was not removed: you may not remove it without a password. Use the "
           "eject button of your file manager, which can ask for one.";
  }
  return "The stick was not removed: " + errorMessage +
         " Try again in a moment, or use the eject button of your file manager.";
}

}  // namespace tunelot
