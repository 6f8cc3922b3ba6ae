// Checks that a window is one a user can work in: no two visible sibling
// controls overlap, no caption is cut (font metrics against the control's
// size), no control lies outside its parent, no showing label, button or
// option has an empty caption, no button shows only a picture without a name
// of its own for assistive technology nor is read by another name than the
// caption it shows, no frame lacks a caption, rows in a
// scrolling area fit its width, and no two controls of a window share a
// mnemonic (Alt+letter). checkWindow walks every page of every tab
// widget (clicking the tabs as a user would), checks each page and writes a
// picture of it into the build folder (build/layout-pictures).
//
// Overlap: a sibling may lie over another only when it is opaque and every
// control of the one behind lies either wholly under it or wholly outside it
// (an overlay panel that hides whole controls, never parts of them), and it
// leaves no sliver of a frame behind it (a strip of a tab pane's or a
// frame's border, thinner than a line of text, showing beside the overlay).
//
// Usage in a window test:
//     const QStringList faults = layoutcheck::checkWindow(window, "mywindow", "en");
//     EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
// or, for a window as it shows now, layoutcheck::problems(window) and
// layoutcheck::savePicture(window, name).
//
// A label that shows a value (a size, a time, a count) rather than a caption
// may be empty: the window marks it with the property "kovaValueLabel", or the
// caller names it in Options::valueLabels. While it shows nothing it needs a
// name: an accessible name of its own, or a caption label whose buddy it is;
// else assistive technology reads a nameless label. While it shows a value,
// the name it is read by carries that value. A panel that scrolls inside its
// parent may run past it: a QScrollArea's widget, a panel whose parent has
// visible scroll bars beside it, or one the caller names in Options::scrollPanels.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <functional>

namespace layoutcheck {

struct Options {
    QSet<QString> scrollPanels; // object names of panels that scroll inside their parent
    QSet<QString> valueLabels;  // object names of labels that show a value
    bool names = true;          // buttons and frames need a name of their own
    bool mnemonics = true;      // no two controls of a window share Alt+letter
};

// Folder of the pictures: build/layout-pictures (beside the program folder),
// or KOVA_LAYOUT_PICTURES (the runs under other fonts keep theirs apart).
inline QString pictureDir()
{
    if (const QString own = qEnvironmentVariable("KOVA_LAYOUT_PICTURES"); !own.isEmpty())
        return own;
    QString bin = qEnvironmentVariable("KOVA_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath();
    return QDir(bin).absoluteFilePath(QStringLiteral("../layout-pictures"));
}

inline QString describe(const QWidget* w)
{
    QStringList parts;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        QString n = p->objectName();
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
            n = QString::fromLatin1(p->metaObject()->className());
        parts.prepend(n);
        if (p->isWindow())
            break;
    }
    const QRect g = w->geometry();
    return parts.join(u'/') + QStringLiteral(" (%1,%2 %3x%4)").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// Controls whose child widgets are their own parts, not controls of the page.
inline bool isCompound(const QWidget* w)
{
    if (qobject_cast<const QScrollArea*>(w))
        return false; // its widget is checked as a page
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QMenuBar*>(w)
        || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w)
        || qobject_cast<const QLabel*>(w);
}

// A plain container: its own look is a background or a frame, nothing a
// user reads or clicks.
inline bool isContainer(const QWidget* w)
{
    return !isCompound(w);
}

// The child widgets of w that are part of its page and shown, in stacking
// order (back to front).
inline QList<QWidget*> shownChildren(const QWidget* w)
{
    QList<QWidget*> out;
    if (isCompound(w))
        return out;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        out << c;
    }
    return out;
}

inline bool isOpaque(const QWidget* w)
{
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent);
}

// Where the style puts a frame's caption, in the frame's coordinates.
inline QRect captionRect(const QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.textAlignment = g->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}

