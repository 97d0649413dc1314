#include "platform/number_format.h"

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

std::string UserLocaleText(LCTYPE item) {
  wchar_t text[16] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, 16);
  return length > 1 ? win32::Narrow({text, static_cast<std::size_t>(length - 1)}) : std::string();
}

}  // namespace

// The separators of the user's regional settings, as the Control Panel sets them.
NumberSeparators UserNumberSeparators() {
  NumberSeparators separators;
  const std::string thousands = UserLocaleText(LOCALE_STHOUSAND);
  const std::string decimal = UserLocaleText(LOCALE_SDECIMAL);
  if (!thousands.empty()) separators.thousands = thousands;
  if (!decimal.empty()) separators.decimal = decimal;
  return separators;
}

}  // namespace tunelot
