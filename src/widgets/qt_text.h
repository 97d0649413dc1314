#pragma once

#include <QString>
#include <string>

namespace tunelot {

// Paths are bytes in the core and text on the screen; the conversion is the system's
// file name encoding. Bytes that are not valid in it (a Latin-1 name under UTF-8) become
// U+FFFD and do not come back, so whatever holds a path as text (the path boxes, the
// player's arguments) cannot carry such a name; the clipboard carries the bytes beside it.
inline QString ToQt(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string FromQt(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tunelot
