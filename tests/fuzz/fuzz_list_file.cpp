// A list file of arbitrary bytes: the reader either fills the list or gives its message,
// and whatever it read saves and reads back to the same rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/list_file.h"
#include "fuzz_support.h"
#include "lists/file_list.h"
#include "platform/errors.h"

namespace tunelot::fuzz {
namespace {

// One input may ask for at most this many cells, so the target stays fast: a nine-byte
// size line can otherwise build half a million rows to save and read back.
constexpr std::int64_t kMaxCells = 20000;

// The size line as the reader takes it: up to the first LF or Ctrl-Z, CRs dropped.
bool AsksForFewCells(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n' || c == '\x1a') break;
    if (c != '\r') line.push_back(c);
  }
  const std::size_t comma = line.find(',');
  if (comma == std::string::npos) return true;
  const std::int64_t columns = ReadNumberField(std::string_view(line).substr(0, comma));
  const std::int64_t rows = ReadNumberField(std::string_view(line).substr(comma + 1));
  return columns <= 0 || rows <= 0 || (columns + 1) * rows <= kMaxCells;
}

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

// A row has cells of further columns only as far as the file filled them.
std::string TextOf(const Entry& entry, std::size_t column) {
  return column <= entry.subItems.size() ? entry.subItems[column - 1].text : std::string();
}

void RequireSameRows(const FileList& read, const FileList& reread) {
  Require(reread.Count() == read.Count(), "a saved list reads back with as many rows");
  Require(reread.ColumnCount() == read.ColumnCount(), "a saved list keeps its columns");
  for (std::size_t i = 0; i < read.ColumnCount(); ++i) {
    Require(reread.ColumnAt(i).width == read.ColumnAt(i).width, "a saved list keeps its widths");
  }
  for (std::size_t row = 0; row < read.Count(); ++row) {
    const Entry& before = read.At(row);
    const Entry& after = reread.At(row);
    Require(after.path == before.path, "a saved list reads back to the same paths");
    if (!before.path.empty()) Require(after.image == before.image, "a path keeps its image");
    for (std::size_t column = 1; column < read.ColumnCount(); ++column) {
      Require(TextOf(after, column) == TextOf(before, column),
              "a saved list keeps the texts of further columns");
    }
  }
}

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  if (!AsksForFewCells(AsText(data, size))) return 0;
  const std::string path = Scratch().Write("list.txt", AsText(data, size));
  FileList read;
  try {
    ReadListFile(read, path);
  } catch (const ListFileError& error) {
    Require(error.what()[0] != '\0', "a refused list file has a message");
    return 0;
  }
  for (const Entry& entry : read.Entries()) {
    Require(entry.path.find_first_of("\r\x1a") == std::string::npos,
            "a read path holds no CR and no Ctrl-Z");
  }
  const std::string saved = Scratch().PathOf("saved.txt");
  WriteListFile(read, saved);
  FileList reread;
  ReadListFile(reread, saved);
  RequireSameRows(read, reread);
  return 0;
}
