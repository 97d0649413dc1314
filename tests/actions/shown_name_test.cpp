#include "actions/shown_name.h"

#include <gtest/gtest.h>

namespace tunelot {
namespace {

TEST(ShownNameTest, ControlCharactersShowAsTheirPictures) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"plain.mp3", "plain.mp3"},
      {"new\nline.mp3", "new\u240aline.mp3"},
      {"cr\r\nlf", "cr\u240d\u240alf"},
      {std::string("nul\0.mp3", 8), "nul\u2400.mp3"},
      {"tab\t.mp3", "tab\u2409.mp3"},
      {"\x1f\x7f", "\u241f\u2421"},
      {"Café ♪.mp3", "Café ♪.mp3"},
      {"caf\xe9.mp3", "caf\xe9.mp3"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShownName(c.name), c.shown);
  }
}

}  // namespace
}  // namespace tunelot
