#include "support/fat_stick.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tunelot::testing {
namespace {

// The command's standard output, or nothing when it failed.
bool Run(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool IsMountPoint(const std::string& folder) {
  struct stat here {};
  struct stat parent {};
  return stat(folder.c_str(), &here) == 0 && stat((folder + "/..").c_str(), &parent) == 0 &&
         here.st_dev != parent.st_dev;
}

std::string MissingPiece() {
  if (geteuid() != 0) return "a FAT32 stick image needs root to set up a loop device";
  if (access("/dev/loop-control", F_OK) != 0) return "this machine has no loop devices";
  if (access("/dev/fuse", F_OK) != 0) return "this machine has no FUSE (/dev/fuse)";
  for (const char* tool : {"mkfs.vfat", "losetup", "fusefat", "fusermount", "mdir", "mcopy"}) {
    if (!Run(std::string("command -v ") + tool)) {
      return std::string("the tool ") + tool + " is missing (packages dosfstools fusefat mtools)";
    }
  }
  return {};
}

}  // namespace

FatStick::FatStick(const std::string& workFolder)
    : image_(workFolder + "/stick.img"), mountPoint_(workFolder + "/stick") {
  refusal_ = MissingPiece();
  if (!refusal_.empty()) return;
  std::filesystem::create_directories(mountPoint_);
  std::string device;
  if (!Run("truncate -s 64M " + Quoted(image_)) || !Run("mkfs.vfat -F 32 " + Quoted(image_)) ||
      !Run("losetup -f --show " + Quoted(image_), &device)) {
    refusal_ = "a FAT32 image could not be made or attached to a loop device here";
    return;
  }
  loopDevice_ = device.substr(0, device.find('\n'));
  if (!StartFusefat()) {
    refusal_ = "fusefat could not mount the image (FUSE refused here)";
    Unmount();
    return;
  }
  mounted_ = true;
}

FatStick::~FatStick() { Unmount(); }

// In the foreground, so the unmount can wait for fusefat to write its last sectors and
// end before the image is read.
bool FatStick::StartFusefat() {
  fusefat_ = fork();
  if (fusefat_ < 0) return false;
  if (fusefat_ == 0) {
    execlp("fusefat", "fusefat", "-f", "-o", "rw+", loopDevice_.c_str(), mountPoint_.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 200; ++i) {
    if (IsMountPoint(mountPoint_)) return true;
    if (waitpid(fusefat_, nullptr, WNOHANG) == fusefat_) {
      fusefat_ = -1;
      return false;
    }
    usleep(50 * 1000);
  }
  return false;
}

void FatStick::Unmount() {
  if (fusefat_ > 0) {
    if (!Run("fusermount -u " + Quoted(mountPoint_))) kill(fusefat_, SIGTERM);
    waitpid(fusefat_, nullptr, 0);
    fusefat_ = -1;
  }
  mounted_ = false;
  if (!loopDevice_.empty()) Run("losetup -d " + Quoted(loopDevice_));
  loopDevice_.clear();
}

std::vector<std::string> FatStick::NamesOnDisk(const std::string& folder) const {
  std::string listing;
  Run("mdir -b -i " + Quoted(image_) + " " + Quoted("::" + folder), &listing);
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t slash = line.find_last_of('/');
    const std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
    if (!name.empty() && name != "." && name != "..") names.push_back(name);
  }
  return names;
}

std::string FatStick::BytesOnDisk(const std::string& file) const {
  const std::string copy = image_ + ".out";
  std::filesystem::remove(copy);
  Run("mcopy -n -i " + Quoted(image_) + " " + Quoted("::" + file) + " " + Quoted(copy));
  std::ifstream in(copy, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tunelot::testing
