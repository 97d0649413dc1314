#include "platform/version_record.h"

#include <vector>

#include "platform/win32/system_api.h"

namespace tunelot {

// The fixed file information of the file's version resource, the root block "\".
std::string ReadVersionString(const std::string& path) {
  const std::optional<std::wstring> wide = win32::ApiPath(path);
  if (!wide) return {};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide->c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(wide->c_str(), 0, size, block.data())) return {};
  void* root = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", &root, &length) || root == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(root);
  if (fixed.dwSignature != kVersionRecordSignature) return {};
  return FormatFileVersion(fixed.dwFileVersionMS, fixed.dwFileVersionLS);
}

std::string RunningProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return win32::Narrow({buffer.data(), length});
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tunelot