// Every shown control (non-container) at or under w, with the part of its
// rectangle that can show (clipped by its parents), in the coordinates of
// `ref`; group box captions count as controls.
// The part of a widget a user reads or clicks, in its own coordinates: a tab
// bar of a tab widget gives the rows its pane's border runs under to the pane.
inline QRect ownRect(const QWidget* w)
{
    QRect r = w->rect();
    if (auto* bar = qobject_cast<const QTabBar*>(w); bar && qobject_cast<const QTabWidget*>(w->parentWidget())) {
        const int base = bar->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, bar);
        switch (bar->shape()) {
        case QTabBar::RoundedNorth:
        case QTabBar::TriangularNorth:
            r.setBottom(r.bottom() - base);
            break;
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            r.setTop(r.top() + base);
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            r.setRight(r.right() - base);
            break;
        default:
            r.setLeft(r.left() + base);
            break;
        }
    }
    return r;
}

inline void collectControls(const QWidget* w, const QWidget* ref, const QRect& clip,
                            QList<QPair<const QWidget*, QRect>>& out)
{
    const QRect r = ownRect(w).translated(w->mapTo(ref, QPoint(0, 0))) & clip;
    if (r.isEmpty())
        return;
    if (!isContainer(w)) {
        out.append({w, r});
        return;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
        const QRect label = captionRect(g);
        const QRect shown = label.translated(w->mapTo(ref, QPoint(0, 0))) & r;
        if (!shown.isEmpty())
            out.append({w, shown});
    }
    for (QWidget* c : shownChildren(w))
        collectControls(c, ref, r, out);
}

// The border of a framed container, in its own coordinates (empty when it
// draws none): a tab widget's pane, a frame's box, a panel's frame.
inline QRect frameRect(const QWidget* w)
{
    if (auto* t = qobject_cast<const QTabWidget*>(w)) {
        if (t->documentMode() || !t->tabBar()->isVisible())
            return {};
        const QRect bar = ownRect(t->tabBar()).translated(t->tabBar()->pos());
        QRect pane = t->rect();
        switch (t->tabPosition()) {
        case QTabWidget::North: pane.setTop(bar.bottom() + 1); break;
        case QTabWidget::South: pane.setBottom(bar.top() - 1); break;
        case QTabWidget::West: pane.setLeft(bar.right() + 1); break;
        case QTabWidget::East: pane.setRight(bar.left() - 1); break;
        }
        return pane;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->isFlat())
            return {};
        QRect box = g->rect();
        if (!g->title().isEmpty())
            box.setTop(captionRect(g).center().y());
        return box;
    }
    if (auto* f = qobject_cast<const QFrame*>(w); f && f->frameShape() != QFrame::NoFrame && f->frameWidth() > 0
        && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractScrollArea*>(w))
        return f->rect();
    return {};
}

// Every shown framed container at or under w that shows whole (not scrolled
// or clipped away in part), with its border in the coordinates of `ref`.
inline void collectFrames(const QWidget* w, const QWidget* ref, const QRect& clip,
                          QList<QPair<const QWidget*, QRect>>& out)
{
    if (!isContainer(w))
        return;
    const QRect at(w->mapTo(ref, QPoint(0, 0)), w->size());
    const QRect f = frameRect(w);
    if (!f.isEmpty() && clip.contains(f.translated(at.topLeft())))
        out.append({w, f.translated(at.topLeft())});
    for (QWidget* c : shownChildren(w))
        collectFrames(c, ref, clip & at, out);
}

// The strips of a frame that an overlay reaching over its outline leaves
// showing beside it and that are thinner than `least`: bits of border, not a
// part of the frame. (An overlay inside the frame keeps the frame around it.)
inline QStringList frameSlivers(const QRect& frame, const QRect& cover, int least)
{
    QStringList out;
    const QRect in = frame & cover;
    if (in.isEmpty() || in == frame)
        return out;
    const bool crosses = cover.left() <= frame.left() || cover.right() >= frame.right() || cover.top() <= frame.top()
        || cover.bottom() >= frame.bottom();
    if (!crosses)
        return out;
    auto strip = [&](int gap, const char* side) {
        if (gap > 0 && gap < least)
            out << QStringLiteral("%1 px at its %2").arg(gap).arg(QLatin1String(side));
    };
    if (cover.top() > frame.top())
        strip(cover.top() - frame.top(), "top");
    if (cover.bottom() < frame.bottom())
        strip(frame.bottom() - cover.bottom(), "bottom");
    if (cover.left() > frame.left())
        strip(cover.left() - frame.left(), "left");
    if (cover.right() < frame.right())
        strip(frame.right() - cover.right(), "right");
    return out;
}

