#pragma once

#include <QString>

namespace tunelot {

// Before the one settings file, each feature kept a file of its own in the config folder.
// Their values move into `settingsFile` once, on the first start that finds it missing, so
// a user keeps what was set; the old files are left as they are.
void CarryOverOldSettings(const QString& configFolder, const QString& settingsFile);

}  // namespace tunelot
