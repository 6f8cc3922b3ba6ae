// Layout faults of a shown window: named controls that overlap a visible
// named sibling, lie outside their parent, show a cut or an empty caption.
// Also writes a picture of the window for people to look at.
#pragma once
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace layoutcheck {

inline bool isNamed(const QWidget* w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

inline QString plain(QString caption)
{
    return caption.remove(u'&');
}

inline QStringList faults(QWidget* top)
{
    QStringList out;
    const QList<QWidget*> all = top->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!isNamed(w) || !w->isVisibleTo(top) || !w->parentWidget())
            continue;
        const QString name = w->objectName();
        const QRect inParent = w->parentWidget()->rect();
        if (!inParent.contains(w->geometry()))
            out << name + QStringLiteral(" lies outside its parent");
        for (QWidget* s : all) {
            if (s == w || s->parentWidget() != w->parentWidget() || !isNamed(s) || !s->isVisibleTo(top))
                continue;
            if (name < s->objectName() && w->geometry().intersects(s->geometry()))
                out << name + QStringLiteral(" overlaps ") + s->objectName();
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->pixmap().isNull() && l->text().isEmpty())
                out << name + QStringLiteral(" shows no caption");
            const QRect r = l->contentsRect();
            if (l->wordWrap()) {
                if (l->heightForWidth(r.width()) > r.height() + 1)
                    out << name + QStringLiteral(" is cut (needs %1 px, has %2)").arg(l->heightForWidth(r.width())).arg(r.height());
            } else if (!l->text().isEmpty()) {
                const int need = l->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, plain(l->text())).width();
                if (need > r.width())
                    out << name + QStringLiteral(" is cut (needs %1 px, has %2)").arg(need).arg(r.width());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty() && b->icon().isNull())
                out << name + QStringLiteral(" shows no caption");
            if (!b->text().isEmpty() && (b->sizeHint().width() > b->width() || b->sizeHint().height() > b->height() + 2))
                out << name + QStringLiteral(" is cut (needs %1x%2, has %3x%4)")
                                  .arg(b->sizeHint().width())
                                  .arg(b->sizeHint().height())
                                  .arg(b->width())
                                  .arg(b->height());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->fontMetrics().horizontalAdvance(plain(g->title())) + 16 > g->width())
                out << name + QStringLiteral(" title is cut");
        }
    }
    return out;
}

// Saves a picture of the window as <build>/tests/pictures/<name>.png; returns its path.
inline QString savePicture(QWidget* top, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../pictures");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name + QStringLiteral(".png");
    top->grab().save(path);
    return path;
}

} // namespace layoutcheck
