// The barcode and image servers with 64 clients each on 127.0.0.1: every
// barcode client sends 4,000 lines in one write (about 100 KB, one read each
// on the program's side), every image client two images. Prints the longest
// time the window could not answer while it served them, and the time it took.
#include "bench_common.h"

#include "app/basStartup.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "sim/server_client.h"
#include "sim/sim_thread.h"
#include "terminal/frmTerm.h"
#include "xmodem_testdata.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <vector>

using namespace basStartup;

namespace {

// Also the highest index used in wsBAR and wsBMP below, where the accepted connections sit in 1 to
// 64, so a larger value needs that many elements in both arrays.
constexpr int kClients = 64;
constexpr int kLines = 4000;
constexpr int kImages = 2;

QByteArray linesOf(int client)
{
    QByteArray all;
    for (int i = 0; i < kLines; ++i)
        all += "SCANNER" + QByteArray::number(client).rightJustified(2, '0') + ",4901234567894," +
               QByteArray::number(i).rightJustified(4, '0') + "\r";
    return all;
}

// The servers run on this thread with the window, the clients on the simulator's thread, so a slow
// client cannot show up as a gap of the message loop.
void BM_Servers64(benchmark::State& state)
{
    if (!linkbench::ensureProgram()) {
        state.SkipWithError("the program did not start");
        return;
    }
    frmTerm* term = frmTerm::instance();
    QTemporaryDir folder;
    for (auto _ : state) {
        term->fncComm_Close();
        gInterface = linkkind::TCPServer;
        gServerPrefix = 3;
        gAckProtocol = 0;
        replies().stop();
        gTxHeader = "\r";
        gTxTerminator = "\r";
        // With port 0 the system picks a free port at the opening; the real numbers are read back
        // after fncComm_Open.
        term->ui().wsBAR[0]->LocalPort = 0;
        term->ui().wsBMP[0]->LocalPort = 0;
        term->fncComm_Open();
        term->show();
        term->mnuClearLog_Click();
        platform::SetTag(term->ui().lblDir, folder.path());
        term->ui().txtMultiCount[0]->setText("1");
        term->ui().txtMultiCount[1]->setText("1");
        term->ui().txtMultiCount[2]->setText("");
        term->m_lImageNumber = 0;
        term->ui().chkFIN->setChecked(true);
        const quint16 barPort = quint16(term->ui().wsBAR[0]->LocalPort);
        const quint16 bmpPort = quint16(term->ui().wsBMP[0]->LocalPort);

        sim::SimThread clients;
        std::vector<sim::ServerClient*> bar, bmp;
        // The sockets are made inside run so that they belong to the scanners' thread; sending,
        // reading and deleting them happen there too.
        clients.run([&](ScannerSim& s) {
            for (int k = 0; k < kClients; ++k) {
                bar.push_back(new sim::ServerClient(&s));
                bar.back()->connectTo(barPort);
                bmp.push_back(new sim::ServerClient(&s));
                bmp.back()->connectTo(bmpPort);
            }
        });
        if (!linkbench::runLoopUntil(
                [&] { return term->ui().prgRxBar->value() == kClients && term->ui().prgRxBmp->value() == kClients; }, 10000)) {
            state.SkipWithError("not every client was accepted");
            return;
        }
        // The last time a client's data arrived.
        QElapsedTimer clock;
        clock.start();
        qint64 lastArrival = 0;
        for (int i = 1; i <= kClients; ++i)
            for (platform::Winsock* w : {term->ui().wsBAR[i], term->ui().wsBMP[i]})
                QObject::connect(w, &platform::Winsock::DataArrival, w, [&](int) { lastArrival = clock.elapsed(); });

        // All data is built before the probe and the timing start, so its cost counts in neither.
        std::vector<QByteArray> lines, images;
        for (int k = 0; k < kClients; ++k) {
            lines.push_back(linesOf(k));
            QByteArray all;
            // The last argument differs for every picture: client 0 gets 1 and 2, client 63 gets
            // 127 and 128.
            for (int n = 0; n < kImages; ++n)
                all += sim::serverImageStream(testdata::greyBmp(320, 240, k * kImages + n + 1),
                                              "CLIENT " + QByteArray::number(k));
            images.push_back(all);
        }
        linkbench::LoopGapProbe probe;
        probe.start();
        const double seconds = linkbench::secondsOf([&] {
            // The scanners send from their own thread while the window runs.
            clients.post([&](ScannerSim&) {
                for (int k = 0; k < kClients; ++k) {
                    bar[size_t(k)]->send(lines[size_t(k)]);
                    bmp[size_t(k)]->send(images[size_t(k)]);
                }
            });
            // Asked without waiting: the scanners' thread may be busy sending.
            std::atomic<bool> fins{false}, asking{false};
            linkbench::runLoopUntil(
                [&] {
                    // The exchange lets one question be under way at a time; without it every pass
                    // of the loop would queue another on the busy thread.
                    if (!fins && !asking.exchange(true)) {
                        clients.post([&](ScannerSim&) {
                            bool all = true;
                            for (auto* c : bmp)
                                all = all && c->received().count("FIN") >= kImages;
                            fins = all;
                            asking = false;
                        });
                    }
                    // Barcode clients are not asked for a reply, so their end is judged by 300 ms
                    // without arrivals. That silence is part of the measured time: a last arrival
                    // at 1,200 ms ends the wait just after 1,500. fins guards the start, when
                    // lastArrival is still 0.
                    return fins && clock.elapsed() - lastArrival > 300;
                },
                60000);
            // Nothing may still run on the scanners' thread that uses this frame.
            clients.run([](ScannerSim&) {});
        });
        probe.stop();
        state.SetIterationTime(seconds);
        state.counters["gap_ms"] = probe.worstMs();
        // 128 when both pictures of all 64 clients were saved.
        state.counters["images"] = QDir(folder.path()).entryList({"*.BMP"}, QDir::Files).size();
        // Deleted on the thread that owns them, while it still runs.
        clients.run([&](ScannerSim&) {
            for (auto* c : bar)
                delete c;
            for (auto* c : bmp)
                delete c;
        });
        term->fncComm_Close();
    }
}

} // namespace

BENCHMARK(BM_Servers64)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
