// A simulated scanner for tests and for trying the program by hand.
//
// It lives in the thread that creates it and is driven by that thread's event
// loop (QSocketNotifier on the pty master, Qt sockets for TCP and UDP), so a
// test that waits with a bounded loop of processEvents sees it answer.
//
//   ScannerSim sim;
//   sim.startPty(5, comDir);          // <comDir>/COM5 -> the pty's slave
//   quint16 port = sim.startTcp(0);   // 127.0.0.1, 0 picks a free port
//   sim.setReply("?ver", "...\r");
//   ... the program opens COM5 / connects and sends "\r?ver\r" ...
//   sim.waitForReceived("?ver", 2000);
//
// Every byte received on any channel is recorded (received(), receivedOn()).
// A command is the text between framing bytes: a command ends at CR, LF or ETX
// and leading CR, LF, STX and NUL are dropped. Known commands are answered from
// the reply table (exact match first, then the part before "=", then a reply
// function if one is set); unknown commands get no answer.
#pragma once

#include "reply_form.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class QTimer;

class ScannerSim : public QObject {
    Q_OBJECT
public:
    enum class Channel { Pty, Tcp, Udp };
    using Clock = std::chrono::steady_clock;
    // One read of received bytes and when it happened.
    struct Arrival {
        Clock::time_point at;
        Channel channel;
        QByteArray bytes;
    };

    explicit ScannerSim(QObject* parent = nullptr);
    ~ScannerSim() override;

    // ---- channels ----
    // Opens a pseudo-terminal and links its slave as <comDir>/COM<comNumber>
    // (an existing COM<n> link there is replaced). False on failure (see lastError()).
    bool startPty(int comNumber, const QString& comDir);
    // The pty's slave device path ("/dev/pts/7"), empty when no pty runs.
    QString ptySlavePath() const { return m_slavePath; }
    // The link made by startPty, empty when none.
    QString ptyLinkPath() const { return m_linkPath; }
    // Baud rate the pty's line is set to (read on the master), 0 when unknown.
    int ptyBaud() const;
    // Frame of the pty's line, read on the master: data bits, parity letter
    // and stop bits ("8N1"); empty when unknown.
    QByteArray ptyFrame() const;
    // Answers on the pty only while its line is at this baud rate and (when
    // frame is not empty) this frame, as a scanner at other settings would
    // not be understood; 0 and "" answer at any setting.
    void setPtyAnswerLine(int baud, const QByteArray& frame = {})
    {
        m_answerBaud = baud;
        m_answerFrame = frame;
    }
    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 startTcp(quint16 port = 0);
    quint16 tcpPort() const;
    int tcpClientCount() const;
    // Binds a UDP socket on 127.0.0.1; port 0 picks a free one. Returns the port, 0 on failure.
    quint16 startUdp(quint16 port = 0);
    quint16 udpPort() const;
    // Closes everything: pty (and its link), TCP listener and clients, UDP.
    void stopAll();
    QString lastError() const { return m_lastError; }

    // ---- what arrived ----
    QByteArray received() const { return m_receivedAll; }
    QByteArray receivedOn(Channel channel) const;
    // The commands seen so far, in order (without framing bytes).
    QList<QByteArray> commands() const { return m_commands; }
    // Every read since the last clearReceived(), with its time.
    QList<Arrival> arrivals() const { return m_arrivals; }
    // When the bytes received since the last clearReceived() first held needle.
    std::optional<Clock::time_point> arrivalOf(const QByteArray& needle) const;
    void clearReceived();
    // Runs the event loop until `needle` is in received() (from the last
    // clearReceived()) or ms milliseconds have passed. True when found.
    bool waitForReceived(const QByteArray& needle, int ms);
    // Runs the event loop for ms milliseconds.
    static void pump(int ms);

    // ---- answers ----
    // Reply bytes for a command, sent as given (include the CRs you want).
    void setReply(const QByteArray& command, const QByteArray& reply);
    void removeReply(const QByteArray& command);
    void clearReplies();
    // Called for commands without a table entry; returns the answer (empty: none).
    void setReplyFunction(std::function<QByteArray(const QByteArray& command)> fn);
    // The standard answer to "?ver".
    static QByteArray defaultVersionReply();
    // Sends bytes on every open channel (the last UDP peer for UDP).
    void sendRaw(const QByteArray& bytes);
    void sendRaw(Channel channel, const QByteArray& bytes);

    // ---- faults ----
    // Records but never answers.
    void setSilent(bool on) { m_silent = on; }
    // Answers every command with `count` bytes of garbage instead of its reply.
    void setGarbage(int count) { m_garbage = count; }
    // Sends each answer in pieces of `chunk` bytes, `gapMs` apart (0: whole).
    void setSplitReplies(int chunk, int gapMs = 20);
    // Answers delayMs after the command came, at the pace of a line of baud
    // bits per second (ten bits a byte), one answer after the other as on
    // one line. baud 0: at once and whole.
    void setReplyPacing(int baud, int delayMs);
    // Sends every answer in the given form (see reply_form.h): its echo
    // line, empty line, line ends, framing and pauses. Without a form the
    // answers go as the table holds them.
    void setReplyForm(const sim::ReplyForm& form) { m_form = form; }
    void clearReplyForm() { m_form.reset(); }
    // Ends the links as a pulled cable would: the pty disappears (master,
    // slave and link closed), TCP clients are cut, the UDP socket closes.
    // The TCP listener keeps listening.
    void dropLink();

