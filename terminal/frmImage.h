// The zoom window: the region selected in an image viewer, enlarged. It is
// loaded and unloaded with the terminal window, shown and hidden, never
// closed by the user. Its Tag holds the number of the viewer whose selection
// it shows, or "-1" after a button release inside it (a new zoom factor then
// sizes the picture it already shows).
#pragma once
#include "platform/Export.h"
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QLabel;
class QScrollArea;

class KOVA_EXPORT frmImage : public QWidget {
    Q_OBJECT
public:
    static frmImage* Load();
    static void Unload();
    static frmImage* instance();

    // The picture clipper: the part (x, y, width, height in pixels) of a
    // source picture; what lies outside the source stays empty.
    static QPixmap clpImage(const QPixmap& source, int x, int y, int width, int height);

    // The window's outer size in twips: its inside plus the frame the window
    // system draws (where it draws none, the border and caption allowance of
    // 60 twips and 60 twips plus the menu bar).
    QSize outerTwips() const;
    // The height of a menu bar in twips.
    static int menuBarTwips();

    // Handlers.
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void imgBitmap_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void imgBitmap_MouseMove(Qt::MouseButtons buttons, const QPoint& globalPos);
    void imgBitmap_MouseUp(Qt::MouseButton button);
    void imgBitmap_DblClick();

    // Sizes the window to show a picture of the given inside size, no larger
    // than the screen's area for windows leaves with the window's frame (the
    // picture then scrolls), and moves it to `topLeft` (the frame's corner)
    // or as little from there as keeps it inside that area. The window
    // manager frames the window only once it shows the first time: then it
    // is fitted again with that frame, to the same picture and place.
    void fitPicture(const QSize& picture, const QPoint& topLeft);

    QLabel* imgBitmap = nullptr;      // stretched picture with a border
    QScrollArea* picScroll = nullptr; // holds the picture; scrolls a picture larger than the window

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmImage();
    // Arrow, page, Home and End keys scroll a picture larger than the window.
    bool scrollByKey(int key);
    QPoint m_pressGlobal;
    QPoint m_pressWindow;
    // What the last fitPicture asked for: the inside size and the frame's corner.
    QSize m_picture;
    QPoint m_topLeft;
};
