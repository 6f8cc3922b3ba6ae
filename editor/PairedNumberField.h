// The paired number field: a text box holding a decimal number beside a
// vertical scroll bar whose Min holds the upper bound and Max the lower bound,
// so that its up arrow raises the number. The rules are plain functions so
// they can be checked without a window; the widget wires them to its events.
#pragma once
#include "platform/Export.h"
#include <QWidget>
#include <optional>

class QLineEdit;
class QScrollBar;

namespace paired {

// Which column of rules a field uses when its text or its bar changes.
enum class Kind {
    Digits, // digit ranges and sort label digits: the bar follows the text only above the lower bound
    Values, // TXWAIT, DECODELIM, PLC numbers: the bar follows any differing text; the text never shows below the lower bound
};

// The number in a text box: leading blanks skipped, reading stops at the
// first character that cannot continue the number, nothing readable is 0.
KOVA_EXPORT int textNumber(const QString& text);

// Commit (Enter, focus lost, mouse over a differing field): the value both
// the text and the bar end with.
KOVA_EXPORT int commitValue(int textNumber, int upper, int lower);

// Text change: the number the text must be replaced by (above the upper
// bound), if any.
KOVA_EXPORT std::optional<int> limitTyped(int textNumber, int upper);

// Text change: the value the bar takes, if any (a value outside lower..upper
// is never taken).
KOVA_EXPORT std::optional<int> applyTyped(Kind kind, int textNumber, int barValue, int upper, int lower);

// Bar change: the number the text shows, if it changes.
KOVA_EXPORT std::optional<int> showScrolled(Kind kind, int textNumber, int barValue, int lower);

// Key filter of the text box: digits, Backspace (8) and Enter (13) pass;
// any other character gives 0 (dropped).
KOVA_EXPORT int keyDigit(int ch);

} // namespace paired

class KOVA_EXPORT PairedNumberField : public QWidget {
    Q_OBJECT
public:
    explicit PairedNumberField(paired::Kind kind, QWidget* parent = nullptr);

    // Min is the upper bound, Max the lower bound (the bar runs reversed).
    int Min() const { return m_upper; }
    int Max() const { return m_lower; }
    void setBounds(int upper, int lower);
    void setSteps(int small, int large);

    // The bar's value. setValue ignores a value outside the bounds (the bar
    // cannot take it) and returns false then.
    int Value() const;
    bool setValue(int v);

    QString text() const;
    void setText(const QString& t);
    int number() const { return paired::textNumber(text()); }

    // Brings the text and the bar to v (limited to the bounds) at once.
    void showNumber(int v);
    // Shows a loaded number as it is, also one above the bounds (the bar
    // stands at its end); such a number stays until the user edits the text
    // or moves the bar, and only then is the field limited.
    void showLoaded(int v);
    bool keepsLoaded() const { return m_keepLoaded; }

    void commit();

    QLineEdit* txt() const { return m_txt; }
    QScrollBar* vs() const { return m_vs; }

signals:
    // The number in the text box changed (what the builders write).
    void numberChanged(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();
    void onBarChanged();
    void setTextQuiet(int n);

    paired::Kind m_kind;
    QLineEdit* m_txt;
    QScrollBar* m_vs;
    int m_upper = 2047;
    int m_lower = 1;
    bool m_settingText = false;
    bool m_keepLoaded = false;
    int m_lastNumber = 0;
};
