/*
 * Builds the header and text of command files and moves that text between disk and memory.
 * productLine joins a product word with a description and a version, such as fileDescription and
 * programVersion return, and headerText puts the result below the known scanner fields. On
 * reading, the bytes are decoded first and the line ends unified afterwards; writing only encodes,
 * so the line ends go out as the caller passes them.
 */
#include "app/CommandFile.h"

#include "platform/CodePage.h"
#include "platform/FileWriter.h"

#include <QFile>
#include <QStringList>

#ifndef KOVA_VERSION_MAJOR
#define KOVA_VERSION_MAJOR 0
#endif
#ifndef KOVA_VERSION_MINOR
#define KOVA_VERSION_MINOR 0
#endif
#ifndef KOVA_VERSION_PATCH
#define KOVA_VERSION_PATCH 0
#endif

namespace commandfile {

QString filterPairs()
{
    return QStringLiteral("wild (*.*)|*.*|") + QStringLiteral("Hex-file  (*.hex;*.run)|*.hex;*.run|")
           + QStringLiteral("S-file (*.s)|*.s");
}

QString dialogFilter()
{
    return QStringLiteral("S-file (*.s);;wild (*.*);;Hex-file (*.hex *.run)");
}

QString programVersion()
{
    return QStringLiteral("%1.%2.0.%3").arg(KOVA_VERSION_MAJOR).arg(KOVA_VERSION_MINOR).arg(KOVA_VERSION_PATCH);
}

QString fileDescription(const QString& productName)
{
    // In "KOVA4937 for PRAX-4937/4938" the match is at index 9, so the description is "for
    // PRAX-4937/4938".
    const qsizetype p = productName.indexOf(QLatin1String("for"));
    return (p >= 0 ? productName.mid(p) : productName).trimmed();
}

QString productLine(const QString& productWord, const QString& description, const QString& version)
{
    return productWord + u' ' + description + u'\t' + version;
}

QString headerText(const Header& h, const QString& productLine)
{
    static const QString kEnd = QStringLiteral("\r\n");
    QString t;
    if (!h.model.isEmpty())
        t += h.model + kEnd;
    if (!h.systemVersion.isEmpty())
        t += QStringLiteral("System version = ") + h.systemVersion + kEnd;
    if (!h.decodeVersion.isEmpty())
        t += QStringLiteral("Decode version = ") + h.decodeVersion + kEnd;
    t += productLine + kEnd;
    t += kEnd;
    return t;
}

QString textFromBytes(const QByteArray& bytes)
{
    const QString all = platform::CodePage::toUnicode(bytes);
    QString out;
    // The extra sixteenth is room for the characters that lone CR or LF ends gain; it is only an
    // estimate, and the string still grows beyond it.
    out.reserve(all.size() + all.size() / 16);
    qsizetype start = 0;
    const qsizetype n = all.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = all.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        out += QStringView(all).mid(start, i - start);
        out += QLatin1String("\r\n");
        // CR LF counts as one end. In "a\r\nb" the CR at 1 writes "a" and skips the LF, so start
        // becomes 3; without the skip the LF would add an empty line.
        if (c == u'\r' && i + 1 < n && all.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Only a last line without an end is left here. A text that stops with a line end has start ==
    // n and gains nothing, and an empty file stays empty.
    if (start < n) {
        out += QStringView(all).mid(start);
        out += QLatin1String("\r\n");
    }
    return out;
}

bool readFile(const QString& path, QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading broke off, so the error is checked before text
    // is touched.
    if (f.error() != QFileDevice::NoError)
        return false;
    text = textFromBytes(bytes);
    return true;
}

bool writeFile(const QString& path, const QString& text, QString* error)
{
    return platform::writeWholeFile(path, platform::CodePage::fromUnicode(text), error);
}

} // namespace commandfile
