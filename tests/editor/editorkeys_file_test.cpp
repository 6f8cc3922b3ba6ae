// Command files and the editor's command keys that need no scanner: header
// lines, line ends, export and import, saves that fail, the busy rule and the
// keys that are false by rule.
#include "file_bytes.h"
#include "app/StringTable.h"
#include "app/basStartup.h"
#include "app/CommandFile.h"
#include "editor/frmSetting.h"
#include "macro/basJWMacro.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Prompts.h"
#include "running_program.h"
#include "small_disk.h"
#include "qt_gtest_main.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <iostream>
#include <unistd.h>

using namespace basStartup;

namespace {

using testfiles::readAll;
using testfiles::writeFile;

} // namespace

// The program's file dialogs (the toolkit's own dialog, as the user sees it):
// a name typed without an extension is saved with the chosen filter's, and
// "wild (*.*)" lists every file, the many without a dot too.
class FileDialogs : public ::testing::Test {
protected:
    // Runs steps on the dialog once it is open, from inside its modal loop.
    static void whenOpen(const std::function<void(QFileDialog*)>& steps)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, steps] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                steps(d);
            }
        });
        poll->start(10);
    }
    // The names the dialog lists now.
    static QStringList listed(QFileDialog* d)
    {
        auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (!view)
            return names;
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            names << view->model()->index(r, 0, root).data().toString();
        return names;
    }
    platform::QtPrompts real;
};

TEST_F(FileDialogs, ASaveTakesTheChosenFiltersExtensionWhenNoneIsTyped)
{
    QTemporaryDir dir;
    const QString filter = commandfile::dialogFilter(); // "S-file (*.s);;wild (*.*);;Hex-file (*.hex *.run)"
    const struct {
        const char* typed;
        int filter;
        const char* saved;
    } cases[] = {{"tour-jp", 0, "tour-jp.s"},  {"tour-jp", 2, "tour-jp.hex"}, {"tour-jp", 1, "tour-jp"},
                 {"tour.jp", 0, "tour.jp"},    {"tour-jp.S", 0, "tour-jp.S"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.filter);
        whenOpen([&](QFileDialog* d) {
            d->selectNameFilter(filter.split(QStringLiteral(";;")).value(c.filter));
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromLatin1(c.typed));
            QMetaObject::invokeMethod(d, &QDialog::accept);
        });
        EXPECT_EQ(real.saveFile(nullptr, QStringLiteral("Save Command File"), dir.path(), filter),
                  dir.filePath(QString::fromLatin1(c.saved)));
    }
    // A log: "TEXT (*.TXT);;ALL (*.*)".
    whenOpen([](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("tourlog"));
        QMetaObject::invokeMethod(d, &QDialog::accept);
    });
    EXPECT_EQ(real.saveFile(nullptr, QStringLiteral("Save Log-File"), dir.path(), QStringLiteral("TEXT (*.TXT);;ALL (*.*)")),
              dir.filePath(QStringLiteral("tourlog.TXT")));
}

// A name typed without an extension names the file with the filter's
// extension: when that file exists, the dialog asks before it is replaced
// (the program's saves ask no second time).
TEST_F(FileDialogs, ASaveOverTheFileTheFiltersExtensionNamesIsAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("tour-jp.s"), "OLD"));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QString asked;
        whenOpen([&](QFileDialog* d) {
            d->selectNameFilter(commandfile::dialogFilter().split(QStringLiteral(";;")).value(0));
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("tour-jp"));
            // The question is answered from inside its own modal loop.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    poll.stop();
                    asked = box->text();
                    box->button(answer)->click();
                }
            });
            poll.start(10);
            static_cast<QDialog*>(d)->accept();
            poll.stop();
            if (d->isVisible())
                d->reject(); // No: the dialog stays open for another name
        });
        const QString chosen = real.saveFile(nullptr, QStringLiteral("Save Command File"), dir.path(),
                                             commandfile::dialogFilter());
        EXPECT_TRUE(asked.contains(QStringLiteral("tour-jp.s"))) << asked.toStdString();
        EXPECT_EQ(chosen, answer == QMessageBox::Yes ? dir.filePath(QStringLiteral("tour-jp.s")) : QString());
    }
}

