#include "actions/content_copier.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Stands for a tag rewrite or a gain change: the stick's copy differs from the source.
class Suffix : public SourceTransform {
 public:
  explicit Suffix(std::string text) : text_(std::move(text)) {}
  void Apply(const std::string&, std::vector<unsigned char>& bytes) const override {
    bytes.insert(bytes.end(), text_.begin(), text_.end());
  }

 private:
  std::string text_;
};

// Counts what reaches the copier it wraps, and makes the copies fail when asked to.
class CountingCopier : public SystemFileCopier {
 public:
  bool CopyAndFlush(const std::string& source, const std::string& target) override {
    sources.push_back(source);
    return !fails && SystemFileCopier::CopyAndFlush(source, target);
  }
  std::vector<std::string> sources;
  bool fails = false;
};

std::size_t ScratchFilesLeft() {
  std::size_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    if (entry.path().filename().string().rfind("tunelot-copy-", 0) == 0) ++count;
  }
  return count;
}

std::int64_t ModifiedSeconds(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return -1;
  return status.st_mtime;
}

TEST(ContentCopierTest, WithoutStepsTheSongItselfIsCopied) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "song");
  CountingCopier inner;
  ContentCopier copier(inner, std::make_shared<StickContent>());
  ASSERT_TRUE(copier.CopyAndFlush(dir / "a.mp3", dir / "out.mp3"));
  EXPECT_EQ(ReadFile(dir / "out.mp3"), "song");
  ASSERT_EQ(inner.sources.size(), 1u);
  EXPECT_EQ(inner.sources[0], dir / "a.mp3");
}

TEST(ContentCopierTest, StepsTurnTheCopyInOrderAndLeaveTheSourceAndNoScratchFile) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "song");
  const std::filesystem::file_time_type old =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(dir / "a.mp3", old);
  auto content = std::make_shared<StickContent>();
  content->Add(std::make_shared<Suffix>("+tags"));
  content->Add(std::make_shared<Suffix>("+gain"));
  const std::size_t scratchBefore = ScratchFilesLeft();
  CountingCopier inner;
  ContentCopier copier(inner, content);

  ASSERT_TRUE(copier.CopyAndFlush(dir / "a.mp3", dir / "out.mp3"));
  EXPECT_EQ(ReadFile(dir / "out.mp3"), "song+tags+gain");
  EXPECT_EQ(ReadFile(dir / "a.mp3"), "song");
  EXPECT_EQ(ModifiedSeconds(dir / "out.mp3"), ModifiedSeconds(dir / "a.mp3"));
  EXPECT_EQ(ScratchFilesLeft(), scratchBefore);
}

TEST(ContentCopierTest, FailuresAreReportedAndLeaveNoScratchFile) {
  TempDir dir;
  WriteFile(dir / "a.mp3", "song");
  auto content = std::make_shared<StickContent>();
  content->Add(std::make_shared<Suffix>("+gain"));
  const std::size_t scratchBefore = ScratchFilesLeft();
  CountingCopier inner;
  ContentCopier copier(inner, content);

  EXPECT_FALSE(copier.CopyAndFlush(dir / "missing.mp3", dir / "out.mp3"));
  EXPECT_TRUE(inner.sources.empty());
  inner.fails = true;
  EXPECT_FALSE(copier.CopyAndFlush(dir / "a.mp3", dir / "out.mp3"));
  EXPECT_EQ(ScratchFilesLeft(), scratchBefore);
}

}  // namespace
}  // namespace tunelot
