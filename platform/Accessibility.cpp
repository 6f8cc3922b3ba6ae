/*
 * Supplies Qt's accessibility layer with its own descriptions for radio buttons and for labels
 * that carry a caption property. Once installAccessibility has registered the factory, Qt calls
 * describe when an object needs an interface, and a null answer leaves that object to Qt's other
 * descriptions. The property written by nameValueLabel is both the mark by which describe picks a
 * label and the text its interface falls back on, so it must be set before the interface is
 * created.
 */
#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>
#include <QVariant>

namespace platform {

namespace {

// A caption without its mnemonic marks ("&&" is one "&").
QString plainCaption(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Of a doubled mark the first is skipped and the second appended, while a single one is
    // dropped: "Save && E&xit" becomes "Save & Exit".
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
        // The base class reports general widget state such as focus and visibility, not whether
        // the button is checked.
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
        // Both actions end in the same click. click() also emits the clicked signal, which
        // setChecked() would not; on a disabled button the action is consumed without effect.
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

// Where a value label keeps the caption it goes by while empty.
constexpr char kValueCaption[] = "kovaValueCaption";

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (const QString own = widget()->accessibleName(); !own.isEmpty())
            return own;
        const QLabel* l = label();
        QString shown = l->text();
        // Markup is reduced to what the reader sees, so "<b>12</b>" is read as "12", and markup
        // without visible text counts as empty below.
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
            QTextDocument doc;
            doc.setHtml(shown);
            shown = doc.toPlainText();
        }
        if (!shown.trimmed().isEmpty())
            return shown;
        return l->property(kValueCaption).toString();
    }

private:
    const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
};

// Qt tries the class name of the object first and then those of its base classes, so subclasses
// arrive here under these names too. Qt takes ownership of the returned interface.
QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QRadioButton"))
        return new OptionButtonAccessible(static_cast<QRadioButton*>(object));
    // The test is for the property's presence, not its content: a label given an empty caption is
    // still a value label.
    if (className == QLatin1String("QLabel") && object->property(kValueCaption).isValid())
        return new ValueLabelAccessible(static_cast<QLabel*>(object));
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

void nameValueLabel(QLabel* label, const QString& caption)
{
    if (!label)
        return;
    installAccessibility();
    // Read before it is overwritten: an invalid value means the label had no caption yet, and the
    // old text decides below whether the name changed.
    const QVariant before = label->property(kValueCaption);
    const bool first = !before.isValid();
    label->setProperty(kValueCaption, caption);
    if (!label->accessibleName().isEmpty())
        label->setAccessibleName(QString());
    if (first) {
        // A description made before the label became a value label is
        // Qt's own, kept for the label's life: it is replaced by ours.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
        // If no interface existed, the query above has just created ours, since the property is
        // already set. Otherwise the cached one is deleted, and the second query makes Qt run
        // describe again.
        if (a && !dynamic_cast<ValueLabelAccessible*>(a)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(a));
            QAccessible::queryAccessibleInterface(label);
        }
    }
    // A new caption of an empty label is a new name: a screen reader that
    // shows the label reads it again.
    if (before.toString() != caption && label->text().trimmed().isEmpty()) {
        QAccessibleEvent changed(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

} // namespace platform
