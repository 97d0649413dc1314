#include "playlists/playlist_paths.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "exchange/list_file.h"
#include "platform/slices.h"
#include "playlists/file_url.h"

namespace tunelot {
namespace {

constexpr std::size_t kNamedMissing = 5;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

std::string WithSlashes(std::string_view entry) {
  std::string path(entry);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Whether the path has a doubled separator or a "." or ".." step to resolve.
bool HasStepsToResolve(std::string_view path) {
  if (path.find("//") != std::string_view::npos) return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view step = path.substr(start, end - start);
    if (step == "." || step == "..") return true;
    start = end + 1;
  }
  return false;
}

// Most entries are normal already; parsing each into a filesystem path costs a playlist
// of a whole collection more than reading it.
std::string Normal(const std::string& path) {
  if (!HasStepsToResolve(path)) return path;
  return std::filesystem::path(path).lexically_normal().string();
}

std::string Joined(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(relative);
  return Normal(path);
}

// The part after a drive letter, as a path relative to the drive's root.
std::string AfterDrive(const std::string& path) {
  const std::size_t start = path.find_first_not_of('/', 2);
  return start == std::string::npos ? std::string() : path.substr(start);
}

// The drive-relative path from `folder` and each folder above it, the first that holds
// the file; the one from `folder` itself when none does.
std::string FoundUpwards(const std::string& folder, const std::string& relative) {
  std::filesystem::path current(Normal(folder));
  if (!current.has_filename()) current = current.parent_path();
  while (!current.empty()) {
    const std::string candidate = Joined(current.string(), relative);
    if (IsPresentFile(candidate)) return candidate;
    if (current == current.root_path()) break;
    current = current.parent_path();
  }
  return Joined(folder, relative);
}

struct ResolvedEntry {
  std::optional<std::string> path;
  bool present = false;
};

ResolvedEntry Resolved(const std::string& entry, const std::string& folder) {
  std::optional<std::string> path = EntryPath(entry, folder);
  if (!path) return {};
  const std::string slashed = WithSlashes(entry);
  if (!HasUrlScheme(entry) && HasDriveLetter(slashed)) {
    path = FoundUpwards(folder, AfterDrive(slashed));
  }
  const bool present = IsPresentFile(*path);
  return {std::move(path), present};
}

}  // namespace

bool IsPresentFile(const std::string& path) {
  struct stat info {};
  return path.find('\0') == std::string::npos && stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

std::optional<std::string> EntryPath(std::string_view entry, const std::string& folder) {
  if (HasUrlScheme(entry)) {
    std::optional<std::string> local = LocalPathOfFileUrl(entry);
    if (local) return Normal(*local);
    return std::nullopt;
  }
  const std::string path = WithSlashes(entry);
  if (HasDriveLetter(path)) return Joined(folder, AfterDrive(path));
  if (path.starts_with('/')) return Normal(path);
  return Joined(folder, path);
}

PlaylistSongs ResolvePlaylistEntries(const std::vector<std::string>& entries,
                                     const std::string& folder) {
  // Each entry waits on the system to find its file, so the entries are looked up in
  // slices at once and then taken in their order.
  std::vector<ResolvedEntry> resolved(entries.size());
  RunInSlices(entries.size(), SliceThreads(entries.size()),
              [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                  resolved[i] = Resolved(entries[i], folder);
              });
  PlaylistSongs songs;
  for (ResolvedEntry& entry : resolved) {
    if (!entry.path) {
      ++songs.skippedUrls;
    } else if (entry.present) {
      songs.present.push_back(std::move(*entry.path));
    } else {
      songs.missing.push_back(std::move(*entry.path));
    }
  }
  return songs;
}

std::optional<std::string> LeftOutNotice(const PlaylistSongs& songs) {
  if (songs.missing.empty() && songs.skippedUrls == 0) return std::nullopt;
  std::string notice;
  if (!songs.missing.empty()) {
    notice = std::to_string(songs.missing.size()) +
             " file(s) of the playlist were not found and were left out:";
    const std::size_t named = std::min(songs.missing.size(), kNamedMissing);
    for (std::size_t i = 0; i < named; ++i) notice += "\r\n" + VisibleNul(songs.missing[i]);
    if (songs.missing.size() > named) {
      notice += "\r\n... and " + std::to_string(songs.missing.size() - named) + " more";
    }
  }
  if (songs.skippedUrls > 0) {
    if (!notice.empty()) notice += "\r\n";
    notice += std::to_string(songs.skippedUrls) +
              " web address(es) of the playlist were skipped: only files can be copied.";
  }
  return notice;
}

}  // namespace tunelot
