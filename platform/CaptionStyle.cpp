#include "platform/CaptionStyle.h"

#include <QApplication>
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
        const int need = g->fontMetrics.size(Qt::TextShowMnemonic, g->text).width() + 2;
        const int grow = need - r.width();
        if (grow <= 0)
            return r;
        if (g->textAlignment & Qt::AlignRight)
            r.setLeft(r.left() - grow);
        else if (g->textAlignment & Qt::AlignHCenter)
            r.adjust(-grow / 2, 0, grow - grow / 2, 0);
        else
            r.setRight(r.right() + grow);
        return r;
    }
};

} // namespace

void installCaptionStyle()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QApplication::style() && QApplication::style()->objectName() == QLatin1String("kovaCaptionStyle"))
        return;
    auto* style = new CaptionStyle;
    style->setObjectName(QStringLiteral("kovaCaptionStyle"));
    QApplication::setStyle(style);
}

} // namespace platform