inline QString plainCaption(const QString& t)
{
    QString s = t;
    s.replace(QLatin1String("&&"), QString(QChar(0x1)));
    s.remove(u'&');
    s.replace(QChar(0x1), u'&');
    return s;
}

// The size the text needs in the font of w (several lines where it holds line ends).
inline QSize textSize(const QWidget* w, const QString& text)
{
    const QFontMetrics fm(w->font());
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, t).size();
}

// The size a button or frame caption takes, measured as the style measures it.
inline QSize captionSize(const QWidget* w, const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return QFontMetrics(w->font()).size(Qt::TextShowMnemonic, t);
}

inline bool isEmptyCaption(const QString& t)
{
    return plainCaption(t).trimmed().isEmpty();
}

// The name assistive technology reads for w.
inline QString accessibleNameOf(const QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    return a ? a->text(QAccessible::Name) : w->accessibleName();
}

// A shown label beside w names it: w is its buddy (assistive technology
// reads the caption for it).
inline bool hasCaptionLabel(const QWidget* w)
{
    if (!w->parentWidget())
        return false;
    for (const QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == w && l->isVisible() && !isEmptyCaption(l->text()))
            return true;
    return false;
}

// Caption faults of one control.
inline void checkCaption(const QWidget* w, QStringList& faults, const Options& opt = {})
{
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->movie())
            return;
        const bool valueLabel = l->property("kovaValueLabel").toBool() || opt.valueLabels.contains(l->objectName());
        if (isEmptyCaption(l->text())) {
            // Labels that show a value rather than a caption say so; while
            // they show none, a name of their own tells assistive technology
            // what they are.
            if (!valueLabel)
                faults << QStringLiteral("empty label: ") + describe(w);
            else if (opt.names && accessibleNameOf(l).trimmed().isEmpty() && !hasCaptionLabel(l))
                faults << QStringLiteral("label without a name: ") + describe(w);
            return;
        }
        // A value label is read by its value: a fixed name in its place
        // would be read whatever it shows.
        if (valueLabel && opt.names && (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()))
            && !accessibleNameOf(l).simplified().contains(plainCaption(l->text()).simplified()))
            faults << QStringLiteral("label read as \"%1\" while it shows \"%2\": ")
                          .arg(accessibleNameOf(l), l->text())
                      + describe(w);
        const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                faults << QStringLiteral("label text cut (needs %1 px high): ").arg(l->heightForWidth(l->width()))
                              + describe(w);
            // A single word wider than the label is cut too.
            const QFontMetrics fm(l->font());
            for (const QString& word : plainCaption(l->text()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (fm.horizontalAdvance(word) > cr.width() && word.size() > 1
                    && !word.contains(QRegularExpression(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]")))) {
                    faults << QStringLiteral("label word \"%1\" wider than the label: ").arg(word) + describe(w);
                    break;
                }
            return;
        }
        QSize need;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            need = doc.size().toSize();
        } else {
            need = textSize(w, l->text());
        }
        if (need.width() > cr.width() || need.height() > cr.height())
            faults << QStringLiteral("label text cut (needs %1x%2): ").arg(need.width()).arg(need.height()) + describe(w);
        return;
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const bool emptyText = isEmptyCaption(b->text());
        if (emptyText && b->icon().isNull()) {
            faults << QStringLiteral("empty caption: ") + describe(w);
            return;
        }
        if (emptyText) {
            // A picture alone names nothing: assistive technology would read
            // the caption of the frame around it, or nothing.
            if (opt.names && b->accessibleName().trimmed().isEmpty())
                faults << QStringLiteral("button without a name of its own: ") + describe(w);
            return;
        }
        // A button is read by what it shows: a fixed name of another
        // language or wording in its place would be read instead.
        if (opt.names && !accessibleNameOf(b).simplified().contains(plainCaption(b->text()).simplified()))
            faults << QStringLiteral("button read as \"%1\" while it shows \"%2\": ").arg(accessibleNameOf(b), b->text())
                      + describe(w);
        QSize need = captionSize(w, b->text());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (!b->icon().isNull()) // the picture beside the caption takes its part
            need.rwidth() += b->iconSize().width() + 4;
        QRect area;
        auto* check = qobject_cast<const QCheckBox*>(w);
        auto* option = qobject_cast<const QRadioButton*>(w);
        if (check || option) {
            area = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            const QRect ind = b->style()->subElementRect(
                check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, b);
            if (ind.height() > b->height())
                faults << (check ? QStringLiteral("check box lower than its box: ")
                                 : QStringLiteral("option lower than its circle: "))
                              + describe(w);
        } else if (auto* p = qobject_cast<const QPushButton*>(w)) {
            if (p->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            area = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        } else {
            // Tool buttons and others: the size they ask for.
            const QSize hint = b->minimumSizeHint();
            if (b->width() < hint.width() || b->height() < hint.height())
                faults << QStringLiteral("button smaller than its caption: ") + describe(w);
            return;
        }
        if (need.width() > area.width() || need.height() > area.height())
            faults << QStringLiteral("caption \"%1\" cut (needs %2x%3, has %4x%5): ")
                          .arg(plainCaption(b->text()).replace(u'\n', u' ').replace(u'\r', u' '))
                          .arg(need.width())
                          .arg(need.height())
                          .arg(area.width())
                          .arg(area.height())
                          + describe(w);
        return;
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) {
            // A box drawn round controls says what they are about.
            if (opt.names && !g->isFlat() && g->accessibleName().trimmed().isEmpty())
                faults << QStringLiteral("frame without a caption: ") + describe(w);
            return;
        }
        const QRect label = captionRect(g);
        const QSize need = captionSize(w, g->title());
        // The caption is drawn clipped to the place the style gives it.
        if (label.left() < 0 || label.right() >= g->width() || need.width() > label.width()
            || need.height() > label.height() + 2)
            faults << QStringLiteral("frame caption \"%1\" cut: ").arg(g->title()) + describe(w);
        // Controls of the frame stay clear of its caption.
        for (QWidget* c : shownChildren(w))
            if (c->geometry().intersects(label))
                faults << QStringLiteral("control over the caption of its frame: ") + describe(c);
        return;
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        opt.frame = c->hasFrame();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QSize need = textSize(w, c->currentText());
        if (need.width() > field.width() || QFontMetrics(c->font()).height() > field.height())
            faults << QStringLiteral("list text \"%1\" cut (needs %2, has %3): ")
                          .arg(c->currentText())
                          .arg(need.width())
                          .arg(field.width())
                          + describe(w);
        return;
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect field = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        if (QFontMetrics(e->font()).height() > field.height() + 2)
            faults << QStringLiteral("text box lower than its text: ") + describe(w);
        // A number shows whole or not at all.
        static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9.,]*$"));
        if (e->echoMode() == QLineEdit::Normal && number.match(e->text()).hasMatch()
            && QFontMetrics(e->font()).horizontalAdvance(e->text()) > field.width() - 4)
            faults << QStringLiteral("number \"%1\" cut: ").arg(e->text()) + describe(w);
        return;
    }
    if (auto* t = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QRect r = t->tabRect(i);
            const QSize need = textSize(w, t->tabText(i));
            if (!t->rect().contains(r) || r.width() < need.width() || r.height() < need.height())
                faults << QStringLiteral("tab \"%1\" cut or out of sight: ").arg(plainCaption(t->tabText(i))) + describe(w);
        }
        return;
    }
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        const QSize hint = s->minimumSizeHint();
        if (s->height() < QFontMetrics(s->font()).height())
            faults << QStringLiteral("number box lower than its text (min %1): ").arg(hint.height()) + describe(w);
        return;
    }
}

