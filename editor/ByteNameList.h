// The byte lists of the editor (prefix, suffix, header, footer and GS
// characters): the 256 character names, one list shared by all of them.
#pragma once

class QAbstractItemModel;
class QComboBox;

namespace bytenames {

// The 256 names in byte order, made once for the application. Read only:
// no list that shows it may add, remove or change items.
QAbstractItemModel* sharedModel();

// Makes the combo box show the 256 names (unless it does already) and
// selects "[NUL]".
void fill(QComboBox* combo);

} // namespace bytenames
