#include "support/fat_image.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tunelot::testing {
namespace {

// The command's standard output; nullopt-like empty with `ok` false when it fails.
std::string Output(const std::string& command, bool& ok) {
  std::string text;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    ok = false;
    return text;
  }
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
  ok = pclose(pipe) == 0;
  return text;
}

bool HasCommand(const std::string& name) {
  bool ok = false;
  Output("command -v " + name, ok);
  return ok;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool IsMountPoint(const std::string& path) {
  struct stat self {};
  struct stat parent {};
  return stat(path.c_str(), &self) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
         self.st_dev != parent.st_dev;
}

std::string MissingPrerequisite() {
  if (geteuid() != 0) return "attaching a loop device needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is missing here";
  for (const char* command : {"mkfs.vfat", "losetup", "fusefat", "mdir"}) {
    if (!HasCommand(command)) {
      return std::string(command) +
             " is missing (packages dosfstools, fusefat, mtools; make deps-test installs them)";
    }
  }
  return {};
}

}  // namespace

FatImage::FatImage(const std::string& folder)
    : image_(folder + "/stick.img"), root_(folder + "/stick") {
  refusal_ = MissingPrerequisite();
  if (!refusal_.empty()) return;
  std::filesystem::create_directories(root_);
  const int fd = open(image_.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
  const bool sized = fd >= 0 && ftruncate(fd, 64 << 20) == 0;
  if (fd >= 0) close(fd);
  bool made = false;
  Output("mkfs.vfat -F 32 " + Quoted(image_), made);
  if (!sized || !made) {
    refusal_ = "mkfs.vfat could not make a FAT32 image";
    return;
  }
  if (Attach()) Mount();
}

FatImage::~FatImage() {
  Unmount();
  Detach();
}

bool FatImage::Attach() {
  bool ok = false;
  std::string device = Output("losetup -f --show " + Quoted(image_), ok);
  while (!device.empty() && (device.back() == '\n' || device.back() == ' ')) device.pop_back();
  if (!ok || device.empty()) {
    refusal_ = "no loop device could be attached here";
    return false;
  }
  loopDevice_ = device;
  return true;
}

void FatImage::Detach() {
  if (loopDevice_.empty()) return;
  bool ok = false;
  Output("losetup -d " + Quoted(loopDevice_), ok);
  loopDevice_.clear();
}

bool FatImage::Mount() {
  if (mounted() || loopDevice_.empty()) return mounted();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execlp("fusefat", "fusefat", "-f", "-o", "rw+,hard_remove", loopDevice_.c_str(), root_.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) {
    refusal_ = std::string("fusefat could not be started: ") + std::strerror(errno);
    return false;
  }
  daemon_ = child;
  for (int tries = 0; tries < 500 && !IsMountPoint(root_); ++tries) {
    int status = 0;
    if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
      daemon_ = -1;
      refusal_ = "fusefat could not mount the image (FUSE refused?)";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!IsMountPoint(root_)) {
    refusal_ = "fusefat did not mount the image within 5 seconds";
    Unmount();
    return false;
  }
  return true;
}

bool FatImage::Unmount() {
  if (!mounted()) return true;
  if (IsMountPoint(root_) && umount2(root_.c_str(), 0) != 0) umount2(root_.c_str(), MNT_DETACH);
  int status = 0;
  waitpid(daemon_, &status, 0);
  daemon_ = -1;
  return true;
}

std::vector<std::string> FatImage::DiskOrder(const std::string& folder) const {
  bool ok = false;
  const std::string prefix = "::/" + folder + "/";
  const std::string listing =
      Output("MTOOLS_SKIP_CHECK=1 mdir -b -i " + Quoted(image_) + " " + Quoted(prefix), ok);
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = listing.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
  }
  return names;
}

std::string FatImage::FileBytes(const std::string& file) const {
  const std::string copy = image_ + ".out";
  std::filesystem::remove(copy);
  bool ok = false;
  Output("MTOOLS_SKIP_CHECK=1 mcopy -n -i " + Quoted(image_) + " " + Quoted("::/" + file) + " " +
             Quoted(copy),
         ok);
  std::ifstream in(copy, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tunelot::testing
