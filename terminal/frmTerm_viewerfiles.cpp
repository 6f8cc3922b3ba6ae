// The image viewers of the terminal window, their files: the Load Image and
// Save Image buttons, the folder label of captured images, loading a BMP file
// into a viewer (also by dropping it on the pane) and saving one.
#include "terminal/frmTerm.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "terminal/BmpBytes.h"
#include "terminal/basHelpers.h"
#include "terminal/TerminalState.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace basStartup;

namespace {

// A loaded file larger than this is refused.
constexpr qint64 kMaxLoadSize = 256LL * 1024 * 1024;

} // namespace

// The Tag of fraDIB holds the chosen viewer's number as text. An empty or non-numeric Tag converts
// to 0 and so means the first viewer.
void frmTerm::cmdBitmapLoad_Click()
{
    fncBitmapLoad(platform::Tag(fraDIB).toInt());
    cmdBitmapLoad->setFocus();
}

void frmTerm::cmdBitmapSave_Click()
{
    fncBitmapSave(platform::Tag(fraDIB).toInt());
    cmdBitmapSave->setFocus();
}

// The Tag of lblDir holds the full folder path, while its text shows only the last part. The click
// counts only on the server link or while cmdBitmapReceive is not hidden.
void frmTerm::lblDir_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (!(gInterface == linkkind::TCPServer || !cmdBitmapReceive->isHidden()))
        return;
    if (lblDir->text() == "Please click this.")
        platform::SetTag(lblDir, QString());
    // Stays disabled during the dialog and after an empty result; it is enabled again at the end
    // only when a folder was chosen and the link is not the TCP server.
    cmdBitmapReceive->setEnabled(false);
    const QString folder = fncBrowseForFolder(this, "Choose a folder.", platform::Tag(lblDir));
    platform::SetTag(lblDir, folder);
    if (folder.isEmpty()) {
        lblDir->setText("Please click this.");
        lblDir->setToolTip("Please click this.");
        return;
    }
    QString last = folder;
    // For "/data/img" the last separator is at 5, so the text becomes "img". A path that ends in a
    // separator, such as a drive root, is shown whole, since nothing would be left after the cut.
    if (!folder.endsWith('/') && !folder.endsWith('\\')) {
        const qsizetype cut = std::max(folder.lastIndexOf('/'), folder.lastIndexOf('\\'));
        last = folder.mid(cut + 1);
    }
    lblDir->setText(last + " ");
    lblDir->setToolTip(folder);
    if (gInterface != linkkind::TCPServer)
        cmdBitmapReceive->setEnabled(true);
}

// ---------------------------------------------------------------- files

bool frmTerm::fncBitmapLoad(int Index)
{
    if (Index == -1)
        return false;
    const QString path = platform::prompts().openFile(this, "Load Image", QString(), "BMP-file (*.BMP)");
    if (path.isEmpty())
        return false;
    return fncBitmapLoadFile(Index, path);
}

// Viewers run from 0 to 3, but only 0 to 2 have a size label and an image slot here; viewer 3 uses
// just the shared gImageBuffer. Returns true only once the picture is shown and the buffers are
// set.
bool frmTerm::fncBitmapLoadFile(int Index, const QString& path)
{
    if (Index < 0 || Index > 3)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Tested before readAll, so an oversized file is never read into memory. A file of exactly 256
    // MiB still passes.
    if (f.size() > kMaxLoadSize) {
        platform::MsgBox("Cannot load the image: the file is too large.", platform::vbExclamation);
        return false;
    }
    const QByteArray all = f.readAll();
    // Checked against its real length before anything of the viewer changes.
    bmpbytes::BmpHeader h;
    const QString problem = bmpbytes::checkFile(all, &h);
    if (!problem.isEmpty()) {
        platform::MsgBox("Cannot load the image: " + problem, platform::vbExclamation);
        return false;
    }
    const QImage pic = bmpbytes::fncBytesToPicture(all);
    if (Index <= 2)
        lblBitmapSize[Index]->clear();
    QLabel* img = imgBitmap[Index];
    img->clear();
    img->hide();
    if (pic.isNull())
        return false;
    img->setPixmap(QPixmap::fromImage(pic));
    img->show();
    subShowBank(Index);
    fncArea_Redraw(Index);

    // Keeps only as many bytes as the header states, so anything appended after the image is
    // dropped from later saves.
    termState().gImageBuffer = all.left(qsizetype(h.fileSize));
    if (Index <= 2) {
        // Slots count from 1: viewer 0 uses slot 1 and viewer 2 uses slot 3. fncSaveDIB reads with
        // the same offset, so both must change together.
        termState().gSlotImage[Index + 1] = termState().gImageBuffer;
        lblBitmapSize[Index]->setText(QString("%1 x %2").arg(h.width).arg(h.height));
        platform::SetTag(img, QString::number(h.bpp));
    }
    // The rectangle takes height before width.
    termState().gViewerRect[Index] = ImageRect{0, 0, h.height, h.width};
    subBitmapPlace(Index);
    return true;
}

void frmTerm::fncBitmapSave(int Index)
{
    // The size label doubles as the sign that a viewer holds an image: loading clears it first and
    // fills it only after success.
    if (Index < 0 || Index > 3 || lblBitmapSize[Index]->text().isEmpty()) {
        platform::MsgBox("Cannot save because of no image", platform::vbInformation);
        return;
    }
    // Declining to overwrite asks for another name, up to 100 times; cancelling the file dialog
    // ends the save at once.
    for (int tries = 0; tries < 100; ++tries) {
        const QString path = platform::prompts().saveFile(this, "Save Image", QString(), "BMP-file (*.BMP)");
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path)) {
            const int a = platform::MsgBox(path + " is overwrite?", platform::vbYesNo | platform::vbQuestion);
            if (a != platform::vbYes)
                continue;
            // The old file is replaced only once the new one is whole.
        }
        fncSaveDIB(path, Index);
        return;
    }
}

// Viewers 0 to 2 are saved from their own slot, any other index from gImageBuffer. orElse is a
// second path, tried only when writing Fname failed and the two differ; the message box appears
// only if no write succeeded.
bool frmTerm::fncSaveDIB(const QString& Fname, int Index, const QString& orElse)
{
    const QByteArray& bytes = Index >= 0 && Index <= 2 ? termState().gSlotImage[Index + 1] : termState().gImageBuffer;
    QString error;
    if (bytes.isEmpty())
        error = "There is no image to save.";
    else if (subWriteBinaryFile(Fname, bytes, &error))
        return true;
    else if (!orElse.isEmpty() && orElse != Fname && subWriteBinaryFile(orElse, bytes, &error))
        return true;
    platform::MsgBox("fncSaveDIB - " + error, platform::vbOKOnly);
    return false;
}

void frmTerm::picImage_Drop(int viewer, const QStringList& files)
{
    // Drops are ignored unless the first mode button is enabled and the Tag of fraMode is "0".
    if (!optMode[0]->isEnabled() || platform::Tag(fraMode) != "0" || files.isEmpty())
        return;
    // A drop on viewer 0 to 2 also makes it the chosen one for the Load and Save buttons. Any
    // other number leaves the choice alone, and the file goes to the viewer chosen before. Only
    // the first dropped file is loaded.
    if (viewer >= 0 && viewer <= 2)
        platform::SetTag(fraDIB, QString::number(viewer));
    fncBitmapLoadFile(platform::Tag(fraDIB).toInt(), files.first());
}
