// Helpers of the packaging tests: child processes with a chosen environment,
// files written and read whole.
#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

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

namespace packagingtest {

// A clean environment for a child: the search path, the given home folder,
// the C locale, and the sanitizers' options of a sanitizer build.
inline QProcessEnvironment baseEnv(const QString& home)
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment e;
    e.insert("PATH", system.value("PATH"));
    e.insert("HOME", home);
    e.insert("LC_ALL", "C");
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (system.contains(name))
            e.insert(name, system.value(name));
    }
    return e;
}

struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs program with args in folder (when given) and the environment env; a
// run that takes longer than 60 s is killed and counts as not finished.
inline ProcessRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& folder = QString())
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ProcessRun r;
    if (!p.waitForStarted(10000))
        return r;
    r.finished = p.waitForFinished(60000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return true;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool copyFile(const QString& from, const QString& to, bool executable = false)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return writeFile(to, in.readAll(), executable);
}

} // namespace packagingtest

#define KOVA_PACKAGING_TEST_MAIN()                   \
    int main(int argc, char** argv)                  \
    {                                                \
        QCoreApplication app(argc, argv);            \
        ::testing::InitGoogleTest(&argc, argv);      \
        return RUN_ALL_TESTS();                      \
    }
