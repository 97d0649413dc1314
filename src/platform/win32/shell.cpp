#include "platform/win32/shell.h"

#include <shellapi.h>

#include "platform/win32/system_api.h"

namespace tunelot::win32 {
namespace {

// The shell's code for a path that names no file.
constexpr int kFileNotFound = SE_ERR_FNF;

// The shell takes paths in their plain form only, not in the long "\\?\" one.
std::optional<std::wstring> ShellPath(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return Wide(path);
}

int CodeOf(HINSTANCE result) { return static_cast<int>(reinterpret_cast<INT_PTR>(result)); }

}  // namespace

bool HasAssociation(const std::string& path) {
  const std::optional<std::wstring> wide = ShellPath(path);
  if (!wide) return false;
  wchar_t program[MAX_PATH] = {};
  return CodeOf(FindExecutableW(wide->c_str(), L"", program)) > 32;
}

int OpenWithAssociation(const std::string& path, const std::string& argument, HWND owner) {
  const std::optional<std::wstring> file = ShellPath(path);
  const std::optional<std::wstring> wideArgument = Wide(argument);
  if (!file || !wideArgument) return kFileNotFound;
  const std::wstring quotedFile = L"\"" + *file + L"\"";
  const std::wstring parameters = L"\"" + *wideArgument + L"\" \"\" \"\"";
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_NOCLOSEPROCESS;
  request.hwnd = owner;
  request.lpFile = quotedFile.c_str();
  request.lpParameters = parameters.c_str();
  request.lpDirectory = L"";
  request.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&request);
  if (request.hProcess != nullptr) CloseHandle(request.hProcess);
  return CodeOf(request.hInstApp);
}

int OpenWithChooser(const std::string& path) {
  const std::optional<std::wstring> file = ShellPath(path);
  if (!file) return kFileNotFound;
  const std::wstring parameters = L"shell32.dll,OpenAs_RunDLL " + *file;
  return CodeOf(ShellExecuteW(GetDesktopWindow(), L"open", L"RUNDLL32.EXE", parameters.c_str(), L"",
                              SW_SHOWNORMAL));
}

}  // namespace tunelot::win32
