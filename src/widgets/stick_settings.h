#pragma once

#include <QString>

#include "stick_order/target_naming.h"

namespace tunelot {

// The file of the copy settings in the user's configuration folder, beside the print
// options.
QString DefaultStickSettingsFile();

// The settings saved in `file`; off for whatever is not saved.
CopyNaming LoadStickSettings(const QString& file);

// Throws std::runtime_error when the file cannot be written.
void SaveStickSettings(const QString& file, const CopyNaming& naming);

}  // namespace tunelot
