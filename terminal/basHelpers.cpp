#include "terminal/basHelpers.h"

#include "platform/FileWriter.h"
#include "platform/Prompts.h"

QString fncBrowseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString chosen = platform::prompts().browseFolder(owner, title, startFolder);
    return chosen.isEmpty() ? startFolder : chosen;
}

bool subWriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return platform::writeWholeFile(path, bytes, error);
}

namespace {
// Binary comparison: by UTF-16 code units.
bool before(const QString& a, const QString& b, bool ascending)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return ascending ? c < 0 : c > 0;
}

void siftDown(QStringList& l, qsizetype start, qsizetype end, bool ascending)
{
    qsizetype root = start;
    while (2 * root + 1 <= end) {
        qsizetype child = 2 * root + 1;
        if (child + 1 <= end && before(l[child], l[child + 1], ascending))
            ++child;
        if (before(l[root], l[child], ascending)) {
            l.swapItemsAt(root, child);
            root = child;
        } else {
            return;
        }
    }
}
} // namespace

void subHeapSort(QStringList& list, bool ascending)
{
    const qsizetype n = list.size();
    if (n < 2)
        return;
    for (qsizetype start = (n - 2) / 2; start >= 0; --start)
        siftDown(list, start, n - 1, ascending);
    for (qsizetype end = n - 1; end > 0; --end) {
        list.swapItemsAt(0, end);
        siftDown(list, 0, end - 1, ascending);
    }
}
