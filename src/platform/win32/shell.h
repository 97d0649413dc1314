#pragma once

#include <windows.h>

#include <string>

namespace tunelot::win32 {

// Handing a file to the program the Windows shell associates with it. Each call answers
// with the shell's code: above 32 when a program was started, otherwise the shell's error
// code, whose texts ShellErrorText and ChooserErrorText give.

// Whether the shell names a program for the file (FindExecutableW); never for a missing
// file.
bool HasAssociation(const std::string& path);

// Starts the file's program with its default action (ShellExecuteExW), the path quoted and
// the argument followed by two empty ones as parameters, in a normal window owned by
// `owner`; does not wait for it.
int OpenWithAssociation(const std::string& path, const std::string& argument, HWND owner);

// Shows the shell's "Open with" chooser for the file (rundll32's OpenAs_RunDLL).
int OpenWithChooser(const std::string& path);

}  // namespace tunelot::win32
