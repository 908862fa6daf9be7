// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/releasesigner.h"

#include "platform/ini.h"
#include "upgrade/infofile.h"
#include "upgrade/upgradesignature.h"
#include "upgrade/upgradetransfer.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace ReleaseSigner {

namespace {

// Sets the single-line value of a key in place, or appends the key on a line of its own.
void setValue(QByteArray& text, const QByteArray& key, const QByteArray& value,
              const QByteArray& lineEnd)
{
    const QByteArray needle = '#' + key + '=';
    // The key is not lowered here, unlike in InfoFile::value, so callers must pass lowercase keys.
    // Only the first occurrence is edited, which is the one readers use.
    const qsizetype at = text.toLower().indexOf(needle);
    if (at < 0) {
        // The new key gets its own line only because signInfo has already ended the text with a
        // line break.
        text += needle + value + lineEnd;
        return;
    }
    const qsizetype start = at + needle.size();
    qsizetype end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    // Only the single-line value is replaced, so an older digest or size is overwritten and the
    // rest of the line's ending stays.
    text.replace(start, end - start, value);
}

} // namespace

DigestSource filesIn(const QString& folder)
{
    // The folder is captured by value, so the source stays usable after the caller's string is
    // gone. A file that cannot be hashed yields nullopt.
    return [folder](const QByteArray& fileName) -> std::optional<Digest> {
        Digest d;
        if (!UpgradeSignature::sha256OfFile(QDir(folder).filePath(QFile::decodeName(fileName)),
                                            &d.sha256, &d.size))
            return std::nullopt;
        return d;
    };
}

QByteArray signInfo(const QByteArray& info, const QByteArray& privateKeyPem,
                    const DigestSource& digestOf, QString* error)
{
    const auto refuse = [error](const QString& why) {
        *error = why;
        return QByteArray();
    };
    // The key is checked before any work, so a bad key never yields a partly prepared text.
    if (UpgradeSignature::publicKeyOf(privateKeyPem).isEmpty())
        return refuse(QStringLiteral("not an Ed25519 private key"));
    // Only the content part of the input is kept and re-signed, so a file that is already signed
    // can be signed again.
    QByteArray text = UpgradeSignature::split(info).content;
    // Any CRLF in the text makes every appended key use CRLF too.
    const QByteArray lineEnd = text.contains("\r\n") ? "\r\n" : "\n";
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += lineEnd;

    const QByteArray version = InfoFile::value(text, "version");
    // The version is held to the same rule as isNewerVersion, which would otherwise refuse every
    // upgrade from this file.
    if (!InfoFile::isVersion(version))
        return refuse(QStringLiteral("the version \"%1\" is not a number or dotted numbers")
                          .arg(QString::fromLatin1(version)));

    // OpenInBrowser downloads nothing, so it gets no digests or sizes.
    if (InfoFile::method(text) != InfoFile::Method::OpenInBrowser) {
        QSet<QByteArray> names;
        for (const InfoFile::ListedFile& file : InfoFile::listedFiles(text)) {
            const QByteArray name = InfoFile::remoteFileName(file.url);
            if (!InfoFile::isSafeFileName(name))
                return refuse(QStringLiteral("unsafe file name in ") +
                              QString::fromLatin1(file.url));
            // Two entries with the same name would land on the same local file.
            if (names.contains(name))
                return refuse(QStringLiteral("%1 is listed twice").arg(QString::fromLatin1(name)));
            names.insert(name);
            const std::optional<Digest> digest = digestOf(name);
            if (!digest)
                return refuse(QStringLiteral("cannot read ") + QFile::decodeName(name));
            // A file over the transfer limit is refused here, because a client could never
            // download it whole.
            if (digest->size > TransferRequest::DefaultMaxFileBytes)
                return refuse(QStringLiteral("%1 is larger than an upgrade may download")
                                  .arg(QFile::decodeName(name)));
            // toHex gives lowercase hexadecimal. The key follows the url's digits, so url3 gets
            // "sha2563".
            setValue(text, "sha256" + file.number, digest->sha256.toHex(), lineEnd);
            setValue(text, "size" + file.number, QByteArray::number(digest->size), lineEnd);
        }
    }

    // Signing comes after the digests are written, so they are covered by the signature.
    const QByteArray signature = UpgradeSignature::sign(privateKeyPem, text);
    if (signature.isEmpty())
        return refuse(QStringLiteral("signing failed"));
    return UpgradeSignature::attach(text, signature);
}

QString missingVersion(const QByteArray& info, const QString& folder)
{
    const QByteArray text = UpgradeSignature::split(info).content;
    // An empty result means nothing is missing; only SelfUpgrade releases are checked.
    if (InfoFile::method(text) != InfoFile::Method::SelfUpgrade)
        return {};
    const QByteArray version = InfoFile::value(text, "version").trimmed();
    for (const InfoFile::ListedFile& file : InfoFile::listedFiles(text)) {
        // The name is compared without regard to case, and the first fastsearch.dat listed decides
        // the result.
        if (InfoFile::remoteFileName(file.url).toLower() != "fastsearch.dat")
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral("fastsearch.dat"));
        if (!QFile::exists(path))
            return QStringLiteral("cannot read ") + path;
        const QByteArray carried = IniFile(path).readString("autoup", "number", "");
        // Both sides are trimmed and compared as text, not as versions, so "3.1" and "3.1.0" do
        // not match.
        if (carried.trimmed() == version)
            return {};
        return QStringLiteral("version %1 is announced, but the release's fastsearch.dat "
                              "says [autoup] number=%2; nothing was signed")
            .arg(QString::fromLatin1(version), QString::fromLatin1(carried));
    }
    // A SelfUpgrade that lists no fastsearch.dat is refused too.
    return QStringLiteral("version %1 is announced, but the release lists no fastsearch.dat "
                          "carrying it ([autoup] number=%1); nothing was signed")
        .arg(QString::fromLatin1(version));
}

} // namespace ReleaseSigner
