// The copy job against odd sources, changes made while it runs and an output medium that
// fills up or goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "actions/copy_job.h"
#include "actions/shown_name.h"
#include "lists/folder_scan.h"
#include "support/forwarding_writer.h"
#include "support/odd_files.h"
#include "support/pattern_bytes.h"
#include "support/scratch_volume.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {
using testing::MakeEndlessDevice;
using testing::MakeSocket;

namespace fs = std::filesystem;
using testing::PatternBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The targets the end message's error list names, each without its reason.
std::vector<std::string> FailedTargetsOf(const std::string& text) {
  const std::string header = "Error File(s): \r\n";
  std::vector<std::string> targets;
  if (!text.starts_with(header)) return targets;
  std::size_t start = header.size();
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = text.substr(start, end - start);
    targets.push_back(line.substr(0, line.find(" (")));
  }
  return targets;
}

// The end message names exactly these failed targets, in this order, as messages show
// names: a NUL as its visible picture.
void ExpectFailed(const CopyEndMessage& end, const std::vector<std::string>& targets) {
  EXPECT_TRUE(end.isError) << end.text;
  std::vector<std::string> shown;
  for (const std::string& target : targets) shown.push_back(ShownName(target));
  EXPECT_EQ(FailedTargetsOf(end.text), shown) << end.text;
}

void ExpectCompleted(const CopyEndMessage& end, std::size_t count) {
  EXPECT_FALSE(end.isError);
  EXPECT_EQ(end.text, "Copy completed. " + std::to_string(count) + " file(s) copied.");
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Caps the size of any file this process writes, so a copy that never ends fails instead
// of filling the disk; restores the old cap and signal handling on the way out.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

using testing::ScratchVolume;

// The system's writer, with a step of the test's own run just before the copy of a source.
class ChangingWriter : public testing::ForwardingWriter {
 public:
  WriteOutcome Write(const std::string& source, const std::string& name,
                     const StickContent& content) override {
    const auto change = before.find(source);
    if (change != before.end()) change->second();
    return ForwardingWriter::Write(source, name, content);
  }

  std::map<std::string, std::function<void()>> before;
};

class HostileCopy : public ::testing::Test {
 protected:
  std::string Song(const std::string& relative, std::size_t size) {
    const std::string path = dir / relative;
    WriteFile(path, PatternBytes(size, static_cast<unsigned>(relative.size() + size)));
    return path;
  }

  std::string Out(const std::string& name) const { return dir / ("out/" + name); }

  void SetUp() override { fs::create_directory(dir / "out"); }

  TempDir dir;
  SystemStickWriter writer;
};

TEST_F(HostileCopy, FifoAndSocketSourcesFailWithoutWaitingAndLeaveNoTarget) {
  const std::string song = Song("in/song.mp3", 5000);
  ASSERT_EQ(mkfifo((dir / "in/pipe.mp3").c_str(), 0644), 0);
  MakeSocket(dir / "in/socket.mp3");
  const std::vector<std::string> sources = {dir / "in/pipe.mp3", song, dir / "in/socket.mp3"};
  // A writer that opened the FIFO to read would wait for a writer for ever.
  ExpectFailed(RunCopyJob(sources, dir / "out", writer), {Out("pipe.mp3"), Out("socket.mp3")});
  EXPECT_EQ(ReadFile(Out("song.mp3")), ReadFile(song));
  EXPECT_FALSE(Exists(Out("pipe.mp3")));
  EXPECT_FALSE(Exists(Out("socket.mp3")));
}

TEST_F(HostileCopy, EndlessDeviceSourceIsRefusedNotCopiedForEver) {
  if (!MakeEndlessDevice(dir / "in-zero.mp3")) {
    GTEST_SKIP() << "the system refuses to make device nodes here (errno " << errno << ")";
  }
  const FileSizeCap cap(1 << 20);
  ExpectFailed(RunCopyJob({dir / "in-zero.mp3"}, dir / "out", writer), {Out("in-zero.mp3")});
  EXPECT_FALSE(Exists(Out("in-zero.mp3")));
}

TEST_F(HostileCopy, OddNamesAreCopiedUnderTheirOwnBytes) {
  const std::vector<std::string> names = {
      "new\nline.mp3", "tab\there.mp3", "cr\rhere.mp3",  " leading.mp3",
      "trailing.mp3 ", "bad \xff.mp3",  "half \xc3.mp3", std::string(251, 'n') + ".mp3"};
  std::vector<std::string> sources;
  for (std::size_t i = 0; i < names.size(); ++i) sources.push_back(Song("in/" + names[i], i * 99));
  ExpectCompleted(RunCopyJob(sources, dir / "out", writer), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadFile(Out(names[i])), ReadFile(sources[i]));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(names.size()));
}

