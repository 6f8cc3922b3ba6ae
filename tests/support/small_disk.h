// A small file system of the test's own, for saves on a full disk: a tmpfs
// mounted on a temporary folder (the tests run as root) and unmounted again.
// Where mounting is not permitted, available() is false and why() says so;
// the test then skips with that message.
//
//   SmallDisk disk;
//   if (!disk.available()) GTEST_SKIP() << disk.why();
//   ... put the user's old file there, then disk.fill(free) ...
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(int kib = 64)
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder for the mount");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0) {
            m_why = QStringLiteral("cannot mount a small tmpfs for the full disk (") +
                    QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("); run the tests as root");
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted && ::umount(QFile::encodeName(m_dir.path()).constData()) != 0)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    qint64 freeBytes() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Takes the disk's room with a filler file (".filler") until at most
    // `leave` bytes are free (rounded down to whole blocks). True when done.
    bool fill(qint64 leave = 0)
    {
        const QByteArray name = QFile::encodeName(filePath(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'F');
        while (freeBytes() > leave) {
            const qint64 room = freeBytes() - leave;
            const ssize_t n = ::write(fd, block.constData(), size_t(std::min<qint64>(block.size(), room)));
            if (n <= 0)
                break;
        }
        ::close(fd);
        return freeBytes() <= leave;
    }

    // Writes a file directly (the user's file that was there before).
    bool put(const QString& name, const QByteArray& bytes)
    {
        QFile f(filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }
    QByteArray read(const QString& name) const
    {
        QFile f(filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The files on the disk, the filler left out, by name.
    QStringList files() const
    {
        QStringList names = QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
