// Folders for the pseudo-terminals that stand for COM ports (KOVA_COM_DIR).
#pragma once
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// One COM folder for the whole test program, for tests that share one
// running program: useSharedComDir() before the program starts.
inline QTemporaryDir& sharedComDir()
{
    static QTemporaryDir d;
    return d;
}
inline void useSharedComDir()
{
    qputenv("KOVA_COM_DIR", sharedComDir().path().toLocal8Bit());
}

// A COM folder of the test's own, and an empty system tree (KOVA_SYSROOT) so
// the port finder sees no real serial port. Both settings are undone when it
// goes.

class TestComFolder {
public:
    TestComFolder()
    {
        m_path = m_tmp.path() + "/com";
        m_ok = m_tmp.isValid() && QDir().mkpath(m_path);
        qputenv("KOVA_COM_DIR", m_path.toLocal8Bit());
        qputenv("KOVA_SYSROOT", (m_tmp.path() + "/nosys").toLocal8Bit());
    }
    ~TestComFolder()
    {
        qunsetenv("KOVA_COM_DIR");
        qunsetenv("KOVA_SYSROOT");
    }
    TestComFolder(const TestComFolder&) = delete;
    TestComFolder& operator=(const TestComFolder&) = delete;

    bool ok() const { return m_ok; }
    // The COM folder.
    const QString& path() const { return m_path; }
    // The temporary folder it lies in, for the test's other files.
    QString tempPath() const { return m_tmp.path(); }

private:
    QTemporaryDir m_tmp;
    QString m_path;
    bool m_ok = false;
};
