/*
 * Finds, checks and loads hook macro files, and mutes the buzzer settings in a macro's text. The
 * folder list decides which file is used: the search stops at the first folder holding the name,
 * and both the check and its message build on that search. Loading is separate and takes a path,
 * answering any failure with an empty text.
 */
#include "macro/HookMacro.h"

#include "app/StringTable.h"
#include "platform/VbConvert.h"
#include "app/basStartup.h"
#include "platform/CodePage.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace hookmacro {

QString fncLoadHookMacro(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    // readAll() returns what it got even after an error, so without this test a macro cut short
    // would be passed on.
    if (f.error() != QFileDevice::NoError)
        return QString();
    return hookText(platform::CodePage::toUnicode(bytes));
}

QString hookText(const QString& content)
{
    // Lines a, b and c give a and b, each with CR LF; a single line gives an empty text.
    QStringList lines = vb::fileLines(content);
    // The line read when the end of the file is reached is never added.
    if (!lines.isEmpty())
        lines.removeLast();
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

QStringList hookFolders()
{
    return basStartup::userFileFolders();
}

QString findHookFile(const QStringList& folders, const QString& name)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString hookFileProblem(const QStringList& folders, const QString& name)
{
    auto shown = [](const QString& folder) { return QDir::toNativeSeparators(QDir(folder).absolutePath()); };
    const QString path = findHookFile(folders, name);
    if (path.isEmpty()) {
        QStringList searched;
        for (const QString& folder : folders)
            searched << shown(folder);
        // The two-argument arg() fills both places in one pass, so a "%2" inside the name is left
        // alone.
        return stringtable::fncTextOrEnglish(370).arg(name, searched.join(u'\n'));
    }
    // findHookFile() does not test readability, so an unreadable file in an earlier folder is
    // reported even if a later folder has a readable one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return stringtable::fncTextOrEnglish(371).arg(name, shown(QFileInfo(path).absolutePath()));
    return QString();
}

bool fncHookFileReady(const QStringList& folders, const QString& name)
{
    const QString problem = hookFileProblem(folders, name);
    if (problem.isEmpty())
        return true;
    platform::MsgBox(problem, platform::vbExclamation, basStartup::gProductName);
    return false;
}

QString silenced(const QString& macroText)
{
    QString t = macroText;
    t.replace(QLatin1String("buz=3"), QLatin1String("buz=0"));
    t.replace(QLatin1String("buz=2"), QLatin1String("buz=0"));
    t.replace(QLatin1String("buz=1"), QLatin1String("buz=0"));
    return t;
}

} // namespace hookmacro
