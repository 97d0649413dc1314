#include "platform/volume_space.h"

#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

std::optional<std::wstring> StartingPath(const std::string& outputPath) {
  if (IsBlank(outputPath)) {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(length, L'\0');
    if (length == 0 || GetCurrentDirectoryW(length, current.data()) != length - 1) {
      return std::nullopt;
    }
    current.resize(length - 1);
    return current;
  }
  if (outputPath.find('\0') != std::string::npos) return std::nullopt;
  const std::optional<std::wstring> wide = win32::Wide(outputPath);
  if (!wide) return std::nullopt;
  return win32::FullPath(*wide);
}

// Missing steps are what a path still being typed has; any other refusal is a real failure.
bool NamesNoFolderYet(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The path one step up, without a trailing "\" unless it is a drive's root; empty at the top.
std::wstring ParentOf(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] == L'\\') --end;
  const std::size_t last = path.rfind(L'\\', end == 0 ? 0 : end - 1);
  if (last == std::wstring::npos || end == 0) return {};
  const bool driveRoot = last == 2 && path[1] == L':';
  return path.substr(0, driveRoot ? last + 1 : last);
}

std::optional<std::wstring> VolumeRootOf(const std::wstring& path) {
  wchar_t root[MAX_PATH + 1] = {};
  if (!GetVolumePathNameW(win32::ApiForm(path).c_str(), root, MAX_PATH + 1)) return std::nullopt;
  return std::wstring(root);
}

// Windows calls FAT12 and FAT16 both "FAT"; the cluster count tells them apart.
FileSystemKind KindOf(const std::wstring& root, DWORD clusters) {
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name,
                             MAX_PATH + 1)) {
    return FileSystemKind::Other;
  }
  const std::wstring_view kind(name);
  if (kind == L"FAT32") return FileSystemKind::Fat32;
  if (kind == L"exFAT") return FileSystemKind::ExFat;
  if (kind == L"FAT" || kind == L"FAT12" || kind == L"FAT16")
    return FatKindOfClusterCount(clusters);
  return FileSystemKind::Other;
}

bool SameFolder(std::wstring a, std::wstring b) {
  if (a.empty() || a.back() != L'\\') a += L'\\';
  if (b.empty() || b.back() != L'\\') b += L'\\';
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> VolumeProbePath(const std::string& outputPath) {
  std::optional<std::wstring> path = StartingPath(outputPath);
  if (!path) return std::nullopt;
  while (true) {
    if (GetFileAttributesW(win32::ApiForm(*path).c_str()) != INVALID_FILE_ATTRIBUTES) {
      return win32::Narrow(*path);
    }
    const DWORD error = GetLastError();
    std::wstring parent = ParentOf(*path);
    if (!NamesNoFolderYet(error) || parent.empty()) return std::nullopt;
    path = std::move(parent);
  }
}

// Asked of the volume's root, which also answers for a probe that is a file; free space is
// what this user may still write, below any quota.
VolumeSpace SystemSpaceQuery::Query(const std::string& outputPath) {
  const std::optional<std::string> probe = VolumeProbePath(outputPath);
  const std::optional<std::wstring> root =
      probe ? VolumeRootOf(*win32::Wide(*probe)) : std::nullopt;
  ULARGE_INTEGER freeToUser{};
  ULARGE_INTEGER total{};
  if (!root || !GetDiskFreeSpaceExW(root->c_str(), &freeToUser, &total, nullptr)) return {};
  VolumeSpace space;
  space.free = BlocksToBytes(freeToUser.QuadPart, 1);
  space.total = BlocksToBytes(total.QuadPart, 1);
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (GetDiskFreeSpaceW(root->c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &clusters) &&
      sectorsPerCluster != 0 && bytesPerSector != 0) {
    space.clusterSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
  }
  space.fileSystem = KindOf(*root, clusters);
  space.isVolumeRoot = !IsBlank(outputPath) && SameFolder(*win32::Wide(*probe), *root) &&
                       SameFolder(*StartingPath(outputPath), *root);
  return space;
}

}  // namespace tunelot
