// A list box whose open list is at least a given width (wider than the box
// itself when its texts need it). The list's view is made by Qt when it is
// first asked for: here only when the list first opens.
#pragma once
#include <QAbstractItemView>
#include <QComboBox>

class WideListComboBox : public QComboBox {
public:
    explicit WideListComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void setListMinimumWidth(int width) { m_listWidth = width; }
    int listMinimumWidth() const { return m_listWidth; }

    void showPopup() override
    {
        if (m_listWidth > 0)
            view()->setMinimumWidth(m_listWidth);
        QComboBox::showPopup();
    }

private:
    int m_listWidth = 0;
};
