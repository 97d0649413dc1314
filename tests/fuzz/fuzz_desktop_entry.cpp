// A .desktop file of arbitrary bytes, read as the program reads the desktop's applications:
// its key file parses, and the Exec line, where it can be split, takes any file name as
// whole arguments: the name never changes how many arguments there are, and never shares
// an argument with text the Exec quoted, the way a shell command is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/desktop_entry.h"
#include "platform/key_file.h"

namespace tunelot::fuzz {
namespace {

// Names that a shell or a careless splitter would take apart.
constexpr const char* kFileNames[] = {"/music/a.mp3", "/music/two words \"quoted\".mp3",
                                      "/music/$(touch x);`id`\\ 'q' %f.mp3"};

// Whether an argument of `exec` holds both quoted text and a field code, told apart by
// the quoting rules alone: such an Exec must be refused.
bool HasCodeBesideQuotes(const std::string& exec) {
  bool inQuotes = false;
  bool quoted = false;
  bool code = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (inQuotes) {
      // In quotes a backslash escapes only these four; before anything else it is itself.
      if (c == '\\' && i + 1 < exec.size() &&
          std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else if (c == '%' && i + 1 < exec.size() && exec[++i] != '%') {
        return true;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (quoted && code) return true;
      quoted = code = false;
    } else if (c == '"') {
      inQuotes = quoted = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      const char next = exec[++i];
      code = code || next != '%';
    }
  }
  return quoted && code;
}

void CheckKeyFile(const KeyFile& file) {
  for (const auto& [groupName, group] : file) {
    Require(groupName.find('\n') == std::string::npos, "a group name is one line");
    for (const auto& [key, value] : group) {
      Require(!key.empty(), "a key is never empty");
      Require(key.find('\n') == std::string::npos && value.find('\n') == std::string::npos,
              "a key and its raw value are one line");
      for (const std::string& item : SplitListValue(value)) {
        Require(!item.empty(), "a list value has no empty items");
      }
    }
  }
}

void CheckExec(const DesktopApp& app) {
  std::size_t count = 0;
  for (const char* name : kFileNames) {
    const std::vector<std::string> arguments = ExecArguments(app, name);
    if (name == kFileNames[0]) count = arguments.size();
    Require(arguments.size() == count, "a file name never changes the number of arguments");
    if (arguments.empty()) continue;
    bool named = false;
    for (const std::string& argument : arguments) {
      named = named || argument.find(name) != std::string::npos;
    }
    Require(named, "the file name is in the arguments whole");
    Require(!HasCodeBesideQuotes(app.exec), "a field code beside quoted text is refused");
  }
}

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  static ScratchFolder scratch;
  const std::string file = scratch.Write("player.desktop", AsText(data, size));
  const std::optional<KeyFile> keys = ReadKeyFile(file);
  Require(keys.has_value(), "a regular file reads as a key file");
  CheckKeyFile(*keys);
  const std::optional<DesktopApp> app = ReadDesktopEntry(file, "player.desktop");
  if (!app) return 0;
  Require(app->hidden || !app->exec.empty(), "an application has an Exec");
  CheckExec(*app);
  return 0;
}
