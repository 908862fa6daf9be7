// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Signed info files: Ed25519 signatures and SHA-256 digests, through OpenSSL.
//
// A signed info file ends with one line "#signature=" followed by the base64 form of the
// 64-byte Ed25519 signature of every byte before that line (the line break ending the line
// before it included). Nothing but a line break may follow the signature.
namespace UpgradeSignature {

inline constexpr int PublicKeyBytes = 32;
inline constexpr int SignatureBytes = 64;
inline constexpr int DigestBytes = 32;

// The keys the program trusts without any setting (raw Ed25519 public keys).
QList<QByteArray> builtInKeys();

struct KeyPair
{
    QByteArray privateKeyPem; // PKCS#8, as OpenSSL writes it
    QByteArray publicKey;     // raw
};
// A fresh key pair; both parts empty on failure.
KeyPair generateKeyPair();
// The raw public key of a PEM private key; empty when it holds no Ed25519 key.
QByteArray publicKeyOf(const QByteArray& privateKeyPem);
// Empty on failure (not an Ed25519 private key).
QByteArray sign(const QByteArray& privateKeyPem, const QByteArray& message);
bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// Public keys as upgrade.ini holds them and upgrade-keygen prints them: base64 of the raw key.
QByteArray encodePublicKey(const QByteArray& publicKey);
// Empty when the text is not the base64 form of 32 bytes.
QByteArray decodePublicKey(const QByteArray& text);

QByteArray sha256(const QByteArray& data);
// Digest and size of a file's contents; false when it cannot be read whole.
bool sha256OfFile(const QString& path, QByteArray* digest, qint64* size);

struct SignedText
{
    QByteArray content;   // the bytes the signature covers (the whole text without one)
    QByteArray signature; // decoded; empty when missing or malformed
    bool hasSignatureLine = false;
};
SignedText split(const QByteArray& infoText);
// content, ending in a line break, followed by the signature line.
QByteArray attach(const QByteArray& content, const QByteArray& signature);
// The signed content when one of the keys verifies the signature.
std::optional<QByteArray> verifiedContent(const QByteArray& infoText,
                                          const QList<QByteArray>& publicKeys);

} // namespace UpgradeSignature
