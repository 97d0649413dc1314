#include "playlists/playlist_paths.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "exchange/list_file.h"
#include "platform/ascii_case.h"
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

// The part of a file URL after "file:" and its slashes when a drive letter follows there as
// written ("file:///E:/x.mp3", "file://E:/x.mp3"); an escaped colon ("%3A") is no drive.
std::optional<std::string_view> UrlDrivePath(std::string_view entry) {
  constexpr std::string_view kScheme = "file:";
  if (AsciiLower(entry.substr(0, kScheme.size())) != kScheme) return std::nullopt;
  std::string_view rest = entry.substr(kScheme.size());
  rest.remove_prefix(std::min(rest.find_first_not_of('/'), rest.size()));
  if (!HasDriveLetter(rest) || !(rest.size() == 2 || rest[2] == '/' || rest[2] == '\\')) {
    return std::nullopt;
  }
  return rest;
}

// The path on the playlist's drive that an entry written on Windows names, relative to
// the drive's root: after a drive letter ("E:\Music\x.mp3", "file:///E:/Music/x.mp3") or
// after a single leading backslash ("\Music\x.mp3", the root of the playlist's own
// drive). Nothing for any other entry.
std::optional<std::string> DriveRelativePart(std::string_view entry) {
  if (HasUrlScheme(entry)) {
    const std::optional<std::string_view> drivePath = UrlDrivePath(entry);
    if (!drivePath) return std::nullopt;
    const std::optional<std::string> local =
        LocalPathOfFileUrl("file:///" + std::string(*drivePath));
    if (!local) return std::nullopt;
    return AfterDrive(WithSlashes(local->substr(1)));
  }
  const std::string path = WithSlashes(entry);
  if (HasDriveLetter(path)) return AfterDrive(path);
  if (entry.starts_with('\\') && !entry.starts_with("\\\\")) return path.substr(1);
  return std::nullopt;
}

// The path from `folder` and each folder above it, the first that holds the file; the one
// from `folder` itself when none does.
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

ResolvedEntry ResolvedSpelling(const std::string& spelling, const std::string& folder) {
  if (const std::optional<std::string> relative = DriveRelativePart(spelling)) {
    std::string path = FoundUpwards(folder, *relative);
    const bool present = IsPresentFile(path);
    return {std::move(path), present};
  }
  std::optional<std::string> path = EntryPath(spelling, folder);
  const bool present = path && IsPresentFile(*path);
  return {std::move(path), present};
}

// The first spelling whose file is there; else the first that names a local path, as
// missing; else nothing, for a web address.
ResolvedEntry Resolved(const PlaylistEntry& entry, const std::string& folder) {
  ResolvedEntry first = ResolvedSpelling(entry.text, folder);
  if (first.present) return first;
  for (const std::string& alternative : entry.alternatives) {
    ResolvedEntry other = ResolvedSpelling(alternative, folder);
    if (other.present) return other;
    if (!first.path) first = std::move(other);
  }
  return first;
}

}  // namespace

bool IsPresentFile(const std::string& path) {
  struct stat info {};
  return path.find('\0') == std::string::npos && stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

std::optional<std::string> EntryPath(std::string_view entry, const std::string& folder) {
  if (const std::optional<std::string> relative = DriveRelativePart(entry)) {
    return Joined(folder, *relative);
  }
  if (HasUrlScheme(entry)) {
    std::optional<std::string> local = LocalPathOfFileUrl(entry);
    if (local) return Normal(*local);
    return std::nullopt;
  }
  const std::string path = WithSlashes(entry);
  if (path.starts_with('/')) return Normal(path);
  return Joined(folder, path);
}

PlaylistSongs ResolvePlaylistEntries(const std::vector<PlaylistEntry>& entries,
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

std::optional<std::string> NoSongsNotice(const std::string& playlistPath,
                                         const PlaylistSongs& songs) {
  if (!songs.present.empty()) return std::nullopt;
  const std::string shown = VisibleNul(playlistPath);
  const std::optional<std::string> leftOut = LeftOutNotice(songs);
  if (!leftOut) return "The playlist " + shown + " holds no songs.";
  return "No song of the playlist " + shown + " could be added.\r\n" + *leftOut;
}

}  // namespace tunelot
