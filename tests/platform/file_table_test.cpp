#include "platform/file_table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "support/temp_dir.h"

namespace tunelot {
namespace {

// A thread with a table of its own still reads the files open before, and when it ends
// it closes only its own: the files the rest of the program holds stay open.
TEST(UseOwnFileTable, LeavesTheProgramsOpenFilesOpen) {
  testing::TempDir dir;
  testing::WriteFile(dir / "held.mp3", "held");
  testing::WriteFile(dir / "own.mp3", "own");
  const int held = open((dir / "held.mp3").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  int own = -1;
  char first = 0;
  std::thread([&] {
    UseOwnFileTable();
    own = open((dir / "own.mp3").c_str(), O_RDONLY | O_CLOEXEC);
    static_cast<void>(pread(held, &first, 1, 0));
  }).join();
  EXPECT_EQ(first, 'h');
  char again = 0;
  EXPECT_EQ(pread(held, &again, 1, 1), 1);
  EXPECT_EQ(again, 'e');
  ASSERT_GE(own, 0);
#ifdef __linux__
  // Its own file went with it.
  EXPECT_EQ(fcntl(own, F_GETFD), -1);
#endif
  close(held);
}

}  // namespace
}  // namespace tunelot
