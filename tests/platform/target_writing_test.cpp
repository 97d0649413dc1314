#include "platform/target_writing.h"

#include <cerrno>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/pattern_bytes.h"
#include "support/scratch_volume.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::PatternBytes;

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

HeldFolder MustOpen(const std::string& path) {
  int error = 0;
  std::optional<HeldFolder> folder = HeldFolder::Open(path, HeldFolder::FinalLink::Follow, error);
  if (!folder) throw std::runtime_error("cannot open " + path);
  return std::move(*folder);
}

// Records what a copy writes and answers the read-back as told.
class RecordingWatch : public CopyWatch {
 public:
  void Wrote(const char* data, std::size_t size) override { seen.append(data, size); }
  bool Confirm(int) override { return confirms; }

  std::string seen;
  bool confirms = true;
};

class TargetWritingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "song.mp3", PatternBytes(3 * 1024 * 1024 + 5, 3));
    fs::create_directory(dir / "out");
  }
  WriteOutcome Write(const std::string& name, const std::string& source,
                     const ContentStep& step = {}, CopyWatch* watch = nullptr) {
    return WriteTarget(MustOpen(dir / "out"), name, source, step, watch);
  }

  TempDir dir;
};

TEST_F(TargetWritingTest, WritesTheSourceByteForByteWithItsTimeOverAnOlderLongerFile) {
  WriteFile(dir / "out/song.mp3", PatternBytes(5 * 1024 * 1024, 9));
  const timespec times[2] = {{1000, 0}, {1234567890, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "song.mp3").c_str(), times, 0), 0);
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched);
    RecordingWatch watch;
    const WriteOutcome outcome =
        Write("song.mp3", dir / "song.mp3", {}, watched ? &watch : nullptr);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(ReadFile(dir / "out/song.mp3"), ReadFile(dir / "song.mp3"));
    if (watched) {
      EXPECT_EQ(watch.seen, ReadFile(dir / "song.mp3"));
    }
    struct stat info {};
    ASSERT_EQ(stat((dir / "out/song.mp3").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(outcome.written, (FileIdentity{info.st_dev, info.st_ino}));
  }
}

TEST_F(TargetWritingTest, AStepDecidesWhatIsWrittenAndTheSourceStaysAsItWas) {
  const std::string source = ReadFile(dir / "song.mp3");
  const ContentStep step = [](std::vector<unsigned char>& bytes) {
    bytes.erase(bytes.begin(), bytes.begin() + 10);
    bytes.push_back('!');
  };
  RecordingWatch watch;
  EXPECT_TRUE(Write("song.mp3", dir / "song.mp3", step, &watch).ok());
  const std::string expected = source.substr(10) + "!";
  EXPECT_EQ(ReadFile(dir / "out/song.mp3"), expected);
  EXPECT_EQ(watch.seen, expected);
  EXPECT_EQ(ReadFile(dir / "song.mp3"), source);
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(ReadSource(dir / "song.mp3", bytes).ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), source);
}

TEST_F(TargetWritingTest, FailuresSayWhichStepAndWhyAndLeaveOthersEntriesAlone) {
  WriteFile(dir / "elsewhere.mp3", "elsewhere");
  fs::create_symlink(dir / "elsewhere.mp3", dir / "out/link.mp3");
  fs::create_directory(dir / "out/folder.mp3");
  WriteFile(dir / "out/shared.mp3", "shared");
  fs::create_hard_link(dir / "out/shared.mp3", dir / "shared-too.mp3");
  fs::create_directory(dir / "album.mp3");
  ASSERT_EQ(mkfifo((dir / "fifo.mp3").c_str(), 0644), 0);
  struct Case {
    const char* name;
    std::string target;
    std::string source;
    WriteStep step;
    int error;
    WriteRefusal refusal;
  };
  const Case cases[] = {
      {"missing source", "a.mp3", dir / "missing.mp3", WriteStep::Source, ENOENT,
       WriteRefusal::None},
      {"folder as source", "a.mp3", dir / "album.mp3", WriteStep::Source, 0,
       WriteRefusal::SourceNotAFile},
      {"FIFO as source", "a.mp3", dir / "fifo.mp3", WriteStep::Source, 0,
       WriteRefusal::SourceNotAFile},
      {"link at the target", "link.mp3", dir / "song.mp3", WriteStep::Target, ELOOP,
       WriteRefusal::None},
      {"folder at the target", "folder.mp3", dir / "song.mp3", WriteStep::Target, EISDIR,
       WriteRefusal::None},
      {"hard-linked target", "shared.mp3", dir / "song.mp3", WriteStep::Source, 0,
       WriteRefusal::TargetShared},
      {"separator in the name", "a/b.mp3", dir / "song.mp3", WriteStep::Source, 0,
       WriteRefusal::BadName},
      {"dot dot", "..", dir / "song.mp3", WriteStep::Source, 0, WriteRefusal::BadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WriteOutcome outcome = Write(c.target, c.source);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error, c.error);
    if (c.error != 0) {
      EXPECT_EQ(outcome.step, c.step);
    }
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_FALSE(outcome.targetLeft);
  }
  EXPECT_FALSE(Exists(dir / "out/a.mp3"));
  EXPECT_TRUE(fs::is_symlink(dir / "out/link.mp3"));
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "elsewhere");
  EXPECT_EQ(ReadFile(dir / "out/shared.mp3"), "shared");
  EXPECT_EQ(ReadFile(dir / "shared-too.mp3"), "shared");
}

