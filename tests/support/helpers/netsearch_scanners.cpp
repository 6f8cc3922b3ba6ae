// Simulated scanners for the network search test. Run inside a network
// namespace the test created; never on the host's interfaces.
//
//   netsearch_scanners --log FILE --seconds N [--chatty] ADDR,TCPPORT,MODE ...
//
// Every scanner answers the search datagrams on UDP port 49460 from its own
// address: "?netstat" with a fixed-column state line, "?who" with its port at
// column 17 and a MAC at column 59. MODE: "full" answers both and accepts TCP
// connections on TCPPORT (each command line it gets is answered with
// "ECHO:<line>" CR LF), "netstat" answers only "?netstat", "notcp" answers
// both but listens on no port, "badport" answers "?who" with a port field that
// is not a number. With --chatty the first scanner keeps sending a datagram to
// every searcher every 50 ms. Everything seen goes to the log file, one line
// each; "READY" on stdout once all sockets are bound. Ends after N seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where search datagrams arrive. Answers leave from other sockets, bound to port 0, so their
// source port is whatever the kernel picks.
constexpr int kSearchPort = 49460;

// One simulated device. The command line fills address, tcpPort and mode; main then opens the
// sockets, which stay open until the process ends.
struct Scanner {
    std::string address;
    int tcpPort = 0;
    std::string mode;
    int udp = -1;    // answers go out from the scanner's own address
    int listen = -1; // TCP listener, -1 when none
};

// One accepted TCP connection. The main loop closes fd and erases the entry together when a read
// reports end or error.
struct Client {
    int fd = -1;
    // "address:port" of the listener that accepted it, used only in log lines.
    std::string scanner;
    // Bytes received after the last CR, kept until the rest of the line arrives.
    std::string pending;
};

FILE* g_log = nullptr;

// Keeps each log entry on one line whatever bytes came in: CR becomes \r, byte 7 becomes \x07. The
// loop takes unsigned char so that bytes above 127 print as two hex digits rather than as a
// negative number.
std::string escape(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 32 || c > 126) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else
            out += char(c);
    }
    return out;
}

// Needs g_log open, which main ensures before its first call. The flush lets a reader follow the
// log while the process is still running.
void logLine(const std::string& line)
{
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

// Fills with spaces on the right up to n; a longer string comes back uncut, which would shift the
// columns after it.
std::string pad(std::string s, size_t n)
{
    if (s.size() < n)
        s.append(n - s.size(), ' ');
    return s;
}

// The state starts at column 51: an 8-character address with a 4-digit port takes 5+8+1+4 = 18
// characters, so 32 spaces follow.
std::string netstatAnswer(const Scanner& s)
{
    return pad("tcp  " + s.address + ":" + std::to_string(s.tcpPort), 50) + "LISTEN\r";
}

std::string whoAnswer(const Scanner& s, size_t index)
{
    std::string port = s.mode == "badport" ? "ABCDE" : std::to_string(s.tcpPort);
    // Right-aligns the port in five places, so 80 becomes three spaces and "80", filling columns
    // 17 to 21.
    if (port.size() < 5)
        port = std::string(5 - port.size(), ' ') + port;
    char mac[16];
    // The scanner's position gives the last two digits, so scanners differ up to 256 of them; the
    // mask keeps the field's width fixed.
    std::snprintf(mac, sizeof mac, "00A0B1%02X", unsigned(index & 0xFF));
    return pad(pad("PRAX-4937", 16) + port, 58) + mac + " PRAX\r";
}

// An empty address means every local address, and port 0 lets the kernel choose. Returns false for
// text that is not a dotted IPv4 address; the descriptor stays open either way.
bool bindTo(int fd, const std::string& address, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    if (address.empty())
        a.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1)
        return false;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

std::string addressText(const sockaddr_in& a)
{
    char b[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, b, sizeof b);
    return std::string(b) + ":" + std::to_string(ntohs(a.sin_port));
}

} // namespace

