#include "editor/ByteNameList.h"

#include "app/StringTable.h"
#include "editor/FormColors.h"
#include "editor/Symbology.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

namespace bytenames {

QAbstractItemModel* sharedModel()
{
    // Owned by the application: a list box that outlives it falls back to an
    // empty list (QComboBox follows its model's destruction).
    static QPointer<QStringListModel> model;
    if (!model)
        model = new QStringListModel(symbolid::byteNames(), QCoreApplication::instance());
    return model;
}

void fill(QComboBox* combo)
{
    if (!combo)
        return;
    // Filling each list with 256 entries of its own made most of the cost of
    // the byte lists; they show one list instead.
    QAbstractItemModel* names = sharedModel();
    if (combo->model() != names)
        combo->setModel(names);
    combo->setCurrentIndex(0);
}

namespace {

constexpr uint32_t kConflict = 0xC0C0FF; // the colour of something in conflict
const char* const kUnknownName = "kovaUnknownName";
const char* const kKeptByte = "kovaKeptByte";

void describe(QWidget* w, const QString& name, int keptByte)
{
    const QString note = name.isEmpty() ? QString() : unknownNote(name, keptByte);
    w->setToolTip(note);
    w->setAccessibleDescription(note);
}

} // namespace

QString unknownNote(const QString& unknownName, int keptByte)
{
    const QString kept = symbolid::charName(static_cast<uint8_t>(keptByte & 0xFF));
    return stringtable::fncTextOrEnglish(386).arg(unknownName, kept);
}

void markUnknown(const QList<QWidget*>& controls, const QString& unknownName, int keptByte)
{
    for (QWidget* w : controls) {
        if (!w)
            continue;
        const QVariant was = w->property(kUnknownName);
        if (!was.isValid() ? unknownName.isEmpty()
                           : was.toString() == unknownName && w->property(kKeptByte).toInt() == keptByte)
            continue; // unmarked, or marked so already
        w->setProperty(kUnknownName, unknownName);
        w->setProperty(kKeptByte, keptByte);
        describe(w, unknownName, keptByte);
        const bool box = qobject_cast<QLineEdit*>(w) != nullptr;
        formcolors::setBackColor(w, !unknownName.isEmpty() ? kConflict : (box ? formcolors::kWindow : formcolors::kButtonFace));
    }
}

void retranslateMarks(QWidget* root)
{
    if (!root)
        return;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString name = w->property(kUnknownName).toString();
        if (!name.isEmpty())
            describe(w, name, w->property(kKeptByte).toInt());
    }
}

} // namespace bytenames
