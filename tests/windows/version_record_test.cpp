/*
 * Checks that the running program's path is full and that ReadVersionString reads the fixed file
 * version of a version resource: that of a fixture built beside the tests, the same from a copy
 * under a non-ASCII folder, and that of a system library, whose exact value varies.
 */
#include "platform/version_record.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/path_style.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

// Built beside the test programs, with a fixed file version of 1.10.0.300.
std::string FixturePath() { return FolderPart(RunningProgramPath()) + "version_fixture.exe"; }

TEST(WindowsVersionRecord, TheRunningProgramIsNamedByItsFullPath) {
  const std::string path = RunningProgramPath();
  EXPECT_EQ(FileNamePart(path), "test_windows.exe");
  EXPECT_EQ(path.substr(1, 2), ":\\");
  EXPECT_NE(testing::AttributesOf(path), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsVersionRecord, ReadsTheFixedFileVersionOfTheVersionResource) {
  // Its text fields say 9.9.9.9 and its product version 2.0.0.0; neither counts.
  EXPECT_EQ(ReadVersionString(FixturePath()), "1.10.0.300");
  testing::TempDir dir;
  // The copy's folder has a non-ASCII name, so the read is checked on a path that needs UTF-8
  // conversion.
  const std::string copy = dir / "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F\\tunelot.exe";
  testing::WriteFile(copy, testing::ReadFile(FixturePath()));
  EXPECT_EQ(ReadVersionString(copy), "1.10.0.300");
}

TEST(WindowsVersionRecord, ReadsTheSystemsOwnLibraries) {
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::string version = ReadVersionString(win32::Narrow(system) + "\\kernel32.dll");
  // The system library's version differs between machines, so only its form of four dotted numbers
  // is checked.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << version;
}

}  // namespace
}  // namespace tunelot
