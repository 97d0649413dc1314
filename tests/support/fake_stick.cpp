#include "support/fake_stick.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tunelot::testing {
namespace {

constexpr auto kPatience = std::chrono::seconds(10);

bool HasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool IsMountPoint(const std::string& path) {
  struct stat self {};
  struct stat parent {};
  return stat(path.c_str(), &self) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
         self.st_dev != parent.st_dev;
}

std::string MissingPrerequisite() {
  if (std::string(TUNELOT_FAKE_STICK_DEVICE).empty()) {
    return "fake_stick_device was not built (package libfuse-dev; make deps-test installs it)";
  }
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is missing or closed here";
  if (geteuid() != 0) return "mounting a FUSE file system for the test needs root";
  for (const char* command : {"mkfs.vfat", "fusefat"}) {
    if (!HasCommand(command)) {
      return std::string(command) +
             " is missing (packages dosfstools and fusefat; make deps-test installs them)";
    }
  }
  return {};
}

// Starts `arguments` with its output dropped; the child's id, or -1.
pid_t Start(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Waits until `ready` holds or the daemon ended; false when it ended or took too long.
template <typename Ready>
bool WaitFor(pid_t& daemon, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    int status = 0;
    if (waitpid(daemon, &status, WNOHANG) == daemon) {
      daemon = -1;
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

FakeStick::FakeStick(const std::string& folder, const FakeStickShape& shape)
    : folder_(folder),
      deviceFolder_(folder + "/device"),
      image_(folder + "/device/stick.img"),
      root_(folder + "/stick") {
  refusal_ = MissingPrerequisite();
  if (!refusal_.empty()) return;
  std::filesystem::create_directories(deviceFolder_);
  std::filesystem::create_directories(root_);
  if (!StartDevice(shape)) return;
  if (shape.format == FakeStickShape::Format::Ext4OnLoop) {
    MountExt4OnLoop();
  } else if (Format()) {
    MountFat();
  }
}

FakeStick::~FakeStick() {
  Stop(fat_, root_);
  if (kernelMounted_) umount2(root_.c_str(), MNT_DETACH);
  if (!loopDevice_.empty()) {
    const LoopDeviceLock lock;
    std::system(("losetup -d '" + loopDevice_ + "' >/dev/null 2>&1").c_str());
  }
  Stop(device_, deviceFolder_);
}

bool FakeStick::StartDevice(const FakeStickShape& shape) {
  device_ = Start({TUNELOT_FAKE_STICK_DEVICE, folder_ + "/backing", deviceFolder_,
                   std::to_string(shape.size), std::to_string(shape.real),
                   std::to_string(shape.writeRate), std::to_string(shape.readRate), "1"});
  if (device_ > 0 && WaitFor(device_, [&] { return IsMountPoint(deviceFolder_); })) return true;
  refusal_ = "the fake stick's device could not be mounted (FUSE refused?)";
  return false;
}

bool FakeStick::Format() {
  if (std::system(("mkfs.vfat -F 32 '" + image_ + "' >/dev/null 2>&1").c_str()) == 0) return true;
  refusal_ = "mkfs.vfat could not format the fake stick";
  return false;
}

bool FakeStick::MountFat() {
  fat_ = Start({"fusefat", "-f", "-o", "rw+,hard_remove", image_, root_});
  if (fat_ > 0 && WaitFor(fat_, [&] { return IsMountPoint(root_); })) return true;
  refusal_ = "fusefat could not mount the fake stick";
  Stop(fat_, root_);
  return false;
}

// `losetup -f` in two processes at once can hand both the same free device.
bool FakeStick::MountExt4OnLoop() {
  const LoopDeviceLock lock;
  FILE* pipe = popen(("losetup -f --show '" + image_ + "' 2>/dev/null").c_str(), "r");
  char line[256] = {};
  const bool attached = pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr;
  if (pipe != nullptr) pclose(pipe);
  loopDevice_ = attached ? std::string(line, std::strcspn(line, "\n")) : "";
  if (loopDevice_.empty()) {
    refusal_ = "no loop device could be attached here";
    return false;
  }
  if (std::system(("mkfs.ext4 -q -F '" + loopDevice_ + "' >/dev/null 2>&1").c_str()) != 0 ||
      mount(loopDevice_.c_str(), root_.c_str(), "ext4", 0, nullptr) != 0) {
    refusal_ = "the slow stick's ext4 could not be made or mounted";
    return false;
  }
  kernelMounted_ = true;
  return true;
}

// Unmounts and waits for the daemon; one that does not end in time is killed, so a test
// that left something open cannot hang the run.
void FakeStick::Stop(pid_t& daemon, const std::string& mountPoint) {
  if (daemon <= 0) return;
  if (IsMountPoint(mountPoint) && umount2(mountPoint.c_str(), 0) != 0) {
    umount2(mountPoint.c_str(), MNT_DETACH);
  }
  if (!WaitFor(daemon, [] { return false; }) && daemon > 0) {
    kill(daemon, SIGKILL);
    waitpid(daemon, nullptr, 0);
  }
  daemon = -1;
}

}  // namespace tunelot::testing
