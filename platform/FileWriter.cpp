#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(QString* error, int err)
{
    if (error)
        *error = qt_error_string(err);
    return false;
}

// Creates a new file beside the target (the mode 0666 less the umask, as a
// new file of any program gets). Returns its descriptor and name, or -1 with
// errno set.
int createBeside(const QByteArray& folder, const QByteArray& name, QByteArray& temp)
{
    // A long name is cut so that the temporary name stays within a name's limit.
    const QByteArray stem = "." + name.left(200) + "." + QByteArray::number(qint64(::getpid())) + ".";
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "/" + stem + QByteArray::number(++serial) + ".tmp";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (path.isEmpty())
        return fail(error, ENOENT);
    QString target = path;
    const QFileInfo given(path);
    if (given.isSymLink()) {
        const QString canonical = given.canonicalFilePath();
        target = canonical.isEmpty() ? given.symLinkTarget() : canonical;
    }
    const QFileInfo info(target);
    const QByteArray native = QFile::encodeName(target);
    struct stat old {};
    const bool existed = ::stat(native.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return fail(error, EISDIR);
    // A file the user may not write (made read-only) is not replaced either.
    if (existed && ::access(native.constData(), W_OK) != 0)
        return fail(error, errno);

    QByteArray temp;
    const int fd = createBeside(QFile::encodeName(info.absolutePath()), QFile::encodeName(info.fileName()), temp);
    if (fd < 0)
        return fail(error, errno);
    bool ok = true;
    int err = 0;
    auto step = [&](bool done) {
        if (ok && !done) {
            ok = false;
            err = errno;
        }
    };
    if (existed)
        step(::fchmod(fd, old.st_mode & 07777) == 0);
    step(writeAll(fd, bytes.constData(), bytes.size()));
    step(::fsync(fd) == 0);
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(fd);
    step(closed == 0 || errno == EINTR);
    if (ok)
        step(::rename(temp.constData(), native.constData()) == 0);
    if (!ok) {
        ::unlink(temp.constData());
        return fail(error, err);
    }
    // The new name itself on disk: the folder synced, errors ignored.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace platform