// The faults of w and of everything under it, as the window shows now.
inline void checkTree(const QWidget* w, QStringList& faults, const Options& opt = {})
{
    checkCaption(w, faults, opt);
    // Rows in a scrolling area scroll up and down; a row wider than the area
    // is cut at its right side.
    if (auto* area = qobject_cast<const QScrollArea*>(w); area && area->widget() && area->widget()->isVisible()
        && !opt.scrollPanels.contains(area->widget()->objectName())
        && area->widget()->width() > area->viewport()->width())
        faults << QStringLiteral("rows wider than their scrolling area (need %1 px, has %2): ")
                      .arg(area->widget()->width())
                      .arg(area->viewport()->width())
                      + describe(w);
    const QList<QWidget*> kids = shownChildren(w);
    if (kids.isEmpty())
        return;

    // Room that the children may use: the parent's rectangle; a viewport
    // with scroll bars beside it lets its panel run past it.
    QRect room = w->rect();
    bool scrollH = false, scrollV = false;
    if (const QWidget* p = w->parentWidget()) {
        for (QObject* o : p->children())
            if (auto* bar = qobject_cast<QScrollBar*>(o); bar && bar->isVisible())
                (bar->orientation() == Qt::Horizontal ? scrollH : scrollV) = true;
    }
    if (auto* area = qobject_cast<const QScrollArea*>(w->parentWidget()); area && area->viewport() == w) {
        scrollH = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        scrollV = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    }
    for (QWidget* c : kids) {
        const QRect g = c->geometry();
        const bool outH = g.left() < room.left() || g.right() > room.right();
        const bool outV = g.top() < room.top() || g.bottom() > room.bottom();
        if (((outH && !scrollH) || (outV && !scrollV)) && !opt.scrollPanels.contains(c->objectName()))
            faults << QStringLiteral("outside its parent: ") + describe(c);
    }

    // Siblings: back to front.
    for (int i = 0; i < kids.size(); ++i) {
        for (int j = i + 1; j < kids.size(); ++j) {
            const QWidget* back = kids[i];
            const QWidget* front = kids[j];
            const QRect both = back->geometry() & front->geometry();
            if (both.isEmpty())
                continue;
            if (isOpaque(front) && isContainer(front)) {
                // An overlay panel: it may hide whole controls, never parts of them.
                QList<QPair<const QWidget*, QRect>> controls;
                collectControls(back, w, back->geometry(), controls);
                const QRect cover = front->geometry();
                for (const auto& [ctl, r] : controls) {
                    const QRect in = r & cover;
                    if (!in.isEmpty() && in != r)
                        faults << QStringLiteral("partly covered by %1: ").arg(describe(front)) + describe(ctl);
                }
                QList<QPair<const QWidget*, QRect>> frames;
                collectFrames(back, w, back->geometry(), frames);
                for (const auto& [fr, r] : frames)
                    for (const QString& sliver : frameSlivers(r, cover, QFontMetrics(fr->font()).height()))
                        faults << QStringLiteral("sliver of a frame (%1) left beside %2: ").arg(sliver, describe(front))
                                      + describe(fr);
                continue;
            }
            faults << QStringLiteral("overlap: %1 and %2").arg(describe(back), describe(front));
        }
    }
    for (QWidget* c : kids)
        checkTree(c, faults, opt);
}

