// Puts the built converter and the key files the program folder ships into a
// folder of the test's own and makes the program start the converter from there.
#pragma once
#include "app/ConverterRun.h"
#include "app/basStartup.h"
#include "sim/status_replies.h"

#include <QFile>
#include <QTemporaryDir>

inline bool installConverterForTest(const QTemporaryDir& prog)
{
    const QString bin = qEnvironmentVariable("KOVA_BIN_DIR");
    if (!QFile::copy(bin + "/Dumpwise", prog.filePath("Dumpwise")))
        return false;
    QFile::setPermissions(prog.filePath("Dumpwise"), QFile::permissions(bin + "/Dumpwise"));
    if (!QFile::copy(sim::converterKeyFile(".ini"), prog.filePath("Dumpwise.ini")) ||
        !QFile::copy(sim::converterKeyFile(".tbl"), prog.filePath("Dumpwise.tbl")))
        return false;
    converterrun::setConverterFolder(prog.path());
    basStartup::gConverterName = "Dumpwise";
    return true;
}
