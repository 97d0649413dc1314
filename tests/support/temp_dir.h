#pragma once

#include <filesystem>
#include <string>

namespace tunelot::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` joined to the folder with "/"; on Windows with "\", and each "/" in it
  // written as "\", so the paths follow the platform's path rules.
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

// `path` as the file system library takes it: on Windows the program's UTF-8 in the wide
// form, elsewhere the bytes as they are.
std::filesystem::path FsPath(const std::string& path);

// Writes `content` to `path`, creating the folders above it.
void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

}  // namespace tunelot::testing