// The letter a caption marks with "&" (Alt+letter), upper case; empty when none.
inline QString mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text.mid(i + 1, 1).toUpper();
    }
    return {};
}

// Controls of one window that share a mnemonic: Alt+letter would reach only
// one of them. Every control the window shows counts, enabled or not, and the
// menu bar's menus. A frame's caption counts too: its Alt+letter moves the
// focus into the frame (or ticks it, when it has a check box).
inline void checkMnemonics(const QWidget* window, QStringList& faults)
{
    QMap<QString, QStringList> owners;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->window() != window)
            continue;
        QString text;
        if (auto* b = qobject_cast<const QAbstractButton*>(c))
            text = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(c); l && l->buddy())
            text = l->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(c))
            text = g->title();
        else if (auto* bar = qobject_cast<const QMenuBar*>(c)) {
            for (const QAction* a : bar->actions())
                if (a->isVisible() && !mnemonicOf(a->text()).isEmpty())
                    owners[mnemonicOf(a->text())] << QStringLiteral("menu \"%1\"").arg(plainCaption(a->text()));
            continue;
        }
        const QString m = mnemonicOf(text);
        if (!m.isEmpty())
            owners[m] << describe(c);
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            faults << QStringLiteral("Alt+%1 shared by: ").arg(it.key()) + it.value().join(QStringLiteral(", "));
}

inline QStringList checkShown(const QWidget* window, const Options& opt = {})
{
    QStringList faults;
    checkTree(window, faults, opt);
    if (window->isWindow() && opt.mnemonics)
        checkMnemonics(window, faults);
    return faults;
}

