// Handing a file to its program through the Windows shell, as far as a test may go without
// starting one.
#include "platform/win32/shell.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/play_rules.h"
#include "platform/version_record.h"
#include "platform/win32/system_api.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;

// A file type of the test's own, opened by the test program, for the test's lifetime.
// Written through the merged view of the file types, which takes it to the user's part of
// the registry unless the test runs as an administrator.
class TestFileType {
 public:
  TestFileType() {
    const std::wstring command = L"\"" + *win32::Wide(RunningProgramPath()) + L"\" \"%1\"";
    registered_ = Set(L".tunelot-test", L"TunelotTest.File") &&
                  Set(L"TunelotTest.File\\shell\\open\\command", command);
  }
  ~TestFileType() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".tunelot-test");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"TunelotTest.File");
  }
  bool registered() const { return registered_; }

 private:
  static bool Set(const wchar_t* key, const std::wstring& value) {
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key, nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
  }
  bool registered_ = false;
};

TEST(WindowsShell, NamesAProgramOnlyForAnExistingFileOfAKnownType) {
  TestFileType type;
  ASSERT_TRUE(type.registered());
  TempDir dir;
  testing::WriteFile(dir / "song.tunelot-test", "x");
  testing::WriteFile(dir / "song.tunelot-unknown", "x");
  EXPECT_TRUE(win32::HasAssociation(dir / "song.tunelot-test"));
  EXPECT_FALSE(win32::HasAssociation(dir / "song.tunelot-unknown"));
  EXPECT_FALSE(win32::HasAssociation(dir / "missing.tunelot-test"));
  EXPECT_FALSE(win32::HasAssociation(std::string(dir / "song.tunelot-test") + '\0' + "x"));
}

TEST(WindowsShell, AMissingFileStartsNothingAndSaysSo) {
  TempDir dir;
  const int code = win32::OpenWithAssociation(dir / "missing.mp3", "", nullptr);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ShellErrorText(code), "File not found");
  EXPECT_EQ(win32::OpenWithAssociation(dir / "caf\xE9.mp3", "", nullptr), 2);
}

}  // namespace
}  // namespace tunelot
