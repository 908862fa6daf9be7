#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Why an upgrade ended without handing over to the file replacer, and what the user is told.
struct UpgradeFailure
{
    enum class Kind {
        Failed,          // stopped, cancelled or a file lost: the window's general message
        HostUnreachable, // no answer from the mirror; detail holds the reason shown
        NoInfoFile,      // the mirror has no info file
        Unverified,      // signature, digest, size or file list refused: nothing is replaced
    };
    Kind kind = Kind::Failed;
    // What went wrong, in English, for the command-line tool and the record.
    QString detail;

    // The text of the upgrade window's message box.
    QString message() const;
};
Q_DECLARE_METATYPE(UpgradeFailure)

// The notice when a newer release exists but the program's folder cannot be written.
QString packageManagerNotice(const QByteArray& version);
