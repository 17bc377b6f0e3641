#include "ui/widgets/memo_pane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace morv {
namespace {

constexpr int kLargestFontSize = 1000;  // points

}  // namespace

MemoPane::MemoPane(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left to right, as the window itself. Left to Qt to find out, every question about a
    // place in a paragraph (a selection, a highlighted mark, the caret) would scan the
    // paragraph for its first letter: in a long paragraph of marks only, the whole of it.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { KeepLongLayouts(position, added); });
}

void MemoPane::KeepLongLayouts(int position, int added) {
    const QTextDocument* doc = document();
    const int end = position + added;
    for (QTextBlock block = doc->findBlock(position); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.length() > kLongParagraph && block.layout() != nullptr)
            block.layout()->setCacheEnabled(true);
    }
}

QString MemoPane::PaneText() const {
    const QTextDocument* doc = document();
    QString text;
    text.reserve(doc->characterCount() + doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin()) {
            text += u"\r\n";
        }
        text += block.text();
    }
    return text;
}

QString MemoPane::PaneText(const std::function<bool(qsizetype, qsizetype)>& keepGoing) const {
    constexpr qsizetype kUnitsBetweenQuestions = 1 << 20;
    const QTextDocument* doc = document();
    for (;;) {
        const int revision = doc->revision();
        const qsizetype total = doc->characterCount() + doc->blockCount();
        QString text;
        text.reserve(total);
        qsizetype asked = 0;
        bool changed = false;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block != doc->begin()) {
                text += u"\r\n";
            }
            text += block.text();
            if (text.size() - asked >= kUnitsBetweenQuestions) {
                asked = text.size();
                if (!keepGoing(asked, total)) {
                    return {};
                }
                if (doc->revision() != revision) {
                    changed = true;  // the blocks walked so far may be gone
                    break;
                }
            }
        }
        if (!changed) {
            return text;
        }
    }
}

bool MemoPane::SetPaneText(const QString& text,
                           const std::function<bool(qsizetype, qsizetype)>& keepGoing) {
    if (keepGoing && !keepGoing(0, text.size())) {
        clear();
        return false;
    }
    setPlainText(text);
    return true;
}

void MemoPane::SetFontSize(int size) {
    QFont paneFont = font();
    const QFont platformFont = QApplication::font();
    if (size == 0) {
        if (platformFont.pointSizeF() > 0) {
            paneFont.setPointSizeF(platformFont.pointSizeF());
        } else {
            paneFont.setPixelSize(platformFont.pixelSize());
        }
        setFont(paneFont);
        return;
    }
    size = std::clamp(size, -kLargestFontSize, kLargestFontSize);
    const int pixels = std::max(1, qRound(std::abs(size) * logicalDpiY() / 72.0));
    paneFont.setPixelSize(pixels);
    if (size < 0) {
        // The wanted height is that of the whole cell: scale the em size down to fit it.
        const int cell = QFontMetrics(paneFont).height();
        if (cell > 0) {
            paneFont.setPixelSize(std::max(1, qRound(double(pixels) * pixels / cell)));
        }
    }
    setFont(paneFont);
}

void MemoPane::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent paragraphBreak(event->type(), event->key(),
                                 event->modifiers() & ~Qt::ShiftModifier, event->text(),
                                 event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&paragraphBreak);
        event->setAccepted(paragraphBreak.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* MemoPane::createMimeDataFromSelection() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

}  // namespace morv
