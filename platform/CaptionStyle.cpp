/*
 * Wraps the application's style in a proxy that widens group box captions and caches standard
 * icons, and hands out icons that put off their request to the style. installCaptionStyle sets the
 * proxy on the application; a StyleIconEngine asks whichever style is in force at its first use,
 * so with the proxy installed its request goes through the proxy's cache.
 */
#include "platform/CaptionStyle.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace platform {

namespace {

class CaptionStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* w) const override
    {
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
        if (cc != CC_GroupBox || sc != SC_GroupBoxLabel)
            return r;
        const auto* g = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
        if (!g || g->text.isEmpty())
            return r;
        // Measured as drawn, with the mnemonic "&" not counted, plus two pixels of slack. The
        // rectangle is only ever widened, never narrowed.
        const int need = g->fontMetrics.size(Qt::TextShowMnemonic, g->text).width() + 2;
        const int grow = need - r.width();
        if (grow <= 0)
            return r;
        // The edge the caption is aligned to stays put and the other one moves. A centred caption
        // grows on both sides, the odd pixel going right: 5 becomes 2 on the left and 3 on the
        // right.
        if (g->textAlignment & Qt::AlignRight)
            r.setLeft(r.left() - grow);
        else if (g->textAlignment & Qt::AlignHCenter)
            r.adjust(-grow / 2, 0, grow - grow / 2, 0);
        else
            r.setRight(r.right() + grow);
        return r;
    }

    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override
    {
        // Without an option the icon depends only on the layout direction.
        if (opt)
            return QProxyStyle::standardIcon(sp, opt, w);
        // Each pixmap gets two neighbouring keys, even for left-to-right and odd for
        // right-to-left, so a change of direction cannot return a mirrored icon.
        const int key = int(sp) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
        const auto it = m_icons.constFind(key);
        if (it != m_icons.cend())
            return *it;
        const QIcon icon = QProxyStyle::standardIcon(sp, opt, w);
        m_icons.insert(key, icon);
        return icon;
    }

private:
    // Mutable because standardIcon is const in QStyle and still has to fill the cache.
    mutable QHash<int, QIcon> m_icons;
};

// Asks the style for its icon the first time the icon is drawn or measured.
class StyleIconEngine : public QIconEngine {
public:
    explicit StyleIconEngine(QStyle::StandardPixmap sp) : m_sp(sp) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Answered without asking the style, so a mere null check does not load the icon.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("kovaStyleIcon"); }
    QIconEngine* clone() const override
    {
        // An icon already fetched is shared with the copy; otherwise the copy fetches its own on
        // first use.
        auto* e = new StyleIconEngine(m_sp);
        e->m_icon = m_icon;
        return e;
    }

private:
    const QIcon& icon()
    {
        // A null result is not remembered as final: the next call asks the style again.
        if (m_icon.isNull())
            if (QStyle* s = QApplication::style())
                m_icon = s->standardIcon(m_sp);
        return m_icon;
    }

    QStyle::StandardPixmap m_sp;
    QIcon m_icon;
};

} // namespace

void installCaptionStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The object name marks the proxy as installed, so a repeated call does not stack another one.
    if (QApplication::style() && QApplication::style()->objectName() == QLatin1String("kovaCaptionStyle"))
        return;
    // Without a base style given, QProxyStyle wraps the default one. The application takes
    // ownership in setStyle.
    auto* style = new CaptionStyle;
    style->setObjectName(QStringLiteral("kovaCaptionStyle"));
    QApplication::setStyle(style);
}

QIcon standardIconWhenShown(QStyle::StandardPixmap icon)
{
    return QIcon(new StyleIconEngine(icon));
}

} // namespace platform
