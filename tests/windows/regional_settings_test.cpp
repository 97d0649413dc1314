// The user's regional settings, read through the wide API.
#include <gtest/gtest.h>

#include "platform/number_format.h"
#include "win32_files.h"

namespace tunelot {
namespace {

std::string LocaleText(LCTYPE item) {
  wchar_t text[16] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, 16);
  return win32::Narrow(text);
}

TEST(WindowsRegionalSettings, GiveTheNumberSeparators) {
  const NumberSeparators separators = UserNumberSeparators();
  EXPECT_EQ(separators.thousands, LocaleText(LOCALE_STHOUSAND));
  EXPECT_EQ(separators.decimal, LocaleText(LOCALE_SDECIMAL));
  EXPECT_FALSE(separators.decimal.empty());
}

}  // namespace
}  // namespace tunelot
