#pragma once

#include <QFont>
#include <QTextDocument>

namespace tunelot {

// Printed text must read back as typed when it is copied out of a PDF, searched or read by
// pdftotext: "fi" and "fl" set as one ligature glyph come back as U+FB01 and U+FB02. Qt 6.4
// has no switch for font features, but its shaper turns the ligature features off whenever a
// font has a letter spacing, in every script where ligatures are only cosmetic. The spacing
// used is the smallest Qt keeps (1/64 of a device pixel, its fixed-point step), too small
// to see in print.
QFont WithoutLigatures(QFont font);

// The same for every piece of text in the document, for printing it.
void SetWithoutLigatures(QTextDocument& document);

}  // namespace tunelot
