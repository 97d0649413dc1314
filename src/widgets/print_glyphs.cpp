#include "widgets/print_glyphs.h"

#include <QTextCharFormat>
#include <QTextCursor>

namespace tunelot {
namespace {

constexpr qreal kLeastLetterSpacing = 1.0 / 64;

}  // namespace

QFont WithoutLigatures(QFont font) {
  font.setLetterSpacing(QFont::AbsoluteSpacing, kLeastLetterSpacing);
  return font;
}

void SetWithoutLigatures(QTextDocument& document) {
  document.setDefaultFont(WithoutLigatures(document.defaultFont()));
  QTextCharFormat spaced;
  spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
  spaced.setFontLetterSpacing(kLeastLetterSpacing);
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  all.mergeCharFormat(spaced);
}

}  // namespace tunelot