// The faults of a window as it shows now; scrollPanels and valueLabels as in Options.
inline QStringList problems(QWidget* root, const QSet<QString>& scrollPanels = {}, const QSet<QString>& valueLabels = {})
{
    Options opt;
    opt.scrollPanels = scrollPanels;
    opt.valueLabels = valueLabels;
    return checkShown(root, opt);
}

inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// A click on tab i of a tab widget, as a user makes it.
inline void clickTab(QTabWidget* tabs, int i)
{
    QTabBar* bar = tabs->tabBar();
    const QRect r = bar->tabRect(i);
    if (r.isEmpty() || !bar->isVisible())
        tabs->setCurrentIndex(i);
    else
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    settle();
}

inline QString pageName(const QTabWidget* tabs, int i)
{
    const QString n = tabs->objectName().isEmpty() ? QStringLiteral("tabs") : tabs->objectName();
    return n + u'.' + QString::number(i);
}

// The visible tab widgets directly under w (not inside another tab widget).
inline void topTabWidgets(QWidget* w, QList<QTabWidget*>& out)
{
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisible())
            continue;
        if (auto* t = qobject_cast<QTabWidget*>(c)) {
            out << t;
            continue;
        }
        topTabWidgets(c, out);
    }
}

// Shows every page in turn: every tab of every tab widget, nested tab
// widgets of a page included. Each visit gets the path of selected pages.
inline void forEachPage(QWidget* root, const QString& path, const std::function<void(const QString&)>& visit)
{
    QList<QTabWidget*> tabs;
    topTabWidgets(root, tabs);
    if (tabs.isEmpty()) {
        visit(path);
        return;
    }
    // The first tab widget is walked here; the others in each of its pages
    // stay on their current page (they are walked when their own turn comes).
    QTabWidget* t = tabs.first();
    const int start = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i) || !t->isTabEnabled(i))
            continue;
        clickTab(t, i);
        const QString p = (path.isEmpty() ? QString() : path + u'-') + pageName(t, i);
        QWidget* page = t->widget(i);
        // Nested tab widgets of this page, and then the tab widgets beside t.
        QList<QTabWidget*> nested;
        topTabWidgets(page, nested);
        if (nested.isEmpty())
            visit(p);
        else
            forEachPage(page, p, visit);
    }
    clickTab(t, start);
    for (int k = 1; k < tabs.size(); ++k) {
        QTabWidget* other = tabs[k];
        if (!other->isVisible())
            continue;
        const int s = other->currentIndex();
        for (int i = 0; i < other->count(); ++i) {
            if (i == s || !other->isTabVisible(i) || !other->isTabEnabled(i))
                continue;
            clickTab(other, i);
            visit((path.isEmpty() ? QString() : path + u'-') + pageName(other, i));
        }
        clickTab(other, s);
    }
}

inline QString fileSafe(QString s)
{
    s.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.@-]+")), QStringLiteral("_"));
    return s;
}

// Writes a picture of the window into build/layout-pictures; returns its path.
inline QString savePicture(QWidget* w, const QString& name)
{
    QDir().mkpath(pictureDir());
    const QString path = QDir(pictureDir()).absoluteFilePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    return path;
}

// Checks every page of a shown window and writes a picture of each into
// build/layout-pictures/<window>-<page>-<lang>.png.
inline QStringList checkWindow(QWidget* window, const QString& windowName, const QString& lang,
                               const Options& opt = {})
{
    QStringList faults;
    QDir().mkpath(pictureDir());
    settle();
    forEachPage(window, QString(), [&](const QString& page) {
        settle();
        const QString where = windowName + u'/' + (page.isEmpty() ? QStringLiteral("main") : page) + u'/' + lang + QStringLiteral(": ");
        for (const QString& f : checkShown(window, opt))
            faults << where + f;
        const QString file = fileSafe(windowName + u'-' + (page.isEmpty() ? QStringLiteral("main") : page) + u'-' + lang)
                             + QStringLiteral(".png");
        window->grab().save(QDir(pictureDir()).absoluteFilePath(file));
    });
    return faults;
}

} // namespace layoutcheck
