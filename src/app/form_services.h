#pragma once

#include <QString>

namespace tunelot {

class Dialogs;
class ReportInteraction;
class Shell;
class StickWriter;
class SpaceQuery;
class UdisksClient;

// The seams the main window talks through, so tests can put fakes in their place.
struct FormServices {
  Dialogs* dialogs = nullptr;
  StickWriter* writer = nullptr;
  SpaceQuery* spaceQuery = nullptr;
  Shell* shell = nullptr;
  // nullptr: the print component's own preview and options windows.
  ReportInteraction* reportInteraction = nullptr;
  // nullptr: no stick list and no safe removal, as without the desktop's disk service.
  UdisksClient* sticks = nullptr;
  // Empty: the program's settings file in the user's config folder.
  QString settingsFile{};
};

}  // namespace tunelot
