// Pseudo-terminals for tests whose number no serial port lock still names.
//
// Qt's serial port locks a device with a file LCK..pts_N while it has it
// open. A program that closes a port whose other end is already gone frees
// the number first and removes its lock a moment later; a pseudo-terminal
// made in that moment by another test process gets the same number, and the
// program under test then finds its port "already locked". The numbers are
// passed over here while such a lock is still there.
#pragma once
#include <QByteArray>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace simpty {

// Whether a lock file names the pseudo-terminal slave at slavePath
// ("/dev/pts/3"), in any of the folders Qt's serial port locks in.
inline bool slaveLocked(const char* slavePath)
{
    QByteArray name(slavePath);
    if (name.startsWith("/dev/"))
        name.remove(0, 5);
    name.replace('/', '_');
    static const char* const folders[] = {"/var/lock",  "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
                                          "/tmp",       "/var/tmp",   "/var/lock/lockdev", "/run/lock"};
    for (const char* folder : folders) {
        const QByteArray path = QByteArray(folder) + "/LCK.." + name;
        if (::access(path.constData(), F_OK) == 0)
            return true;
    }
    return false;
}

// posix_openpt(flags) made ready (grantpt, unlockpt), with the slave's path
// in name. Numbers still locked are held open while the next is taken, so
// the kernel hands out others; after many, the last is taken all the same (a
// lock left by a process that died is stale to Qt). -1 with errno on failure.
inline int openMaster(int flags, char* name, size_t size)
{
    std::vector<int> passed;
    int master = -1;
    for (int tries = 0; tries < 64; ++tries) {
        master = ::posix_openpt(flags);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, size) != 0) {
            const int err = errno;
            if (master >= 0)
                ::close(master);
            master = -1;
            errno = err;
            break;
        }
        if (!slaveLocked(name) || tries == 63)
            break;
        passed.push_back(master);
        master = -1;
    }
    const int err = errno;
    for (int fd : passed)
        ::close(fd);
    errno = err;
    return master;
}

} // namespace simpty
