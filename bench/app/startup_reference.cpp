// The reference of startup_bench: a plain Qt program that starts and, 300 ms
// later (as the editor's start-up timer), shows one main window with a menu
// bar and a tab page of a few labelled controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setObjectName("frmSetting");
    w.menuBar()->addMenu("&File")->addAction("E&xit");
    auto* tabs = new QTabWidget(&w);
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    form->addRow("Name", new QLineEdit(page));
    auto* list = new QComboBox(page);
    list->addItems({"0:non", "1:BR", "2:ERROR"});
    form->addRow("Choice", list);
    form->addRow("Option", new QCheckBox(page));
    form->addRow(new QPushButton("Read", page));
    tabs->addTab(page, "Settings");
    w.setCentralWidget(tabs);
    w.resize(1015, 714);
    QTimer::singleShot(300, &w, [&w] { w.show(); });
    return app.exec();
}
