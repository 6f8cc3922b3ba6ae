/*
 * Shows the modal about dialog and lets a click on its logo pick a model name. showModal builds
 * the window, loads it, centres it on its owner, shows it and deletes it. One event filter,
 * installed on the dialog, the OK button and the first logo, turns typed keys into closing and a
 * left click on the logo into imgLogo_Click.
 */
#include "terminal/frmAbout.h"

#include "app/basStartup.h"
#include "terminal/EditorWindowPort.h"
#include "platform/ModalShow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace basStartup;

namespace {

// The model a logo stands for (logos 1 and 2 are never shown).
const char* const kLogoModels[3] = {"PRAX-4937", "FLOQ-8814", "FLOQ-88LAN"};

} // namespace

void frmAbout::setShowHook(std::function<void(frmAbout*)> hook)
{
    platform::ModalShow<frmAbout>::setHook(std::move(hook));
}

void frmAbout::showModal(QWidget* owner)
{
    auto* w = new frmAbout(owner);
    w->Form_Load();
    // An owner centred at (500,400) and a dialog whose own rect is centred at (150,100) put the
    // corner at (350,300).
    if (owner)
        w->move(owner->frameGeometry().center() - w->rect().center());
    platform::ModalShow<frmAbout>::show(w);
    // A pointer to the dialog that the hook kept is invalid from here on.
    delete w;
}

frmAbout::frmAbout(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Version Infomation"));
    setModal(true);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("picAbout"));
    labels.build(content);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdOK->setMinimumWidth(96);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto* box = new QVBoxLayout(this);
    box->addWidget(content);
    box->addLayout(buttons);
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // A key goes to the focused widget first, so the button needs the filter as well as the
    // dialog.
    installEventFilter(this);
    cmdOK->installEventFilter(this);
    labels.imgLogo[0]->installEventFilter(this);
}

void frmAbout::Form_Load()
{
    if (EditorWindowPort* editor = editorWindow(false))
        setWindowIcon(editor->editorWindow()->windowIcon());
    labels.fill();
    setWindowTitle(QStringLiteral("About ") + gProductName);
}

void frmAbout::cmdOK_Click()
{
    done(QDialog::Accepted);
}

void frmAbout::Form_KeyPress()
{
    done(QDialog::Accepted);
}

// The index check keeps the lookup within the three names. The name is stored before the editor is
// told, so modelChanged already finds the new one.
void frmAbout::imgLogo_Click(int index)
{
    // Only before any settings have come from a scanner.
    if (!gRestoreText.value(0).isEmpty() || index < 0 || index > 2)
        return;
    gModelName = QString::fromLatin1(kLogoModels[index]);
    if (EditorWindowPort* editor = editorWindow(false))
        editor->modelChanged();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys that make a character close the window; Esc and Enter too.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            Form_KeyPress();
            return true;
        }
        // Keys without text, such as Shift or the arrows, go on to the widget they were meant for.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == labels.imgLogo[0]
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        imgLogo_Click(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
