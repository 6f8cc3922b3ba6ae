// A macro host for tests: a fake clock that only moves when the interpreter
// sleeps, scripted received text and key presses, scripted Yes/No answers,
// and a record of every call into the terminal.
#pragma once
#include "app/basStartup.h"
#include "macro/basJWMacro.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include <ostream>

// Readable QString output in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l) {
        PrintTo(s, os);
        *os << ' ';
    }
    *os << '}';
}

namespace macrotest {

using namespace basJWMacro;

class FakeHost : public MacroHost {
public:
    uint32_t clock = 100000;
    uint32_t startClock = 100000;
    QDateTime base{QDate(2024, 1, 15), QTime(9, 0, 0)};

    // Text that arrives in the macro receive buffer at a clock offset.
    struct Rx { uint32_t at; QString text; };
    std::vector<Rx> rx;
    std::deque<bool> answers;       // Yes/No answers, Yes when empty
    std::function<void()> onPump;   // runs at every pass of the message loop

    QStringList asked;              // warning texts in order
    QStringList calls;              // "send:..", "key:..", "show:.." ...
    QString folder = QStringLiteral("/opt/kova");
    bool link = true;               // link indicator "OK"
    FileSendEnd fileSendEnd = FileSendEnd::Sent; // how every file send ends
    QStringList told;               // texts of the boxes that say why a run stopped
    QString notice;                 // what every file send had to tell
    bool keyHandled = true;
    QString autoBaudResult;
    int runBegins = 0, runEnds = 0;
    int progressMax = -1, progressValue = -1;
    QString progressTip;
    QString fileCaption, fileTip;
    int collectDuringKey = -1;      // gCollectReply() seen by the last key

    uint32_t elapsed() const { return clock - startClock; }

    void pump() override
    {
        for (auto it = rx.begin(); it != rx.end();) {
            if (elapsed() >= it->at) {
                if (state().capture == -1)
                    state().rxBuf += it->text;
                it = rx.erase(it);
            } else {
                ++it;
            }
        }
        if (onPump)
            onPump();
    }
    void sleep(int ms) override { clock += static_cast<uint32_t>(ms); }
    uint32_t tick() override { return clock; }
    QDateTime now() override { return base.addMSecs(elapsed()); }
    bool askYesNo(const QString& text) override
    {
        asked << text;
        if (answers.empty())
            return true;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QString programFolder() override { return folder; }
    // Folders the user cannot write, and the folder the program then writes into.
    QStringList readOnlyFolders;
    QString workFolder = QStringLiteral("/home/user/.local/share/kova4937");
    QString writableFolder(const QString& f) override { return readOnlyFolders.contains(f) ? workFolder : f; }

    void runBegin(const QDateTime&) override { ++runBegins; }
    void runEnd() override { ++runEnds; }
    void showMacroFile(const QString& caption, const QString& tip) override
    {
        fileCaption = caption;
        fileTip = tip;
    }
    void progress(int maximum, int value, const QString& tip) override
    {
        progressMax = maximum;
        progressValue = value;
        progressTip = tip;
    }
    void sendRaw(const QString& text) override { calls << "send:" + text; }
    bool clickCommand(const QString& key) override
    {
        collectDuringKey = basStartup::gCollectReply();
        calls << "key:" + key;
        return keyHandled;
    }
    void capture() override { calls << "capture"; }
    FileSendEnd sendTextFile(const QString& p) override
    {
        calls << "textfile:" + p;
        return fileSendEnd;
    }
    FileSendEnd sendBinaryFile(const QString& p) override
    {
        calls << "binfile:" + p;
        return fileSendEnd;
    }
    void tellStop(const QString& text) override { told << text; }
    QString sendNotice() override { return notice; }
    void sendTextData(const QString& t) override { calls << "textdata:" + t; }
    QString cameraSettingsText() override { return QStringLiteral("CAPX=1\r\n"); }
    void saveCommands(const QString& p) override { calls << "save:" + p; }
    void showText(const QString& t) override { calls << "show:" + t; }
    void logOpen(const QString& p) override { calls << "log:" + p; }
    void saveImage(const QString& p, const QString& orElse) override
    {
        calls << "image:" + p + (orElse.isEmpty() ? QString() : " else " + orElse);
    }
    void showOverlay(const QString& t) override { calls << "overlay:" + t; }
    bool linkOpen() override { return link; }
    void closeChannel(linkkind::LinkKind ch) override
    {
        calls << QString("close:%1").arg(int(ch));
        linkCallsAt.push_back(clock);
    }
    void openChannel(linkkind::LinkKind ch) override
    {
        calls << QString("open:%1").arg(int(ch));
        linkCallsAt.push_back(clock);
    }
    std::vector<uint32_t> linkCallsAt; // the clock at every close and open
    QString autoBaud(const QString& s) override
    {
        calls << "autobaud:" + s;
        return autoBaudResult.isEmpty() ? s : autoBaudResult;
    }

    // Calls whose record starts with prefix.
    QStringList callsOf(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                out << c.mid(prefix.size());
        return out;
    }
};

// Puts the interpreter and the shared state it touches back to start-up.
inline void resetMacroState()
{
    subMacroInit();
    state().lastRx.clear();
    state().folder.clear();
    state().file.clear();
    state().labels.clear();
    basStartup::replies().stop();
    basStartup::gInterface = linkkind::USB;
    basStartup::gComSettings = QStringLiteral("9600,N,8,1");
    basStartup::gOverlayText.clear();
}

} // namespace macrotest