TEST_F(HostileCopy, SourceBelowMoreThanPathMaxBytesFailsByItself) {
  // Built level by level, since the system takes no path this long at once.
  const std::string name(200, 'f');
  int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string deep = dir.path();
  for (int level = 0; level < 25 && folder >= 0; ++level) {
    mkdirat(folder, name.c_str(), 0755);
    const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = below;
    deep += "/" + name;
  }
  ASSERT_GE(folder, 0);
  close(openat(folder, "deep.mp3", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  close(folder);
  const std::string song = Song("song.mp3", 10);
  ExpectFailed(RunCopyJob({deep + "/deep.mp3", song}, dir / "out", writer), {Out("deep.mp3")});
  EXPECT_EQ(ReadFile(Out("song.mp3")), ReadFile(song));
}

TEST_F(HostileCopy, FileThatVanishedAfterTheScanFailsAlone) {
  Song("in/a.mp3", 100);
  Song("in/b.mp3", 200);
  Song("in/c.mp3", 300);
  std::vector<std::string> found;
  ScanFolder(ScanFolderPath(dir / "in"), ".MP3", found);
  ASSERT_EQ(found.size(), 3u);
  fs::remove(dir / "in/b.mp3");
  ExpectFailed(RunCopyJob(found, dir / "out", writer), {Out("b.mp3")});
  EXPECT_EQ(ReadFile(Out("a.mp3")), ReadFile(dir / "in/a.mp3"));
  EXPECT_EQ(ReadFile(Out("c.mp3")), ReadFile(dir / "in/c.mp3"));
  EXPECT_FALSE(Exists(Out("b.mp3")));
}

TEST_F(HostileCopy, SourcesChangedWhileTheJobRunsAreCopiedAsTheyStandAtTheirTurn) {
  const std::vector<std::string> sources = {
      Song("in/grows.mp3", 1000), Song("in/shrinks.mp3", 9000), Song("in/empties.mp3", 500),
      Song("in/goes.mp3", 10), Song("in/turns-fifo.mp3", 10)};
  // Earlier copies of every song, longer than what is copied now: no stale tail may stay.
  for (const char* name : {"grows.mp3", "shrinks.mp3", "empties.mp3"}) {
    WriteFile(Out(name), std::string(20000, 'o'));
  }
  ChangingWriter changing;
  changing.before[sources[0]] = [&] { WriteFile(sources[0], PatternBytes(70000, 7)); };
  changing.before[sources[1]] = [&] { fs::resize_file(sources[1], 123); };
  changing.before[sources[2]] = [&] { fs::resize_file(sources[2], 0); };
  changing.before[sources[3]] = [&] { fs::remove(sources[3]); };
  changing.before[sources[4]] = [&] {
    fs::remove(sources[4]);
    mkfifo(sources[4].c_str(), 0644);
  };
  ExpectFailed(RunCopyJob(sources, dir / "out", changing),
               {Out("goes.mp3"), Out("turns-fifo.mp3")});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sources[i]);
    EXPECT_EQ(ReadFile(Out(fs::path(sources[i]).filename())), ReadFile(sources[i]));
  }
  EXPECT_EQ(fs::file_size(Out("grows.mp3")), 70000u);
  EXPECT_EQ(fs::file_size(Out("empties.mp3")), 0u);
}

TEST_F(HostileCopy, OutputFolderTakenAwayBetweenTwoFiles) {
  const std::vector<std::string> sources = {Song("in/a.mp3", 100), Song("in/b.mp3", 200),
                                            Song("in/c.mp3", 300)};
  const std::function<void()> takeAway[] = {
      [&] { fs::remove_all(dir / "out"); },
      [&] {
        fs::remove_all(dir / "out");
        WriteFile(dir / "out", "now a plain file");
      },
  };
  for (const auto& change : takeAway) {
    fs::remove_all(dir / "out");
    fs::create_directory(dir / "out");
    CopyJob job(sources, dir / "out");
    job.CopyOne(0, writer);
    change();
    job.CopyOne(1, writer);
    job.CopyOne(2, writer);
    // What went with the folder is not checked: the stick it was on is gone.
    ExpectFailed(job.Finish(writer), {Out("b.mp3"), Out("c.mp3")});
  }
  EXPECT_EQ(ReadFile(dir / "out"), "now a plain file");
}

TEST_F(HostileCopy, PathsWithANulByteNameNoFileAndOverwriteNothing) {
  const std::string song = Song("in/song.mp3", 1000);
  WriteFile(dir / "notes.txt", "keep me");
  using namespace std::string_literals;
  // The system reads a path only up to a NUL: these would open song.mp3 and notes.txt.
  ExpectFailed(RunCopyJob({song + "\0.txt"s}, dir / "out", writer), {Out("song.mp3\0.txt"s)});
  const std::string cutOutput = dir / "notes.txt\0/music"s;
  ExpectFailed(RunCopyJob({song}, cutOutput, writer), {cutOutput + "/song.mp3"});
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "keep me");
  EXPECT_FALSE(Exists(Out("song.mp3")));
}

