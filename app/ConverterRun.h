// Starting the status dump converter and waiting for it. Shared by the
// editor's read and the terminal's save as command file.
#pragma once
#include "platform/Export.h"
#include <QString>
#include <QStringList>

namespace converterrun {

// The longest the main program waits for one conversion.
constexpr int kTimeLimitMs = 60000;

// The folder the converter is taken from: the program folder, unless a test
// pointed it elsewhere.
KOVA_EXPORT QString converterFolder();
// Tests only: take the converter from this folder ("" = the program folder).
KOVA_EXPORT void setConverterFolder(const QString& folder);

// Full path of the converter named name (gConverterName) in folder; "" when
// the name is empty or carries a path separator (only a file in that folder
// may be started).
KOVA_EXPORT QString converterPath(const QString& folder, const QString& name);
// Whether that file is there (whether it can be run shows when it is started).
KOVA_EXPORT bool converterExists(const QString& folder, const QString& name);
// The file name the converter writes into its output folder.
KOVA_EXPORT QString outputFileName(const QString& name);
// The warning shown when the converter cannot be found.
KOVA_EXPORT QString missingMessage(const QString& name);
// The warning shown when the converter at path is there but the system
// refuses to start it; reason is the system's.
KOVA_EXPORT QString cannotStartMessage(const QString& path, const QString& reason);
// The warning shown when the converter did not end in time and was stopped.
KOVA_EXPORT QString timeoutMessage(const QString& name, bool japanese);
// The warning shown when the status dump or the converter's output cannot be
// written in the system's temporary folder (named in it); reason says why.
KOVA_EXPORT QString tempFolderMessage(const QString& reason);
// The reason when the converter named name left no output file.
KOVA_EXPORT QString noOutputReason(const QString& name);
// Writes the status dump to path through the one file writer
// (platform::writeWholeFile); false with the system's reason in *error.
KOVA_EXPORT bool writeDump(const QString& path, const QByteArray& bytes, QString* error);

enum class Status {
    Finished,      // the process ran and ended with the exit code 0
    Missing,       // no such converter
    FailedToStart, // it could not be started
    TimedOut,      // it did not end within the limit and was killed
    Failed,        // it ended with another exit code (exitCode)
    Crashed,       // a signal ended it (signal)
};

struct Result {
    Status status = Status::Missing;
    int exitCode = -1;
    // The signal that ended a crashed converter.
    int signal = 0;
    // Why it could not be started, in the system's words.
    QString error;
};

// Starts folder/name with args (no shell), waits until it has ended, running
// the message loop every 100 ms, and kills it after timeLimitMs.
KOVA_EXPORT Result run(const QString& folder, const QString& name, const QStringList& args,
           int timeLimitMs = kTimeLimitMs);

// The warning for a run that did not finish well: the converter missing,
// refused by the system, stopped at the time limit, ended with an error code
// or by a signal.
KOVA_EXPORT QString failedRunMessage(const QString& folder, const QString& name, const Result& result,
                                     bool japanese);

} // namespace converterrun
