// The text of the editor's working text boxes as a settings text: the box
// keeps lines, the text carries CR LF between them, as a multi-line text box
// of the forms does.
#pragma once
#include <QPlainTextEdit>
#include <QString>

namespace editortext {

inline QString textBoxText(const QPlainTextEdit* box)
{
    if (!box)
        return QString();
    QString t = box->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

inline void setTextBoxText(QPlainTextEdit* box, const QString& text)
{
    if (!box)
        return;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setPlainText(t);
}

} // namespace editortext