int main(int argc, char** argv)
{
    std::string logPath;
    int seconds = 20;
    bool chatty = false;
    std::vector<Scanner> scanners;
    // An option lacking its value falls through to the scanner branch, has no commas there and
    // ends the program with code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (a == "--chatty") {
            chatty = true;
        } else {
            Scanner s;
            const size_t c1 = a.find(',');
            // When there is no first comma the search starts at npos and finds nothing, so one
            // test below covers both cases. For "A,80,full" the commas are at 1 and 4, and the
            // port is the 4-1-1 = 2 characters from 2.
            const size_t c2 = a.find(',', c1 == std::string::npos ? c1 : c1 + 1);
            if (c1 == std::string::npos || c2 == std::string::npos) {
                std::fprintf(stderr, "bad scanner: %s\n", a.c_str());
                return 2;
            }
            s.address = a.substr(0, c1);
            s.tcpPort = std::atoi(a.substr(c1 + 1, c2 - c1 - 1).c_str());
            s.mode = a.substr(c2 + 1);
            scanners.push_back(s);
        }
    }
    // atoi gives 0 for text that is not a number, so a bad --seconds is refused here too.
    if (logPath.empty() || scanners.empty() || seconds <= 0 || seconds > 120) {
        std::fprintf(stderr, "usage: %s --log FILE --seconds N [--chatty] ADDR,TCPPORT,MODE ...\n", argv[0]);
        return 2;
    }
    g_log = std::fopen(logPath.c_str(), "w");
    if (!g_log)
        return 2;

    // The search port on every address (broadcasts included), with the destination of each datagram.
    const int search = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    // The socket is bound to all addresses, so only this control data tells which address a
    // datagram was sent to.
    setsockopt(search, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    if (search < 0 || !bindTo(search, "", kSearchPort)) {
        std::perror("search port");
        return 3;
    }
    for (Scanner& s : scanners) {
        s.udp = socket(AF_INET, SOCK_DGRAM, 0);
        if (s.udp < 0 || !bindTo(s.udp, s.address, 0)) {
            std::perror(("answer socket " + s.address).c_str());
            return 3;
        }
        // "netstat" and "badport" listen as well; any other mode leaves listen at -1, and the
        // loops below skip it.
        if (s.mode == "full" || s.mode == "netstat" || s.mode == "badport") {
            s.listen = socket(AF_INET, SOCK_STREAM, 0);
            if (s.listen < 0 || !bindTo(s.listen, s.address, s.tcpPort) || listen(s.listen, 8) != 0) {
                std::perror(("listener " + s.address).c_str());
                return 3;
            }
        }
    }
    std::printf("READY\n");
    // Stdout into a pipe is buffered, so without the flush a waiting parent would not see READY.
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto nextChat = Clock::now();
    std::vector<sockaddr_in> searchers;
    std::vector<Client> clients;
    while (Clock::now() < end) {
        // Rebuilt on every pass in a fixed order: search socket, listeners in scanner order,
        // clients in list order. The index fi below relies on exactly this order.
        std::vector<pollfd> fds;
        fds.push_back({search, POLLIN, 0});
        for (const Scanner& s : scanners)
            if (s.listen >= 0)
                fds.push_back({s.listen, POLLIN, 0});
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        // The 20 ms limit lets the end time and the chatter be checked even when nothing arrives.
        if (poll(fds.data(), fds.size(), 20) < 0)
            break;

        if (fds[0].revents & POLLIN) {
            char buf[2048];
            char control[256];
            sockaddr_in from{};
            iovec iov{buf, sizeof buf};
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = recvmsg(search, &msg, 0);
            if (n >= 0) {
                std::string to = "?";
                for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                        in_pktinfo info{};
                        std::memcpy(&info, CMSG_DATA(c), sizeof info);
                        char b[INET_ADDRSTRLEN] = {};
                        inet_ntop(AF_INET, &info.ipi_addr, b, sizeof b);
                        to = b;
                    }
                }
                const std::string data(buf, size_t(n));
                logLine("UDP " + addressText(from) + " -> " + to + " " + escape(data));
                // A searcher is an address and port pair, so two sockets on one host count as two.
                // Any datagram registers its sender, even one that gets no answer.
                bool known = false;
                for (const sockaddr_in& s : searchers)
                    known = known || (s.sin_addr.s_addr == from.sin_addr.s_addr && s.sin_port == from.sin_port);
                if (!known)
                    searchers.push_back(from);
                for (size_t k = 0; k < scanners.size(); ++k) {
                    const Scanner& s = scanners[k];
                    std::string answer;
                    // The whole datagram must match, both CRs included. One query draws an answer
                    // from each scanner whose mode allows it.
                    if (data == "\r?netstat\r")
                        answer = netstatAnswer(s);
                    else if (data == "\r?who\r" && s.mode != "netstat")
                        answer = whoAnswer(s, k);
                    if (answer.empty())
                        continue;
                    sendto(s.udp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
                    logLine("ANSWER " + s.address + " " + escape(answer));
                }
            }
        }
        size_t fi = 1;
        for (const Scanner& s : scanners) {
            if (s.listen < 0)
                continue;
            // fi moves only for scanners that have a listener, matching how fds was filled, and
            // ends at the first client's entry.
            if (fds[fi++].revents & POLLIN) {
                sockaddr_in peer{};
                socklen_t len = sizeof peer;
                const int fd = accept(s.listen, reinterpret_cast<sockaddr*>(&peer), &len);
                if (fd >= 0) {
                    clients.push_back({fd, s.address + ":" + std::to_string(s.tcpPort), {}});
                    logLine("TCP accept " + clients.back().scanner + " from " + addressText(peer));
                }
            }
        }
        for (size_t k = 0; k < clients.size();) {
            Client& c = clients[k];
            // Clients accepted in this pass have no entry in fds. With one listener and one old
            // client fds holds 3 entries, so a new client meets fi = 3 and waits for the next
            // pass.
            const bool ready = fi < fds.size() && fds[fi].fd == c.fd && (fds[fi].revents & (POLLIN | POLLHUP));
            // Moves on even when the client is erased below: k then stays and names the next
            // client, whose entry is the next one in fds.
            ++fi;
            if (!ready) {
                ++k;
                continue;
            }
            char buf[1024];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n <= 0) {
                logLine("TCP close " + c.scanner);
                close(c.fd);
                clients.erase(clients.begin() + long(k));
                // The erase leaves c referring to another element or none, so nothing may use it
                // after this.
                continue;
            }
            const std::string data(buf, size_t(n));
            logLine("TCP data " + c.scanner + " " + escape(data));
            c.pending += data;
            // TCP may split or join lines: "ab" then "c\rd\r" gives "abc" and "d". Only CR ends a
            // line; an LF after it stays as the first character of the next.
            for (size_t cr = c.pending.find('\r'); cr != std::string::npos; cr = c.pending.find('\r')) {
                const std::string line = c.pending.substr(0, cr);
                c.pending.erase(0, cr + 1);
                if (line.empty())
                    continue;
                const std::string reply = "ECHO:" + line + "\r\n";
                if (write(c.fd, reply.data(), reply.size()) < 0)
                    break;
            }
            ++k;
        }
        if (chatty && !searchers.empty() && Clock::now() >= nextChat) {
            // Counted from now, not from the last due time, so a delayed pass does not cause a
            // burst.
            nextChat = Clock::now() + std::chrono::milliseconds(50);
            const std::string noise = "chatter\r";
            for (sockaddr_in to : searchers)
                sendto(scanners[0].udp, noise.data(), noise.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
    logLine("END");
    return 0;
}
