// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/releasekey.h"

#include "upgrade/releasesigner.h"

#include <gtest/gtest.h>

namespace ReleaseKey {

const UpgradeSignature::KeyPair& testKey()
{
    // Generated on first call only; every later call in the program returns the same pair.
    static const UpgradeSignature::KeyPair pair = UpgradeSignature::generateKeyPair();
    return pair;
}

std::string publicKeyText()
{
    return UpgradeSignature::encodePublicKey(testKey().publicKey).toStdString();
}

std::string sign(const std::string& info, const std::map<std::string, std::string>& bodies,
                 const QByteArray& privateKeyPem)
{
    // Always yields a digest: a name missing from bodies gets the SHA-256 of an empty body and
    // size 0, never an empty optional.
    const auto digestOf = [&bodies](const QByteArray& name) {
        const auto it = bodies.find(name.toStdString());
        const QByteArray body =
            it == bodies.end() ? QByteArray() : QByteArray::fromStdString(it->second);
        return std::optional<ReleaseSigner::Digest>(
            ReleaseSigner::Digest{UpgradeSignature::sha256(body), body.size()});
    };
    QString error;
    // An empty privateKeyPem selects the test key's private key.
    const QByteArray out = ReleaseSigner::signInfo(
        QByteArray::fromStdString(info),
        privateKeyPem.isEmpty() ? testKey().privateKeyPem : privateKeyPem, digestOf, &error);
    // A failed signing is recorded as a non-fatal test failure with the signer's error text, and
    // the empty result is still returned.
    EXPECT_FALSE(out.isEmpty()) << error.toStdString();
    return out.toStdString();
}

std::string signAsIs(const std::string& info, const QByteArray& privateKeyPem)
{
    const QByteArray content = QByteArray::fromStdString(info);
    // Signs the bytes exactly as given and attaches the signature, without the digest filling that
    // sign() does.
    const QByteArray signature = UpgradeSignature::sign(
        privateKeyPem.isEmpty() ? testKey().privateKeyPem : privateKeyPem, content);
    EXPECT_FALSE(signature.isEmpty());
    return UpgradeSignature::attach(content, signature).toStdString();
}

} // namespace ReleaseKey
