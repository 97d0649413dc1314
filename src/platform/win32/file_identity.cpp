#include "platform/file_identity.h"

#include "platform/win32/system_api.h"

namespace tunelot {

// The volume's serial number and the file's index on it, following links.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) return std::nullopt;
  const win32::Handle file = win32::OpenExisting(*wide, 0);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace tunelot
