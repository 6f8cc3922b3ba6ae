// A window's layout as a user sees it: every named, showing control inside its
// parent, no two showing sibling controls overlapping, no caption cut or empty.
// Pictures of windows go into the build folder for people to look at.
#pragma once
#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace layoutcheck {

inline bool named(const QWidget* w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// Names in `mayOverflow` are content panels that scroll inside their parent;
// names in `mayBeEmpty` are value labels that show nothing until there is a value.
inline QStringList problems(QWidget* root, const QSet<QString>& mayOverflow = {}, const QSet<QString>& mayBeEmpty = {})
{
    QStringList out;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!named(w) || !w->isVisibleTo(root) || w->isWindow())
            continue;
        const QString name = w->objectName();
        QWidget* p = w->parentWidget();
        if (p && !mayOverflow.contains(name) && !p->rect().contains(w->geometry()))
            out << name + " lies outside " + p->objectName();
        // Siblings.
        if (p) {
            for (QObject* o : p->children()) {
                auto* s = qobject_cast<QWidget*>(o);
                if (!s || s == w || s->isWindow() || !named(s) || !s->isVisibleTo(root) || s->objectName() < name)
                    continue;
                if (w->geometry().intersects(s->geometry()))
                    out << name + " overlaps " + s->objectName();
            }
        }
        // Captions.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->pixmap().isNull() && l->text().isEmpty()) {
                if (!mayBeEmpty.contains(name))
                    out << name + " shows no caption";
                continue;
            }
            if (l->text().isEmpty())
                continue;
            const QRect r = l->contentsRect();
            if (l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    out << name + " is cut (needs " + QString::number(l->heightForWidth(l->width())) + " px, has "
                               + QString::number(l->height()) + ")";
            } else {
                const QSize need = l->fontMetrics().size(Qt::TextShowMnemonic, l->text());
                if (need.width() > r.width() || need.height() > r.height())
                    out << name + " is cut";
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty() && b->icon().isNull())
                out << name + " shows no caption";
            else {
                // A push button's hint holds the style's least width; its caption needs less.
                const int need = qobject_cast<QPushButton*>(b)
                                     ? b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + 12
                                     : b->sizeHint().width();
                if (need > b->width() + 1)
                    out << name + " is cut (needs " + QString::number(need) + " px, has " + QString::number(b->width())
                               + ")";
                if (b->sizeHint().height() > b->height() + 2)
                    out << name + " is cut (needs " + QString::number(b->sizeHint().height()) + " px high, has "
                               + QString::number(b->height()) + ")";
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->fontMetrics().size(Qt::TextShowMnemonic, g->title()).width() + 16 > g->width())
                out << name + " title is cut";
        }
    }
    return out;
}

// Writes a picture of the window into the build folder's "pictures" folder.
inline QString savePicture(QWidget* w, const QString& name)
{
    const QByteArray bin = qgetenv("KOVA_BIN_DIR");
    const QString folder = (bin.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(bin) + "/..") + "/pictures";
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name + ".png");
    w->grab().save(path);
    return path;
}

} // namespace layoutcheck
