#include "editor/WholeWordWrap.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace wholewords {

namespace {

constexpr QChar kWordJoiner(0x2060);

// Lays the joined text out in lines of the width; the height it takes, or -1
// when a word is wider than a line.
qreal layOut(QTextLayout& layout, qreal width, Qt::Alignment horizontal)
{
    QTextOption option(horizontal);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal y = 0;
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        fits = fits && line.naturalTextWidth() <= width;
    }
    layout.endLayout();
    return fits ? y : -1;
}

// Paints the label's text with whole words in place of QLabel's own painting.
class Painter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* l = qobject_cast<QLabel*>(watched);
        if (!l || !l->wordWrap() || !l->pixmap().isNull() || l->frameShape() != QFrame::NoFrame
            || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()) || l->text().contains(u'&'))
            return false;
        const QString joined = joinWords(l->text());
        if (joined == l->text())
            return false;
        const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        QTextLayout layout(joined, l->font());
        const qreal height = layOut(layout, area.width(), align & Qt::AlignHorizontal_Mask);
        if (height < 0 || height > area.height())
            return false; // whole words would not fit: the label's own lines
        qreal top = area.top();
        if (align & Qt::AlignVCenter)
            top += (area.height() - height) / 2;
        else if (align & Qt::AlignBottom)
            top += area.height() - height;
        QPainter p(l);
        p.setPen(l->palette().color(l->isEnabled() ? QPalette::Normal : QPalette::Disabled, l->foregroundRole()));
        layout.draw(&p, QPointF(area.left(), top));
        return true;
    }
};

} // namespace

QString joinWords(const QString& text)
{
    // Join only where a line may break inside a word: between two letters
    // of one word (a run of katakana) that the line breaker would part.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && text[i - 1].isLetterOrNumber() && text[i].isLetterOrNumber()) {
            words.setPosition(i);
            lines.setPosition(i);
            if (lines.isAtBoundary() && !words.isAtBoundary())
                out += kWordJoiner;
        }
        out += text[i];
    }
    return out;
}

QStringList lines(const QString& text, const QFont& font, int width)
{
    const QString joined = joinWords(text);
    QTextLayout layout(joined, font);
    layOut(layout, width, Qt::AlignLeft);
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << joined.mid(line.textStart(), line.textLength()).remove(kWordJoiner);
    }
    return out;
}

void keepWordsWhole(QLabel* label)
{
    if (!label || label->property("kovaWholeWords").toBool())
        return;
    label->setProperty("kovaWholeWords", true);
    label->installEventFilter(new Painter(label));
}

} // namespace wholewords
