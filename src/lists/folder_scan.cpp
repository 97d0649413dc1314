#include "lists/folder_scan.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "lists/duplicate_test.h"
#include "lists/text_rules.h"
#include "platform/folder_listing.h"

namespace tunelot {
namespace {

// A folder being searched, with the entries still to visit. Only the frame whose
// subfolders are being opened holds its folder open (and the start folder, from which the
// others open again), so a deep tree costs memory, not file descriptors.
struct ScanFrame {
  std::string name;
  std::string path;
  FolderId id;
  std::vector<FolderEntry> entries;
  std::size_t next = 0;
  std::optional<OpenFolder> folder;
};

bool HoldsFolders(const std::vector<FolderEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const FolderEntry& entry) { return entry.isFolder; });
}

// The top frame's folder, opened again from the start folder by the names of the frames
// between when it was closed. A folder that is gone or is now another one adds no more
// subfolders.
const OpenFolder* FolderOfTop(std::vector<ScanFrame>& stack) {
  ScanFrame& top = stack.back();
  if (top.folder) return &*top.folder;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < stack.size(); ++i) names.push_back(stack[i].name);
  top.folder = stack.front().folder->OpenBelow(names);
  if (top.folder && top.folder->Id() == top.id) return &*top.folder;
  top.folder.reset();
  const auto rest = top.entries.begin() + static_cast<std::ptrdiff_t>(top.next);
  top.entries.erase(std::remove_if(rest, top.entries.end(),
                                   [](const FolderEntry& entry) { return entry.isFolder; }),
                    top.entries.end());
  return nullptr;
}

std::string ComparableExtension(std::string_view extension) {
  return AsciiUpper(TrimControls(extension));
}

}  // namespace

std::string ScanFolderPath(const std::string& boxText, PathStyle style) {
  return boxText + PathSeparator(style);
}

bool HasExtension(std::string_view path, std::string_view extension, PathStyle style) {
  return ComparableExtension(ExtensionPart(path, style)) == ComparableExtension(extension);
}

void ScanFolder(const std::string& folderPath, const std::string& extension,
                std::vector<std::string>& found) {
  std::optional<OpenFolder> root = OpenFolder::Open(folderPath);
  if (!root) return;
  // Folders already searched, by identity: a tree full of links stays finite and linear.
  std::set<FolderId> searched{root->Id()};
  // An explicit stack: trees hundreds of levels deep must not exhaust the call stack.
  std::vector<ScanFrame> stack;
  stack.push_back(ScanFrame{{}, folderPath, root->Id(), root->ReadEntries(), 0, std::move(root)});
  while (!stack.empty()) {
    ScanFrame& top = stack.back();
    if (top.next == top.entries.size()) {
      stack.pop_back();
      continue;
    }
    const FolderEntry entry = top.entries[top.next++];
    std::string path = top.path + entry.name;
    if (!entry.isFolder) {
      if (HasExtension(path, extension)) found.push_back(std::move(path));
      continue;
    }
    const OpenFolder* parent = FolderOfTop(stack);
    if (parent == nullptr) continue;
    std::optional<OpenFolder> child = parent->OpenChild(entry.name);
    if (!child || !searched.insert(child->Id()).second) continue;
    ScanFrame frame{entry.name,  path + PathSeparator(), child->Id(), child->ReadEntries(), 0,
                    std::nullopt};
    if (HoldsFolders(frame.entries)) {
      if (stack.size() > 1) top.folder.reset();
      frame.folder = std::move(child);
    }
    stack.push_back(std::move(frame));
  }
}

std::size_t AppendNewPaths(FileList& input, std::vector<std::string> found) {
  KeepNewPaths(input, found);
  const std::size_t appended = found.size();
  input.AppendPaths(std::move(found));
  return appended;
}

void KeepNewPaths(const FileList& input, std::vector<std::string>& found, PathStyle style) {
  DuplicateSet held(input, style);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (held.Contains(found[i])) continue;
    held.Add(found[i]);
    if (kept != i) found[kept] = std::move(found[i]);
    ++kept;
  }
  found.resize(kept);
}

}  // namespace tunelot
