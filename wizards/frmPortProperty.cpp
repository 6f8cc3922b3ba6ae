/*
 * Builds a small modal dialog from the link kind and serial settings, which are read once in the
 * constructor, so later changes do not reach an open dialog. OK and Cancel only set the result;
 * nothing is written back. The hook and the counter are shared by all dialogs of this class.
 */
#include "wizards/frmPortProperty.h"

#include "app/basStartup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
std::function<int(frmProperties*)> g_showHook;
int g_shown = 0;

QString kindName(int kind)
{
    // A kind without a name shows as its number, so 2 gives "2".
    switch (kind) {
    case 0: return QStringLiteral("RS-232C");
    case 1: return QStringLiteral("USB Virtual COM");
    case 3: return QStringLiteral("TCP Client");
    case 4: return QStringLiteral("UDP Client");
    case 5: return QStringLiteral("TCP Server");
    default: return QString::number(kind);
    }
}
} // namespace

frmProperties::frmProperties(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmProperties");
    setWindowTitle(QStringLiteral("Port Property"));
    auto* box = new QVBoxLayout(this);
    lblKind = new QLabel(kindName(basStartup::gInterface), this);
    lblKind->setObjectName("lblKind");
    lblSettings = new QLabel(basStartup::gComSettings, this);
    lblSettings->setObjectName("lblSettings");
    box->addWidget(lblKind);
    box->addWidget(lblSettings);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

int frmProperties::showModal()
{
    // Counted before the hook is looked at, so hooked showings count too.
    ++g_shown;
    if (g_showHook)
        return g_showHook(this);
    return exec();
}

void frmProperties::setShowHook(std::function<int(frmProperties*)> hook)
{
    g_showHook = std::move(hook);
}

int frmProperties::shownCount()
{
    return g_shown;
}
