#include "lists/size_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/slices.h"
#include "support/system_texts.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

struct Files {
  std::vector<std::string> paths;
  std::vector<const std::string*> pointers;
};

// Ten files of 0 to 9 bytes, of which those at `missing` are gone.
Files TenFiles(const testing::TempDir& dir, const std::vector<std::size_t>& missing) {
  Files files;
  for (std::size_t i = 0; i < 10; ++i) {
    files.paths.push_back(dir / ("song " + std::to_string(i) + ".mp3"));
    testing::WriteFile(files.paths.back(), std::string(i, 'x'));
  }
  for (std::size_t i : missing) std::filesystem::remove(files.paths[i]);
  for (const std::string& path : files.paths) files.pointers.push_back(&path);
  return files;
}

std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const FileOpenError& e) {
    return e.what();
  } catch (...) {
    return "another error";
  }
}

// However the list is cut into slices, the failure reported is the first in list order,
// also when a later slice meets its own failure first.
TEST(ReadSizes, ReportsTheFirstFailureInListOrderForAnySlicing) {
  struct Case {
    std::vector<std::size_t> missing;
    std::size_t first;
  };
  const std::vector<Case> cases = {{{}, 10}, {{0}, 0}, {{9}, 9}, {{3, 8}, 3}, {{7, 2, 5}, 2}};
  testing::TempDir dir;
  for (const Case& c : cases) {
    const testing::TempDir caseDir;
    const Files files = TenFiles(caseDir, c.missing);
    for (std::size_t threads = 1; threads <= 12; ++threads) {
      SCOPED_TRACE("first failure " + std::to_string(c.first) + ", threads " +
                   std::to_string(threads));
      const SizeReading reading = ReadSizes(files.pointers, threads);
      ASSERT_EQ(reading.failedAt, c.first);
      for (std::size_t i = 0; i < c.first; ++i) EXPECT_EQ(reading.sizes[i], std::int64_t(i));
      if (c.first == 10) {
        EXPECT_FALSE(reading.error);
        continue;
      }
      EXPECT_EQ(ErrorText(reading.error), "Cannot open file \"" + files.paths[c.first] + "\". " +
                                              testing::MissingFileReason());
    }
  }
}

TEST(ReadSizes, ReadsAnEmptyList) {
  const SizeReading reading = ReadSizes({}, 4);
  EXPECT_EQ(reading.failedAt, 0u);
  EXPECT_TRUE(reading.sizes.empty());
  EXPECT_FALSE(reading.error);
}

TEST(SliceThreads, SmallListsStayOnTheCallingThread) {
  EXPECT_EQ(SliceThreads(0), 1u);
  EXPECT_EQ(SliceThreads(kSliceItems * 2 - 1), 1u);
  EXPECT_GE(SliceThreads(kSliceItems * 100), 1u);
  EXPECT_LE(SliceThreads(kSliceItems * 100), 8u);
}

}  // namespace
}  // namespace tunelot
