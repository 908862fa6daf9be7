// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// What a mirror's maintainer runs before publishing: the info file gets the digest and size
// of every file it lists and the signature of the release key.
namespace ReleaseSigner {

struct Digest
{
    QByteArray sha256; // raw
    qint64 size = 0;
};
// The digest of a listed file, by the name it is saved under; nullopt when it cannot be read.
using DigestSource = std::function<std::optional<Digest>(const QByteArray& fileName)>;

// The files lying in a folder (beside the info file).
DigestSource filesIn(const QString& folder);

// The info file with `sha256N` and `sizeN` set for every listed file (values already there
// are replaced, missing keys appended), an earlier signature dropped and the new one
// attached. Empty, with *error set, when a file is missing or unsafe, a name is listed
// twice, the version is not a version or the key is not an Ed25519 private key.
QByteArray signInfo(const QByteArray& info, const QByteArray& privateKeyPem,
                    const DigestSource& digestOf, QString* error);

// Why a self-upgrade release in the folder would not install the version its info file
// announces: the running version is `number` of [autoup] in fastsearch.dat, so the release
// must list fastsearch.dat carrying that number, or the same upgrade is offered for ever.
// Empty when it does, or when the release is not a self-upgrade.
QString missingVersion(const QByteArray& info, const QString& folder);

} // namespace ReleaseSigner
