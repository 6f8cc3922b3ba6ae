// What the terminal window keeps per server client slot beyond the sockets
// and idle timers; shared by the server's files (frmTerm_server.cpp and
// frmTerm_imageserver.cpp).
#pragma once
#include "link/AckCounter.h"
#include "link/ServerSlots.h"
#include "platform/CodePage.h"
#include "platform/VbConvert.h"
#include "platform/Winsock.h"

#include <array>
#include <deque>
#include <utility>

class QTimer;

// What the window keeps per client slot beyond the sockets and timers.
class ServerState {
public:
    serverslots::SlotFlags barUsed{};
    serverslots::SlotFlags bmpUsed{};
    std::array<platform::CodePage::Decoder, serverslots::kMaxClients + 1> barDecoder;
    std::array<AckCounter, serverslots::kMaxClients + 1> barAck;
    std::array<serverslots::ImageSlotReceiver, serverslots::kMaxClients + 1> bmp;
    std::array<bool, serverslots::kMaxClients + 1> bmpInEvent{};
    std::array<bool, serverslots::kMaxClients + 1> bmpEventDue{};
    // Clients whose bytes wait for their turn: one is served per pass of the
    // message loop, so that input, paints and timers run between reads.
    std::deque<std::pair<bool, int>> due; // (image side, slot)
    std::array<bool, serverslots::kMaxClients + 1> barQueued{};
    std::array<bool, serverslots::kMaxClients + 1> bmpQueued{};
    bool servePosted = false;
    // Per image slot, the time one image may take from its first byte (made
    // on first use, stopped while no image is under way), and how many images
    // have ended on the slot.
    std::array<QTimer*, serverslots::kMaxClients + 1> bmpImageLimit{};
    std::array<unsigned, serverslots::kMaxClients + 1> bmpImagesEnded{};
};

namespace serverstate {

inline bool validSlot(int i)
{
    return i >= 1 && i <= serverslots::kMaxClients;
}

// Zero (read as a number) in the listener's Tag switches the idle time-out on.
inline bool idleOn(const platform::Winsock* listener)
{
    return listener && vb::Val(listener->Tag) == 0;
}

} // namespace serverstate
