#include "platform/version_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/path_style.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

#ifdef VERSION_FIXTURE_NAME
// The build's paths mean nothing where Windows programs run: the fixture lies beside the
// test program.
const std::string kFixturePath = FolderPart(RunningProgramPath()) + VERSION_FIXTURE_NAME;
#else
const std::string kFixturePath = VERSION_FIXTURE_PATH;
#endif

TEST(FormatFileVersion, WritesFourDecimalNumbersWithoutLeadingZeros) {
  struct Case {
    std::uint32_t ms, ls;
    const char* expected;
  } cases[] = {
      {(1u << 16) | 0u, (0u << 16) | 3u, "1.0.0.3"},
      {(1u << 16) | 10u, (0u << 16) | 300u, "1.10.0.300"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, "65535.65535.65535.65535"},
      {0u, 0u, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatFileVersion(c.ms, c.ls), c.expected);
  }
}

TEST(ReadVersionString, ReadsTheRecordOfAProgramFile) {
  EXPECT_EQ(ReadVersionString(kFixturePath), "1.10.0.300");
}

#ifdef TUNELOT_PROGRAM_PATH
TEST(ReadVersionString, ReadsTheProgramsOwnVersion) {
  EXPECT_EQ(ReadVersionString(TUNELOT_PROGRAM_PATH), "1.0.0.3");
}
#endif

TEST(ReadVersionString, GivesEmptyForFilesWithoutARecord) {
  testing::TempDir dir;
  testing::WriteFile(dir / "empty", "");
  testing::WriteFile(dir / "garbage", std::string("\x7f"
                                                  "ELF\x02\x01\x01 garbage that ends early",
                                                  32));
  testing::WriteFile(dir / "text", "not a program at all");
  const std::string fixture = testing::ReadFile(kFixturePath);
  testing::WriteFile(dir / "headers", fixture.substr(0, 512));
  std::vector<std::string> names = {"empty", "garbage", "text", "headers", "missing"};
#ifndef _WIN32
  // An ELF file keeps its section table at the end; a Windows program file keeps its version
  // resource ahead of the debugging sections, so half of it may still hold a whole record.
  testing::WriteFile(dir / "truncated", fixture.substr(0, fixture.size() / 2));
  names.push_back("truncated");
#endif

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadVersionString(dir / name), "");
  }
  EXPECT_EQ(ReadVersionString(dir.path()), "");
}

TEST(ReadVersionString, GivesEmptyForAProgramWithoutTheSection) {
  // The test program itself carries no version record.
  EXPECT_EQ(ReadVersionString(RunningProgramPath()), "");
}

TEST(ReadVersionString, SurvivesEveryCorruptedByteOfTheSectionTable) {
  const std::string fixture = testing::ReadFile(kFixturePath);
  testing::TempDir dir;
  // Flip bytes across the ELF header, where offsets and counts live.
  for (std::size_t at = 0; at < 64; ++at) {
    std::string damaged = fixture;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
    testing::WriteFile(dir / "damaged", damaged);
    const std::string version = ReadVersionString(dir / "damaged");
    EXPECT_TRUE(version.empty() || version == "1.10.0.300") << "byte " << at << ": " << version;
  }
}

}  // namespace
}  // namespace tunelot
