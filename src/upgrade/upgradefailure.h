// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// Why an upgrade ended without handing over to the file replacer, and what the user is told.
struct UpgradeFailure
{
    enum class Kind {
        Failed,          // stopped for another reason: the window's general message
        Cancelled,       // by the user, or by the program going away
        HostUnreachable, // no answer from the mirror; detail holds the reason shown
        NoInfoFile,      // the mirror has no info file
        LostFile,        // a listed file is missing on the mirror and was not skipped
        ConnectionLost,  // an answer broke off
        CannotStore,     // a download could not be written and was not skipped
        NoCredentials,   // a protected file, and no user name and password for it
        Unverified,      // signature, digest, size or file list refused: nothing is replaced
        Busy,            // another upgrade of the same program folder is running
    };
    Kind kind = Kind::Failed;
    // What went wrong, in English, for the command-line tool and the record.
    QString detail;
    // The upgrade's own message box to show before the window's (the lost connection's),
    // empty when there is none.
    QString noticeCaption;
    QString noticeText;

    // The text of the upgrade window's message box.
    QString message() const;
};
Q_DECLARE_METATYPE(UpgradeFailure)

// The notice when a newer release exists but the program's folder cannot be written.
QString packageManagerNotice(const QByteArray& version);