TEST_F(TargetWritingTest, TheSourceItselfIsNeverWritten) {
  const std::string before = ReadFile(dir / "song.mp3");
  const WriteOutcome outcome = WriteTarget(
      MustOpen(dir.path()), "song.mp3", dir / "song.mp3",
      [](std::vector<unsigned char>& bytes) { bytes.clear(); }, nullptr);
  EXPECT_EQ(outcome.refusal, WriteRefusal::TargetIsSource);
  EXPECT_EQ(ReadFile(dir / "song.mp3"), before);
}

TEST_F(TargetWritingTest, AnUnreadableSourceLeavesAnOlderFileOfTheNameAsItWas) {
  WriteFile(dir / "out/song.mp3", "older copy");
  const ContentStep step = [](std::vector<unsigned char>&) {};
  EXPECT_EQ(Write("song.mp3", dir / "missing.mp3", step).error, ENOENT);
  EXPECT_EQ(ReadFile(dir / "out/song.mp3"), "older copy");
}

TEST_F(TargetWritingTest, ACopyThatDoesNotReadBackIsRemoved) {
  RecordingWatch watch;
  watch.confirms = false;
  const WriteOutcome outcome = Write("song.mp3", dir / "song.mp3", {}, &watch);
  EXPECT_EQ(outcome.refusal, WriteRefusal::NotConfirmed);
  EXPECT_FALSE(outcome.targetLeft);
  EXPECT_FALSE(Exists(dir / "out/song.mp3"));
}

// A small tmpfs stands in for a full stick, and for a FAT16 top folder whose entries are
// all taken while it still has room.
TEST_F(TargetWritingTest, AFullVolumeAndAFullFolderAreToldApart) {
  ScratchVolume stick(dir / "stick", "2m,nr_inodes=4");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  WriteFile(dir / "small.mp3", "small");
  const HeldFolder folder = MustOpen(dir / "stick");
  const WriteOutcome full = WriteTarget(folder, "song.mp3", dir / "song.mp3", {}, nullptr);
  EXPECT_EQ(full.error, ENOSPC);
  EXPECT_FALSE(full.folderFull);
  EXPECT_FALSE(full.targetLeft);
  EXPECT_FALSE(Exists(dir / "stick/song.mp3"));
  WriteOutcome entries;
  for (int i = 0; i < 8 && entries.ok(); ++i) {
    entries = WriteTarget(folder, std::to_string(i) + ".mp3", dir / "small.mp3", {}, nullptr);
  }
  EXPECT_EQ(entries.error, ENOSPC);
  EXPECT_EQ(entries.step, WriteStep::Target);
  EXPECT_TRUE(entries.folderFull);
}

TEST_F(TargetWritingTest, AWriteProtectedStickSaysSo) {
  ScratchVolume stick(dir / "stick", "2m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  ASSERT_EQ(mount(nullptr, (dir / "stick").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const WriteOutcome outcome =
      WriteTarget(MustOpen(dir / "stick"), "song.mp3", dir / "song.mp3", {}, nullptr);
  EXPECT_EQ(outcome.error, EROFS);
  EXPECT_EQ(outcome.step, WriteStep::Target);
}

TEST_F(TargetWritingTest, ANewFileIsReadableAsTheUmaskAllows) {
  const mode_t mask = umask(027);
  const WriteOutcome outcome = Write("song.mp3", dir / "song.mp3");
  umask(mask);
  ASSERT_TRUE(outcome.ok());
  struct stat info {};
  ASSERT_EQ(stat((dir / "out/song.mp3").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A FIFO at the target name would keep the copy waiting for a reader for ever.
TEST_F(TargetWritingTest, AFifoAtTheTargetNameIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir / "out/pipe.mp3").c_str(), 0644), 0);
  EXPECT_FALSE(Write("pipe.mp3", dir / "song.mp3").ok());
  EXPECT_TRUE(fs::is_fifo(dir / "out/pipe.mp3"));
}

TEST_F(TargetWritingTest, ACopyCutShortByTheFileSizeLimitFailsAndGoes) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Past the limit a write fails with EFBIG instead of raising SIGXFSZ, like a full drive.
  const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const WriteOutcome outcome = Write("song.mp3", dir / "song.mp3");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
  EXPECT_EQ(outcome.error, EFBIG);
  EXPECT_FALSE(Exists(dir / "out/song.mp3"));
}

// Files of procfs report the size 0 and still have content.
TEST_F(TargetWritingTest, ASourceReadsPastASizeOfZero) {
  const std::string source = "/proc/self/status";
  struct stat info {};
  if (stat(source.c_str(), &info) != 0 || info.st_size != 0) {
    GTEST_SKIP() << "needs procfs, whose files report size 0";
  }
  EXPECT_TRUE(Write("status", source).ok());
  EXPECT_EQ(ReadFile(dir / "out/status").rfind("Name:", 0), 0u);
}

TEST_F(TargetWritingTest, ASourceEndingBeforeItsSizeFails) {
  const std::string source = "/sys/devices/system/cpu/online";
  struct stat info {};
  if (stat(source.c_str(), &info) != 0 ||
      ReadFile(source).size() >= static_cast<std::size_t>(info.st_size)) {
    GTEST_SKIP() << "needs a sysfs file whose content is shorter than its size";
  }
  EXPECT_FALSE(Write("online", source).ok());
  EXPECT_FALSE(Exists(dir / "out/online"));
}

}  // namespace
}  // namespace tunelot
