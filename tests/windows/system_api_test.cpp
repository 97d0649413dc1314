/*
 * Checks the path conversion and error texts of the Win32 layer. ApiPath makes a UTF-8 path wide,
 * gives nullopt for bytes that do not convert or an embedded NUL, and for a path past MAX_PATH
 * resolves its steps and adds the long-form prefix. LongPath gives shares the UNC long form and
 * leaves a prefixed path alone.
 */
#include "platform/win32/system_api.h"

#include <gtest/gtest.h>

#include <string>

namespace tunelot {
namespace {

TEST(WindowsSystemApi, PathsAreUtf8MadeWideAndLongOnesGetTheLongForm) {
  EXPECT_EQ(win32::ApiPath("C:\\Music\\caf\xC3\xA9.mp3"), L"C:\\Music\\caf\u00E9.mp3");
  EXPECT_EQ(win32::ApiPath("relative\\a.mp3"), L"relative\\a.mp3");
  EXPECT_EQ(win32::ApiPath("caf\xE9.mp3"), std::nullopt);
  EXPECT_EQ(win32::ApiPath(std::string("a.mp3\0b", 7)), std::nullopt);
  const std::string folder = "C:\\" + std::string(300, 'x');
  EXPECT_EQ(win32::ApiPath(folder + "/a/../b.mp3"),
            L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\b.mp3");
  EXPECT_EQ(win32::LongPath(L"\\\\server\\share\\a.mp3"), L"\\\\?\\UNC\\server\\share\\a.mp3");
  EXPECT_EQ(win32::LongPath(L"\\\\?\\C:\\a.mp3"), L"\\\\?\\C:\\a.mp3");
}

TEST(WindowsSystemApi, ErrorTextsEndWithoutFullStopOrLineBreak) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string text = win32::ErrorText(code);
    SCOPED_TRACE(text);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '\n');
  }
  // An unknown code falls back to "Error" and the code in decimal: 0xDEAD is 57005.
  EXPECT_EQ(win32::ErrorText(0xDEADu), "Error 57005");
}

}  // namespace
}  // namespace tunelot