TEST_F(FileDialogs, AWildFilterListsNamesWithoutADot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath("tour-jp"), "x"));
    ASSERT_TRUE(writeFile(dir.filePath("tour.s"), "x"));
    QStringList sFilter, wild;
    whenOpen([&](QFileDialog* d) {
        // The folder is read in the background: wait until it shows.
        auto waitListed = [d](const QString& name) {
            for (int i = 0; i < 300 && !listed(d).contains(name); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(5);
            }
            return listed(d);
        };
        sFilter = waitListed(QStringLiteral("tour.s"));
        d->selectNameFilter(QStringLiteral("wild (*.*)"));
        wild = waitListed(QStringLiteral("tour-jp"));
        d->reject();
    });
    EXPECT_EQ(real.openFile(nullptr, QStringLiteral("Load Command File"), dir.path(), commandfile::dialogFilter()), "");
    EXPECT_EQ(sFilter, QStringList{"tour.s"});
    EXPECT_TRUE(wild.contains(QStringLiteral("tour-jp"))) << wild.join(u' ').toStdString();
    EXPECT_TRUE(wild.contains(QStringLiteral("tour.s"))) << wild.join(u' ').toStdString();
}

TEST(CommandFileText, EveryLineEndReadsAsCrLf)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"CR LF", "A=1\r\nB=2\r\n", "A=1\r\nB=2\r\n"},
        {"LF only", "A=1\nB=2\n", "A=1\r\nB=2\r\n"},
        {"CR only", "A=1\rB=2\r", "A=1\r\nB=2\r\n"},
        {"no end on the last line", "A=1\r\nB=2", "A=1\r\nB=2\r\n"},
        {"empty lines kept", "PRAX-4937\n\nA=1\n", "PRAX-4937\r\n\r\nA=1\r\n"},
        {"empty file", "", ""},
        {"Shift-JIS text", "PREFIX=\x83\x41\r\n", QString::fromUtf8("PREFIX=ア\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandfile::textFromBytes(c.bytes), c.text);
    }
}

TEST(CommandFileText, HeaderLinesOnlyForWhatIsKnown)
{
    const QString product = commandfile::productLine("KOVA", "for PRAX-4937, PRAX-4938", "1.8.0.6");
    EXPECT_EQ(product, "KOVA for PRAX-4937, PRAX-4938\t1.8.0.6");
    EXPECT_EQ(commandfile::headerText({"PRAX-4937", "K27C-V1.1h", "K27A-V1.2a"}, product),
              "PRAX-4937\r\nSystem version = K27C-V1.1h\r\nDecode version = K27A-V1.2a\r\n"
              "KOVA for PRAX-4937, PRAX-4938\t1.8.0.6\r\n\r\n");
    // Before any model check: the product line and the empty line only.
    EXPECT_EQ(commandfile::headerText({}, product), "KOVA for PRAX-4937, PRAX-4938\t1.8.0.6\r\n\r\n");

    EXPECT_EQ(commandfile::fileDescription("KOVA4937 for PRAX-4937/4938"), "for PRAX-4937/4938");
    EXPECT_EQ(commandfile::fileDescription("Plain"), "Plain");
    const QStringList v = QString(KOVA_VERSION_STRING).split('.');
    ASSERT_GE(v.size(), 3);
    EXPECT_EQ(commandfile::programVersion(), v[0] + "." + v[1] + ".0." + v[2]);
}

