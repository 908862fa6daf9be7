// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>

// What the address box does with a typed text.
namespace AddressInput {

struct Decision
{
    enum Kind {
        Nothing, // nothing left to open
        Open,    // text is the address to open
        Search,  // text is the words to search for
    };
    Kind kind = Nothing;
    QString text;
    bool operator==(const Decision&) const = default;
};

// Control characters count as blanks and blanks around the text go. A text with a blank in
// it, or with a scheme other than a web, file or view-source one (javascript:, data: ...),
// is searched for, never opened; so is a single word that names no host. A host name, an
// address or host with a port gets "http://"; a local path becomes a file address.
Decision interpret(const QString& typed);

// The request address of a search: surl, the words (UTF-8, percent-encoded, blanks as "+"),
// surl2.
QString searchAddress(const QByteArray& surl, const QByteArray& surl2, const QString& words);

} // namespace AddressInput
