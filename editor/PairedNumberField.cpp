/*
 * Keeps a text box and a scroll bar on one number. Each change in one control runs a handler that
 * asks the plain rules in the paired namespace what the other should take, and setting that may
 * run the other handler in turn; the chain ends once both numbers agree. m_settingText silences
 * both handlers while the code sets the controls itself, and m_keepLoaded suspends the upper limit
 * for a loaded number. commit settles any difference the typing rules leave.
 */
#include "editor/PairedNumberField.h"

#include "platform/VbConvert.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace paired {

int textNumber(const QString& text)
{
    return vb::roundToLong(vb::Val(text));
}

int commitValue(int textNumber, int upper, int lower)
{
    // std::clamp needs its low bound first, so min and max let the bounds come in either order.
    return std::clamp(textNumber, std::min(upper, lower), std::max(upper, lower));
}

std::optional<int> limitTyped(int textNumber, int upper)
{
    // Only the upper bound is enforced while typing. With a lower bound of 10, the "1" on the way
    // to "15" has to stay; commit raises what is still too low.
    if (textNumber > upper)
        return upper;
    return std::nullopt;
}

std::optional<int> applyTyped(Kind kind, int textNumber, int barValue, int upper, int lower)
{
    const bool inRange = textNumber >= lower && textNumber <= upper;
    if (kind == Kind::Digits) {
        // The lower bound itself is not taken: with bounds 1 to 9 and the bar at 5, typing 1
        // leaves the bar at 5 until commit.
        if (textNumber > lower && inRange && textNumber != barValue)
            return textNumber;
        return std::nullopt;
    }
    if (textNumber != barValue && inRange)
        return textNumber;
    return std::nullopt;
}

std::optional<int> showScrolled(Kind kind, int textNumber, int barValue, int lower)
{
    if (textNumber == barValue)
        return std::nullopt;
    // The text then pulls the bar back. With lower bound 5, text 2 and the bar moved from 10 to
    // 11, the text becomes 5, and its change handler sets the bar to 5 as well.
    if (kind == Kind::Values && textNumber < lower)
        return lower;
    return barValue;
}

int keyDigit(int ch)
{
    if (ch == 13 || ch == 8 || (ch >= '0' && ch <= '9'))
        return ch;
    return 0;
}

} // namespace paired

// The bar holds the negated number, so that Qt's up arrow (which lowers the
// bar's value) raises the number.
PairedNumberField::PairedNumberField(paired::Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_txt(new QLineEdit(this))
    , m_vs(new QScrollBar(Qt::Vertical, this))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_txt);
    lay->addWidget(m_vs);
    // Without tracking, mouse moves arrive only while a button is held, and the commit on hovering
    // would not run.
    m_txt->setMouseTracking(true);
    m_txt->installEventFilter(this);
    m_vs->setFixedWidth(17);
    // The bar is as high as the text box beside it.
    m_vs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_vs->setMinimumHeight(0);
    // The first range, value and text are set before the signals are connected, so building the
    // field emits no numberChanged.
    m_vs->setRange(-m_upper, -m_lower);
    m_vs->setValue(-m_lower);
    setTextQuiet(m_lower);
    m_lastNumber = m_lower;
    connect(m_txt, &QLineEdit::textChanged, this, &PairedNumberField::onTextChanged);
    connect(m_vs, &QScrollBar::valueChanged, this, &PairedNumberField::onBarChanged);
    // Moving the bar ends a loaded number's stay above the bounds.
    connect(m_vs, &QScrollBar::actionTriggered, this, [this] { m_keepLoaded = false; });
}

void PairedNumberField::setBounds(int upper, int lower)
{
    m_upper = std::max(upper, lower);
    m_lower = std::min(upper, lower);
    // The bar pulls its value into the new range, which can run onBarChanged, so both bounds must
    // be stored first. If the bar's value still fits, the text is not checked here.
    m_vs->setRange(-m_upper, -m_lower);
}

void PairedNumberField::setSteps(int small, int large)
{
    m_vs->setSingleStep(small);
    m_vs->setPageStep(large);
}

int PairedNumberField::Value() const
{
    return -m_vs->value();
}

bool PairedNumberField::setValue(int v)
{
    if (v < m_lower || v > m_upper)
        return false;
    m_vs->setValue(-v);
    return true;
}

