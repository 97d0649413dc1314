#pragma once

#include <exception>
#include <string>
#include <utility>

#include "lists/file_list.h"
#include "platform/number_format.h"

namespace tunelot {

// A byte count as "#,##0.00" with " bytes", " KB", " MB" or " GB", stepping up while
// the value is greater than 1024; rounded half away from zero.
std::string FormatSize(double bytes, const NumberSeparators& separators);
std::string FormatSize(double bytes);

// The size text of the sum of the sizes of all entries; throws FileOpenError from the
// first file that cannot be opened. The sizes are read on several threads, each file once.
std::string ListSizeText(const FileList& list);

enum class ListRole { Input, Output };

// The texts a status line shows before its first refresh.
std::string InitialStatusText(ListRole role);

// The status line of a list: its count, its wording and its size text. Throws as
// ListSizeText does, in which case the shown line keeps its previous text.
std::string StatusLineText(const FileList& list, ListRole role);

// A list and the status line it shows.
struct ListLine {
  const FileList& list;
  ListRole role;
};

// A refreshed status line: its text, or the error that keeps the previous text.
struct LineRefresh {
  std::string text;
  std::exception_ptr error;
};

// The status lines of two lists from one reading of all their files, which is as fast as
// reading the longer list alone. Each line is what StatusLineText gives or throws; the
// first list's files come first, so a failure in the first list may leave the second
// line unread, with an error too, as a refresh that would not run after the first fails.
std::pair<LineRefresh, LineRefresh> StatusLineTexts(const ListLine& first, const ListLine& second);

}  // namespace tunelot
