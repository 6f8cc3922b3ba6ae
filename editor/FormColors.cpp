#include "editor/FormColors.h"

#include "platform/Twips.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace formcolors {

namespace {

// Where a control paints the field a user types into or picks from: text
// boxes fill it with the Base role of their palette, a list that cannot be
// typed into draws it as a button (the Button role); other controls have no
// field, their back colour is Window and Button.
enum class Field { None, Base, Button };

Field fieldOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable() ? Field::Base : Field::Button;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return Field::Base;
    return Field::None;
}

// What a colour means for w: no palette of its own (the style's), or these
// roles in this colour (autoFill: the widget fills its background too).
struct Paint {
    bool own = false;
    QColor colour;
    QList<QPalette::ColorRole> roles;
    bool autoFill = false;
};

Paint paintOf(const QWidget* w, uint32_t bgr)
{
    const Field field = fieldOf(w);
    const QPalette& app = QApplication::palette();
    // The two system colours: a field in the colour of the other kind of control.
    if (bgr == kWindow && field == Field::Button)
        return {true, app.color(QPalette::Base), {QPalette::Button}, false};
    if (bgr == kButtonFace && field == Field::Base)
        return {true, app.color(QPalette::Button), {QPalette::Base}, false};
    if (bgr == kWindow || bgr == kButtonFace)
        return {};
    Paint p{true, platform::vbColor(bgr), {QPalette::Button, QPalette::Window}, true};
    if (field == Field::Base)
        p.roles << QPalette::Base;
    return p;
}

// The widget shows the colour already: its palette is the style's own or
// holds the colour in each group, and it was set here.
bool showsAlready(const QWidget* w, uint32_t bgr, const Paint& paint)
{
    const QVariant v = w->property("BackColor");
    if (v.isValid() ? v.toUInt() != bgr : bgr != kButtonFace)
        return false;
    if (!paint.own)
        return !w->testAttribute(Qt::WA_SetPalette) && !w->autoFillBackground();
    if (!w->testAttribute(Qt::WA_SetPalette) || w->autoFillBackground() != paint.autoFill)
        return false;
    const QPalette& p = w->palette();
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (auto r : paint.roles)
            if (p.brush(g, r) != QBrush(paint.colour))
                return false;
    return true;
}

} // namespace

void setBackColor(QWidget* w, uint32_t bgr)
{
    if (!w)
        return;
    // The pages set the colours of all their controls on every change:
    // setting a palette again costs far more than comparing it.
    const Paint paint = paintOf(w, bgr);
    if (showsAlready(w, bgr, paint))
        return;
    if (!paint.own) {
        w->setPalette(QPalette());
        w->setAutoFillBackground(false);
        w->setProperty("BackColor", QVariant::fromValue<uint>(bgr));
        return;
    }
    QPalette p = paint.autoFill ? w->palette() : QPalette();
    for (auto r : paint.roles)
        p.setColor(r, paint.colour);
    w->setPalette(p);
    w->setAutoFillBackground(paint.autoFill);
    w->setProperty("BackColor", QVariant::fromValue<uint>(bgr));
}

void setButtonFace(QWidget* w)
{
    setBackColor(w, kButtonFace);
}

uint32_t backColor(const QWidget* w)
{
    if (!w)
        return kButtonFace;
    const QVariant v = w->property("BackColor");
    return v.isValid() ? v.toUInt() : kButtonFace;
}

} // namespace formcolors
