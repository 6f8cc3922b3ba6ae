// The byte lists of the editor (prefix, suffix, header, footer and GS
// characters): the 256 character names, one list shared by all of them.
#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QComboBox;
class QWidget;

namespace bytenames {

// The 256 names in byte order, made once for the application. Read only:
// no list that shows it may add, remove or change items.
QAbstractItemModel* sharedModel();

// Makes the combo box show the 256 names (unless it does already) and
// selects "[NUL]".
void fill(QComboBox* combo);

// A character name that a load gave and that is none of the 256: the
// character's controls (its text box and byte list) keep the character they
// had, and show that the name was not understood: the conflict colour
// (C0C0FFh), and a tool tip and description that name the loaded name and the
// character kept. An empty name takes the mark away.
void markUnknown(const QList<QWidget*>& controls, const QString& unknownName, int keptByte);
// The words of the mark in the editor's language.
QString unknownNote(const QString& unknownName, int keptByte);
// Puts the marks under root into the editor's language again.
void retranslateMarks(QWidget* root);

} // namespace bytenames