// Links standing in the output folder once made the copy overwrite a source and a file
// beside the folder while the end message told of success.
TEST_F(HostileCopy, LinksInTheOutputFolderNeverCarryACopyOutside) {
  const std::string b = Song("lib/b.mp3", 3000);
  const std::string bBefore = ReadFile(b);
  const std::string a = Song("x/a.mp3", 2000);
  const std::string song = Song("x/song.mp3", 1000);
  WriteFile(dir / "out/notes.txt", "notes");
  fs::create_symlink("../lib/b.mp3", Out("a.mp3"));
  fs::create_symlink("notes.txt", Out("song.mp3"));
  ExpectFailed(RunCopyJob({a, b, song}, dir / "out", writer), {Out("a.mp3"), Out("song.mp3")});
  EXPECT_EQ(ReadFile(b), bBefore);
  EXPECT_EQ(ReadFile(Out("b.mp3")), bBefore);
  EXPECT_EQ(ReadFile(dir / "out/notes.txt"), "notes");
  EXPECT_TRUE(fs::is_symlink(Out("a.mp3")));
  EXPECT_TRUE(fs::is_symlink(Out("song.mp3")));
}

TEST_F(HostileCopy, OutputFolderReplacedMidJobGetsNothingMore) {
  const std::vector<std::string> sources = {Song("in/a.mp3", 100), Song("in/b.mp3", 200),
                                            Song("in/c.mp3", 300)};
  CopyJob job(sources, dir / "out");
  job.CopyOne(0, writer);
  fs::rename(dir / "out", dir / "moved");
  fs::create_directory(dir / "out");
  job.CopyOne(1, writer);
  job.CopyOne(2, writer);
  ExpectFailed(job.Finish(writer), {Out("b.mp3"), Out("c.mp3")});
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  EXPECT_EQ(ReadFile(dir / "moved/a.mp3"), ReadFile(sources[0]));
}

// A stick unmounted lazily while the first file copies leaves its bare mount point, a
// folder on the system's disk, under the same path.
TEST_F(HostileCopy, StickUnmountedDuringTheFirstFileGetsNoFileOnTheSystemDisk) {
  const std::string mountPoint = dir / "stick";
  ScratchVolume stick(mountPoint, "4m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  const std::vector<std::string> sources = {Song("in/a.mp3", 1000), Song("in/b.mp3", 2000),
                                            Song("in/c.mp3", 3000)};
  ChangingWriter changing;
  changing.before[sources[0]] = [&] { stick.Detach(); };
  CopyJob job(sources, mountPoint);
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, changing);
  // The first file went to the bare folder; it is named as failed, and nothing follows it.
  ExpectFailed(job.Finish(changing),
               {mountPoint + "/a.mp3", mountPoint + "/b.mp3", mountPoint + "/c.mp3"});
  EXPECT_FALSE(Exists(mountPoint + "/b.mp3"));
  EXPECT_FALSE(Exists(mountPoint + "/c.mp3"));
}

TEST_F(HostileCopy, SmallVolumeListsEveryFileThatDidNotFitAndKeepsNoShortCopy) {
  ScratchVolume stick(dir / "stick", "1m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  const std::vector<std::string> sources = {
      Song("in/a.mp3", 400 * 1024), Song("in/b.mp3", 700 * 1024), Song("in/c.mp3", 300 * 1024),
      Song("in/d.mp3", 2 * 1024 * 1024), Song("in/e.mp3", 100 * 1024)};
  const std::string stickPath = dir / "stick";
  const CopyEndMessage end = RunCopyJob(sources, stickPath, writer);
  ExpectFailed(end, {stickPath + "/b.mp3", stickPath + "/d.mp3"});
  for (const std::string& source : sources) {
    const std::string target = stickPath + "/" + fs::path(source).filename().string();
    SCOPED_TRACE(target);
    const std::vector<std::string> failedTargets = FailedTargetsOf(end.text);
    const bool failed =
        std::find(failedTargets.begin(), failedTargets.end(), target) != failedTargets.end();
    if (failed) {
      EXPECT_FALSE(Exists(target)) << "a failed copy left a short file on the stick";
    } else {
      EXPECT_EQ(ReadFile(target), ReadFile(source));
    }
  }
}

TEST_F(HostileCopy, VolumeThatGoesAwayMidJobGivesFailuresNotACrash) {
  ScratchVolume stick(dir / "stick", "4m");
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  const std::string music = dir / "stick/music";
  fs::create_directory(music);
  const std::vector<std::string> sources = {Song("in/a.mp3", 1000), Song("in/b.mp3", 2000),
                                            Song("in/c.mp3", 3000)};
  CopyJob job(sources, music);
  job.CopyOne(0, writer);
  EXPECT_EQ(ReadFile(music + "/a.mp3"), ReadFile(sources[0]));
  stick.Detach();
  job.CopyOne(1, writer);
  job.CopyOne(2, writer);
  ExpectFailed(job.Finish(writer), {music + "/b.mp3", music + "/c.mp3"});
  EXPECT_FALSE(Exists(music));
}

}  // namespace
}  // namespace tunelot