TEST(CommandFileText, WriteIsExactAndAFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.s");
    QString error;
    ASSERT_TRUE(commandfile::writeFile(path, QString::fromUtf8("A=ア\r\n"), &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("A=\x83\x41\r\n"));
    QString back;
    ASSERT_TRUE(commandfile::readFile(path, back));
    EXPECT_EQ(back, QString::fromUtf8("A=ア\r\n"));

    EXPECT_FALSE(commandfile::writeFile(dir.filePath("no/such/folder/a.s"), "A=1\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(commandfile::readFile(dir.filePath("none.s"), back));
}

namespace {

class EditorKeys : public RunningProgram<> {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        if (HasFatalFailure())
            return;
        gLangBase = 500;
        gRestoreText = QStringList{""};
        gModelName = "PRAX-4937";
        editor->m_szSystemVersion = "K27C-V1.1h";
        editor->m_szDecodeVersion = "K27A-V1.2a";
        basJWMacro::state().running = 0;
        replies().stop();
    }

    void TearDown() override
    {
        // Every way out of a key gives the pointer back.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        basJWMacro::state().running = 0;
    }

    QTemporaryDir dir;
};

TEST_F(EditorKeys, ExportThenImportGivesTheSameTextAndHeader)
{
    editor->subSettingLoad(settingstext::defaultSettingsText() + "BR=1\r\nHEAD=0\r\nTERM=3\r\nSEPA=2\r\n");
    const QString settings = editor->fncSettingsText();
    ASSERT_FALSE(settings.isEmpty());

    const QString path = dir.filePath("export.s");
    {
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(path);
        EXPECT_TRUE(editor->ClickCommandMenu("###TERM@FILE###"));
        EXPECT_EQ(prompts.count("msgbox"), 0) << prompts.lastText().toStdString();
    }
    const QString product = gProductName + " " + commandfile::fileDescription(programProductName()) + "\t"
                            + commandfile::programVersion();
    const QString header = "PRAX-4937\r\nSystem version = K27C-V1.1h\r\nDecode version = K27A-V1.2a\r\n" + product
                           + "\r\n\r\n";
    EXPECT_EQ(platform::CodePage::toUnicode(readAll(path)), header + settings);
    EXPECT_TRUE(editor->ui().cmdMenu[6]->isEnabled()); // a save makes the keep button usable

    // Change the pages, then import: the header is skipped, the pages come back.
    editor->subSettingLoad("BR=3\r\n");
    {
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(path);
        EXPECT_TRUE(editor->ClickCommandMenu("###FILE@TERM###"));
    }
    // The working box holds the file's lines, header included.
    EXPECT_EQ(editor->ui().txtSendData->toPlainText(), QString(header + settings).replace("\r\n", "\n"));
    // Before the import the table grid had no key row: the table part was
    // the nine bare block heads only. The import laid the grid out with its
    // key row, so the table blocks and the closing table-0 block now carry
    // their cells; the rest is what was exported.
    QString bareHeads;
    for (int t = 0; t <= 8; ++t)
        bareHeads += QStringLiteral("EDITDDMTBL=%1\r\n").arg(t);
    ASSERT_TRUE(settings.startsWith(bareHeads + QStringLiteral("ENABLEDDMTBL="))) << settings.toStdString();
    const QString tables = editor->fncSetTable();
    EXPECT_TRUE(tables.startsWith(QStringLiteral("EDITDDMTBL=0\r\nDDMwindow="))) << tables.toStdString();
    EXPECT_EQ(editor->fncSettingsText().toStdString(),
              (tables + settings.mid(bareHeads.size())).toStdString());
    EXPECT_EQ(gModelName, "PRAX-4937");
    // The first import makes restore point 0 with the file's text.
    ASSERT_FALSE(gRestoreText.isEmpty());
    EXPECT_EQ(QString(gRestoreText[0]).replace("\r\n", "\n"), QString(header + settings).replace("\r\n", "\n"));
    EXPECT_EQ(gRestoreDescription[0], "Startup");
    EXPECT_EQ(platform::Tag(editor->ui().fraSettingsItem[9]), "True");

    // From now on the table blocks travel: a second export and import give
    // the same text again.
    const QString withTables = editor->fncSettingsText();
    const QString path2 = dir.filePath("export2.s");
    {
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(path2);
        EXPECT_TRUE(editor->ClickCommandMenu("###TERM@FILE###"));
    }
    EXPECT_EQ(platform::CodePage::toUnicode(readAll(path2)).toStdString(), (header + withTables).toStdString());
    editor->subSettingLoad("BR=3\r\n");
    {
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(path2);
        EXPECT_TRUE(editor->ClickCommandMenu("###FILE@TERM###"));
    }
    EXPECT_EQ(editor->fncSettingsText().toStdString(), withTables.toStdString());
}

TEST_F(EditorKeys, CancelledDialogsDropTheKey)
{
    platform::ScriptedPrompts prompts; // every dialog answers cancel
    const QString tagBefore = platform::Tag(editor->ui().fraSettingsItem[9]);
    const bool keepBefore = editor->ui().cmdMenu[6]->isEnabled();
    EXPECT_FALSE(editor->ClickCommandMenu("###TERM@FILE###"));
    EXPECT_FALSE(editor->ClickCommandMenu("###FILE@TERM###"));
    EXPECT_EQ(prompts.count("save"), 1);
    EXPECT_EQ(prompts.count("open"), 1);
    EXPECT_EQ(platform::Tag(editor->ui().fraSettingsItem[9]), tagBefore);
    EXPECT_EQ(editor->ui().cmdMenu[6]->isEnabled(), keepBefore);
    EXPECT_TRUE(gRestoreText[0].isEmpty());
}

// The save dialog asks before an existing file is chosen; the save asks no
// second time and replaces it.
TEST_F(EditorKeys, AnExistingFileIsReplacedWithoutASecondQuestion)
{
    const QString old = dir.filePath("old.s");
    ASSERT_TRUE(writeFile(old, "OLD\r\n"));
    platform::ScriptedPrompts prompts;
    prompts.files = {old};
    EXPECT_TRUE(editor->ClickCommandMenu("###TERM@FILE###"));
    EXPECT_EQ(prompts.count("save"), 1);
    EXPECT_EQ(prompts.count("msgbox"), 0) << prompts.lastText().toStdString();
    EXPECT_EQ(platform::CodePage::toUnicode(readAll(old)).right(editor->fncSettingsText().size()),
              editor->fncSettingsText());
}

TEST_F(EditorKeys, FailedSaveKeepsTheOldFileAndSaysSo)
{
    struct Case {
        QString name;
        QString target;
        std::function<void()> cleanup;
        QString why; // the system's reason the message names, where the test knows it
    };
    std::vector<Case> cases;
    // A full disk.
    SmallDisk disk;
    if (disk.available() && disk.put("cfg.s", "OLD\r\n") && disk.fill(0))
        cases.push_back({"full disk", disk.filePath("cfg.s"), {}, "No space left on device"});
    else
        std::cerr << "[ SKIPPED  ] the full disk case: " << disk.why().toStdString() << "\n";
    // A folder without write permission (root writes there anyway, so it is
    // tried only where it really refuses).
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(writeFile(locked + "/cfg.s", "OLD\r\n"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!writeFile(locked + "/probe", "x"))
        cases.push_back({"unwritable folder", locked + "/cfg.s", {}, {}});
    // A file system that takes no new files, for anyone.
    if (QFile::exists("/proc/version"))
        cases.push_back({"read-only file system", "/proc/version", {}, {}});
    ASSERT_FALSE(cases.empty());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray before = readAll(c.target);
        platform::ScriptedPrompts prompts;
        prompts.files.push_back(c.target);
        EXPECT_FALSE(editor->ClickCommandMenu("###TERM@FILE###"));
        ASSERT_EQ(prompts.count("msgbox"), 1);
        EXPECT_TRUE(prompts.lastText().contains(stringtable::fncText(360))) << prompts.lastText().toStdString();
        EXPECT_TRUE(prompts.lastText().endsWith(c.why)) << prompts.lastText().toStdString();
        EXPECT_EQ(readAll(c.target), before);
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(EditorKeys, BusyRefusalLeavesEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"macro clock runs", [this] { term->ui().tmrMacro->start(); }, [this] { term->ui().tmrMacro->stop(); }},
        {"Cancel shown", [this] { term->ui().cmdCancelSend->show(); }, [this] { term->ui().cmdCancelSend->hide(); }},
        {"macro runs", [] { basJWMacro::state().running = -1; }, [] { basJWMacro::state().running = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedPrompts prompts;
        const bool fileMenu = editor->ui().mnuFile->menuAction()->isEnabled();
        const bool keep = editor->ui().cmdMenu[6]->isEnabled();
        c.make();
        EXPECT_TRUE(editor->fncCommandKeysBusy());
        for (const char* key : {"###TERM@FILE###", "###WSETS###", "###Close###", "###TxIR@TERM###"})
            EXPECT_FALSE(editor->ClickCommandMenu(key)) << key;
        // Keys outside the busy rule still run.
        EXPECT_TRUE(editor->ClickCommandMenu("###Language###0"));
        c.undo();
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(editor->ui().mnuFile->menuAction()->isEnabled(), fileMenu);
        EXPECT_EQ(editor->ui().cmdMenu[6]->isEnabled(), keep);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_FALSE(editor->fncCommandKeysBusy());

    // A macro started by the editor's own acquisition buttons (their stop
    // button shown) does not block; WSETS then sends nothing and is True.
    basJWMacro::state().running = -1;
    editor->ui().cmdMacro->show();
    EXPECT_FALSE(editor->fncCommandKeysBusy());
    EXPECT_TRUE(editor->ClickCommandMenu("###WSETS###"));
    // ...and Close does nothing while that stop button shows.
    EXPECT_TRUE(editor->ClickCommandMenu("###Close###"));
    QApplication::processEvents();
    EXPECT_NE(frmTerm::instance(), nullptr);
    editor->ui().cmdMacro->hide();
}

TEST_F(EditorKeys, KeysFalseByRuleOrUnknown)
{
    struct Case {
        const char* key;
        bool result;
    };
    const Case cases[] = {
        {"###Calibration###", false}, {"###cmdTblRefresh###0", false}, {"###cmdLibItem###3", false},
        {"###NoSuchKey###", false},   {"###Language###7", false},      {"###cmdTblRefresh###1", true},
        {"###Language###1", true},    {"###Language###2", true},       {"###Language###0", true},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompts prompts;
        EXPECT_EQ(editor->ClickCommandMenu(c.key), c.result) << c.key;
        EXPECT_TRUE(prompts.shown.empty()) << c.key;
    }
    EXPECT_EQ(gLangBase, 500);
}

TEST_F(EditorKeys, TerminalKeyShowsAndHidesTheTerminal)
{
    term->hide();
    EXPECT_TRUE(editor->ClickCommandMenu("###Terminal###"));
    EXPECT_TRUE(term->isVisible());
    EXPECT_TRUE(editor->ClickCommandMenu("###Terminal###"));
    EXPECT_FALSE(term->isVisible());
}

} // namespace

KOVA_QT_GTEST_MAIN()
