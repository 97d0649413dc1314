#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

namespace tunelot {

// The program's own settings: one ini file in the user's config folder, a group for each
// feature. A value that cannot be saved still holds for this run; the store says so once,
// through the failure handler, in the same words for every setting.
class SettingsStore {
 public:
  using SaveFailure = std::function<void(const QString& message)>;
  using Values = std::initializer_list<std::pair<const char*, QVariant>>;

  explicit SettingsStore(QString file, SaveFailure onSaveFailure = {});

  // tunelot.ini in the user's config folder.
  static QString DefaultFile();
  const QString& File() const { return file_; }

  // The value saved under the group, or the fallback where none is.
  bool Bool(const char* group, const char* key, bool fallback = false) const;
  QString Text(const char* group, const char* key, const QString& fallback = {}) const;

  // Writes the values into the group at once. `what` names them in the failure message
  // ("the copy settings"); false when the file could not be written.
  bool Save(const char* group, Values values, const QString& what);

 private:
  QString file_;
  SaveFailure onSaveFailure_;
};

}  // namespace tunelot
