#include "editor/ByteNameList.h"

#include "editor/Symbology.h"

#include <QCoreApplication>
#include <QComboBox>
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

} // namespace bytenames
