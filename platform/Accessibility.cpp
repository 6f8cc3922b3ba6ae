#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QRadioButton>

namespace platform {

namespace {

// A caption without its mnemonic marks ("&&" is one "&").
QString plainCaption(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool mark = text[i] == u'&';
        if (mark && i + 1 < text.size() && text[i + 1] == u'&')
            ++i; // "&&": one "&"
        else if (mark)
            continue;
        out += text[i];
    }
    return out;
}

class OptionButtonAccessible : public QAccessibleWidget {
public:
    explicit OptionButtonAccessible(QRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Name) {
            str = widget()->accessibleName();
            if (str.isEmpty())
                str = plainCaption(button()->text());
        } else if (t == QAccessible::Accelerator) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(button()->text());
            str = mnemonic.toString(QKeySequence::NativeText);
        }
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        return str;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (className == QLatin1String("QRadioButton") && object && object->isWidgetType())
        return new OptionButtonAccessible(static_cast<QRadioButton*>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(describe);
}

} // namespace platform
