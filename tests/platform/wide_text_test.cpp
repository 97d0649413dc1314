#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tunelot {
namespace {

TEST(WideText, TurnsUtf8IntoUtf16AndBackUnchanged) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"C:\\Music\\Song.mp3", u"C:\\Music\\Song.mp3"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F", u"\u041F\u0435\u0441\u043D\u044F"},
      {"\xE6\x9B\xB2", u"\u66F2"},
      {"\xF0\x9F\x8E\xB5.mp3", u"\U0001F3B5.mp3"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      // Lone surrogates, which Windows names may hold, spelt as their own three bytes.
      {"\xED\xA0\x80.mp3", std::u16string{0xD800, u'.', u'm', u'p', u'3'}},
      {"x\xED\xBF\xBF", std::u16string{u'x', 0xDFFF}},
      {"\xED\xA0\x80\xED\xA0\x81", std::u16string{0xD800, 0xD801}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
  }
}

TEST(WideText, RefusesBytesThatAreNoUtf8) {
  for (const char* bytes : {
           "\x80",              // a continuation byte with no lead
           "caf\xE9",           // Latin-1
           "\xC3",              // cut short
           "\xE6\x9B",          // cut short
           "\xC0\xAF",          // overlong "/"
           "\xE0\x80\xAF",      // overlong "/"
           "\xF0\x80\x80\xAF",  // overlong "/"
           "\xF4\x90\x80\x80",  // past U+10FFFF
           "\xF8\x88\x80\x80\x80",
           "\xED\xA0\xBC\xED\xBE\xB5",  // a pair spelt as two halves
       }) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(Utf16FromUtf8(bytes), std::nullopt);
  }
}

}  // namespace
}  // namespace tunelot