    // Falls silent once `replies` answers have gone out, the link left open
    // (a pulled serial cable, a scanner switched off behind a switch, a UDP
    // peer gone): the next answer goes out only as its first `partBytes`
    // bytes (0: not at all), later commands are recorded but not answered.
    // setSilent(false) makes it answer again.
    void fallSilentAfterReplies(int replies, int partBytes = 0);

    // ---- vanishing part way ----
    // How the scanner goes: Close ends the TCP connections in order (FIN),
    // Reset aborts them (RST). A pty disappears either way, as after
    // dropLink(); UDP closes. The TCP listener keeps listening, so the
    // scanner is back for the next connect (and the pty with startPty).
    enum class Vanish { Close, Reset };
    // Vanishes once `replies` answers have gone out (0: at the first command
    // it would answer, before answering it).
    void vanishAfterReplies(int replies, Vanish how = Vanish::Close);
    // Vanishes once `bytes` bytes have gone out on any channel (answers,
    // images, raw sends); what lies beyond is never sent.
    void vanishAfterBytesSent(qint64 bytes, Vanish how = Vanish::Close);
    // Vanishes once `bytes` bytes have come in; what comes after is neither
    // recorded nor answered.
    void vanishAfterBytesReceived(qint64 bytes, Vanish how = Vanish::Close);
    // Whether the scanner has vanished since it was last told to.
    bool vanished() const { return m_vanished; }
    // Runs the event loop until the scanner has vanished or ms have passed.
    bool waitForVanished(int ms);

signals:
    void bytesReceived(ScannerSim::Channel channel, const QByteArray& bytes);
    void commandReceived(ScannerSim::Channel channel, const QByteArray& command);

private:
    struct Peer {
        Channel channel;
        QPointer<QTcpSocket> tcp;
        QHostAddress udpHost;
        quint16 udpPort = 0;
    };
    void onBytes(const Peer& peer, const QByteArray& bytes);
    void answer(const Peer& peer, const QByteArray& command);
    void sendTo(const Peer& peer, const QByteArray& bytes);
    void writeNow(const Peer& peer, const QByteArray& bytes);
    void ptyReadable();
    void ptyWritable();
    void closePty();
    QByteArray& carryOf(const Peer& peer);
    void pacedTick();
    void queuePaced(const Peer& peer, const QByteArray& bytes, int delayMs, int gapMs);
    void armVanish(Vanish how);
    void startVanishing();
    void finishVanishing();

    // pty
    int m_master = -1;
    int m_slaveKeep = -1; // keeps the line alive while the program has it closed
    QString m_slavePath;
    QString m_linkPath;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_ptyOut;
    // sockets
    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_clients;
    QUdpSocket* m_udp = nullptr;
    QHostAddress m_udpPeerHost;
    quint16 m_udpPeerPort = 0;

    QMap<QByteArray, QByteArray> m_replies;
    std::function<QByteArray(const QByteArray&)> m_replyFn;
    QByteArray m_receivedAll;
    QMap<int, QByteArray> m_receivedBy;
    QMap<QObject*, QByteArray> m_tcpCarry;
    QByteArray m_ptyCarry;
    QByteArray m_udpCarry;
    QList<QByteArray> m_commands;
    QList<Arrival> m_arrivals;
    // Paced answers: each starts no earlier than `earliest`, then goes out
    // at the line's pace after the one before.
    struct Paced {
        Peer peer;
        QByteArray bytes;
        Clock::time_point earliest;
        // The line stays quiet this long after the answer before.
        int gapMs = 0;
        Clock::time_point begin{};
        qsizetype sent = 0;
        bool begun = false;
    };
    std::deque<Paced> m_paced;
    QTimer* m_paceTimer = nullptr;
    Clock::time_point m_lineFree{};
    int m_paceBaud = 0;
    std::optional<sim::ReplyForm> m_form;
    int m_paceDelayMs = 0;
    bool m_silent = false;
    int m_silentAfterReplies = -1;
    int m_silentPartBytes = 0;
    int m_answerBaud = 0;
    QByteArray m_answerFrame;
    int m_garbage = 0;
    int m_splitChunk = 0;
    int m_splitGapMs = 20;
    quint32 m_garbageSeed = 12345;
    // vanishing
    int m_vanishReplies = -1;
    qint64 m_vanishSent = -1;
    qint64 m_vanishReceived = -1;
    Vanish m_vanishHow = Vanish::Close;
    bool m_vanishing = false;   // going: nothing more is sent or taken
    bool m_vanished = false;
    bool m_sendCut = false;     // the byte budget is spent
    int m_repliesSent = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
    int m_piecesPending = 0;    // split answers still to be written
    QTimer* m_vanishTimer = nullptr;
    Clock::time_point m_vanishDeadline{};
    QString m_lastError;
};
