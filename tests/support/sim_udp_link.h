// The terminal's UDP link opened to a simulator on 127.0.0.1, commands framed
// by CR alone and packed, and the setting commands the simulator saw.
#pragma once
#include "app/basStartup.h"
#include "platform/CodePage.h"
#include "platform/Controls.h"
#include "platform/Winsock.h"
#include "sim/ScannerSim.h"
#include "terminal/frmTerm.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStringList>

inline bool openUdpLinkToSim(frmTerm* term, ScannerSim& scanner)
{
    term->fncComm_Close();
    const quint16 port = scanner.startUdp(0);
    if (port == 0)
        return false;
    term->ui().wsUDP->RemoteHost = "127.0.0.1";
    term->ui().wsUDP->RemotePort = port;
    basStartup::gInterface = linkkind::UDP;
    basStartup::gComSettings = "9600,N,8,1";
    term->fncComm_Open();
    if (!term->linkUp())
        return false;
    term->ui().mnuEditHeadItem[0]->trigger(); // CR
    term->ui().mnuEditTermItem[0]->trigger(); // CR
    term->ui().chkPacked->setChecked(true);
    return true;
}

// The commands the scanner saw since the last clear, without the queries, in
// the code page the scanner speaks.
inline QStringList settingCommandsSeen(const ScannerSim& scanner)
{
    QStringList out;
    for (const QByteArray& c : scanner.commands())
        if (!c.startsWith('?'))
            out << platform::CodePage::toUnicode(c);
    return out;
}
