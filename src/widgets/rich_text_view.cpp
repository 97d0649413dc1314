#include "widgets/rich_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <memory>
#include <stdexcept>

#include "widgets/print_glyphs.h"

namespace tunelot {
namespace {

// A copy of the document laid out for the printer's page, without the margin the view
// keeps around its text, and with its words set letter by letter.
// Empty paragraphs at the end show nothing, but can take a page of their own on paper.
void RemoveTrailingEmptyParagraphs(QTextDocument& document) {
  while (document.blockCount() > 1 && document.lastBlock().text().trimmed().isEmpty()) {
    QTextCursor cursor(document.lastBlock());
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
}

std::unique_ptr<QTextDocument> PageCopy(const QTextDocument& document, QPrinter& printer,
                                        const QSizeF& page) {
  std::unique_ptr<QTextDocument> copy(document.clone());
  RemoveTrailingEmptyParagraphs(*copy);
  SetWithoutLigatures(*copy);
  copy->documentLayout()->setPaintDevice(&printer);
  copy->setDocumentMargin(0);
  copy->setPageSize(page);
  return copy;
}

// Only the lines of this page, each on the page where its middle lies. The clip alone hides
// the lines of a paragraph that goes on over the page break, but their text would still be
// in the printed file, found by search and read aloud on the wrong page.
void DrawLinesWithin(const QTextDocument& document, QPainter& painter, const QRectF& page) {
  const QAbstractTextDocumentLayout* layout = document.documentLayout();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (!layout->blockBoundingRect(block).intersects(page)) continue;
    const QTextLayout* text = block.layout();
    for (int i = 0; i < text->lineCount(); ++i) {
      const QTextLine line = text->lineAt(i);
      const qreal middle = text->position().y() + line.rect().center().y();
      if (middle >= page.top() && middle < page.bottom()) line.draw(&painter, text->position());
    }
  }
}

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAcceptRichText(false);
}

void RichTextView::Print(QPrinter& printer, const QString& jobName) const {
  printer.setDocName(jobName);
  printer.setFullPage(false);
  printer.setPageMargins(PrintMargins, QPageLayout::Inch);
  const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const std::unique_ptr<QTextDocument> copy = PageCopy(*document(), printer, page);
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started");
  const int pages = copy->pageCount();
  for (int index = 0; index < pages; ++index) {
    if (index > 0) printer.newPage();
    const QRectF shown(QPointF(0, index * page.height()), page);
    painter.save();
    painter.translate(0, -shown.top());
    painter.setClipRect(shown);
    DrawLinesWithin(*copy, painter, shown);
    painter.restore();
  }
  painter.end();
  if (printer.printerState() == QPrinter::Error) {
    throw std::runtime_error("The document could not be printed");
  }
}

}  // namespace tunelot