QString PairedNumberField::text() const
{
    return m_txt->text();
}

void PairedNumberField::setText(const QString& t)
{
    m_txt->setText(t);
}

void PairedNumberField::setTextQuiet(int n)
{
    // With the flag set, onTextChanged neither moves the bar, emits numberChanged nor updates
    // m_lastNumber; the caller sees to those.
    m_settingText = true;
    m_txt->setText(QString::number(n));
    m_settingText = false;
    m_txt->setCursorPosition(m_txt->text().size());
}

void PairedNumberField::showNumber(int v)
{
    v = std::clamp(v, m_lower, m_upper);
    if (Value() != v)
        m_vs->setValue(-v); // shows v through the bar's rule
    // Needed when the bar already stood at v, or when its rule showed the lower bound instead;
    // this text change then brings the bar to v.
    if (number() != v)
        m_txt->setText(QString::number(v));
}

void PairedNumberField::showLoaded(int v)
{
    if (v >= m_lower && v <= m_upper) {
        m_keepLoaded = false;
        showNumber(v);
        return;
    }
    // Both handlers must be silent: the bar's would overwrite the text with the clamped value, and
    // the text's would cut the number to the upper bound. numberChanged is not emitted on this
    // path.
    m_settingText = true;
    m_vs->setValue(-std::clamp(v, m_lower, m_upper));
    m_txt->setText(QString::number(v));
    m_settingText = false;
    m_txt->setCursorPosition(m_txt->text().size());
    m_lastNumber = v;
    // A number below the lower bound is shown too but not protected, so the next commit raises it.
    m_keepLoaded = v > m_upper;
}

void PairedNumberField::commit()
{
    if (m_keepLoaded)
        return;
    int n = number();
    if (n > m_upper) {
        m_txt->setText(QString::number(m_upper));
        n = m_upper;
    }
    const int v = paired::commitValue(n, m_upper, m_lower);
    setValue(v);
    // The text is compared as well as the number, so "007" becomes "7". An empty text reads as 0
    // and ends at the nearest bound.
    if (number() != v || text() != QString::number(v))
        m_txt->setText(QString::number(v));
    m_txt->setCursorPosition(m_txt->text().size());
}

void PairedNumberField::onTextChanged()
{
    if (m_settingText)
        return;
    if (m_keepLoaded) {
        // A loaded number above the bounds stays until the text changes.
        if (m_txt->text() == QString::number(m_lastNumber))
            return;
        m_keepLoaded = false;
    }
    int n = number();
    if (auto limited = paired::limitTyped(n, m_upper)) {
        // Set quietly so that this handler does not run inside itself; the steps below go on with
        // the limited number.
        setTextQuiet(*limited);
        n = *limited;
    }
    if (auto take = paired::applyTyped(m_kind, n, Value(), m_upper, m_lower))
        setValue(*take);
    // Edits that leave the number the same, such as "7" to "07", emit nothing.
    if (n != m_lastNumber) {
        m_lastNumber = n;
        emit numberChanged(n);
    }
}

void PairedNumberField::onBarChanged()
{
    if (m_settingText)
        return;
    const int v = Value();
    if (auto shown = paired::showScrolled(m_kind, number(), v, m_lower)) {
        // Not quiet on purpose: onTextChanged has to run to emit numberChanged for a scrolled
        // number.
        m_txt->setText(QString::number(*shown));
        m_txt->setCursorPosition(m_txt->text().size());
        // The focus follows only what the user does in an active window.
        if (m_txt->isEnabled() && m_txt->isVisible() && window()->isActiveWindow())
            m_txt->setFocus();
    }
}

bool PairedNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txt) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                commit();
                return true;
            }
            const QString t = ke->text();
            // Ctrl and Alt combinations pass so that shortcuts such as copy and paste still work;
            // control characters below 32 pass through the next test.
            if (!t.isEmpty() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const int ch = t.at(0).unicode();
                if (ch >= 32 && paired::keyDigit(ch) == 0)
                    return true; // dropped
            }
            break;
        }
        case QEvent::MouseMove:
            if (number() != Value())
                commit();
            break;
        case QEvent::FocusOut:
            commit();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
