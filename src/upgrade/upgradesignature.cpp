// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/upgradesignature.h"

#include <QFile>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace UpgradeSignature {

namespace {

// Matched without regard to case, because split searches a lower-cased copy of the text.
constexpr char signatureKey[] = "#signature=";

// One overload per OpenSSL type, so each unique_ptr alias below frees its object with the matching
// OpenSSL free function.
struct Free
{
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Free>;
using Bio = std::unique_ptr<BIO, Free>;

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Reads the PEM from a memory BIO and refuses any key that is not Ed25519, so sign and publicKeyOf
// give empty results for, say, an RSA key.
Key readPrivateKey(const QByteArray& pem)
{
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

QByteArray rawPublicKey(EVP_PKEY* key)
{
    // Returns empty both when OpenSSL fails and when it reports a length other than 32 bytes.
    QByteArray raw(PublicKeyBytes, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) !=
            1 ||
        length != size_t(PublicKeyBytes))
        return {};
    return raw;
}

} // namespace

QList<QByteArray> builtInKeys()
{
    // The project's release key. Its private half never lies in this source tree.
    return {decodePublicKey("m1SDWDm8oGa0W+iR+zwA7UqI74bWQmIPVqth9rhL05s=")};
}

KeyPair generateKeyPair()
{
    // On any failure it returns a default KeyPair with both parts empty.
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        return {};
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    // data points into memory owned by the BIO, so it is copied into the QByteArray here, before
    // bio is freed at the end of the function.
    const long length = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair{QByteArray(data, qsizetype(length)), rawPublicKey(key.get())};
    if (pair.publicKey.isEmpty())
        return {};
    return pair;
}

QByteArray publicKeyOf(const QByteArray& privateKeyPem)
{
    const Key key = readPrivateKey(privateKeyPem);
    return key ? rawPublicKey(key.get()) : QByteArray();
}

// Ed25519 signs in one pass: the digest given to EVP_DigestSignInit is null, and EVP_DigestSign
// takes the whole message with no update calls. The result must be exactly 64 bytes, or the
// function returns empty.
QByteArray sign(const QByteArray& privateKeyPem, const QByteArray& message)
{
    const Key key = readPrivateKey(privateKeyPem);
    DigestContext context(EVP_MD_CTX_new());
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(SignatureBytes, '\0');
    size_t length = size_t(signature.size());
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       bytes(message), size_t(message.size())) != 1 ||
        length != size_t(SignatureBytes))
        return {};
    return signature;
}

bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    // Wrong lengths are refused before any OpenSSL call; the key is then built straight from the
    // 32 raw bytes.
    if (publicKey.size() != PublicKeyBytes || signature.size() != SignatureBytes)
        return false;
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey),
                                              size_t(publicKey.size())));
    DigestContext context(EVP_MD_CTX_new());
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()),
                            bytes(message), size_t(message.size())) == 1;
}

QByteArray encodePublicKey(const QByteArray& publicKey)
{
    return publicKey.toBase64();
}

QByteArray decodePublicKey(const QByteArray& text)
{
    // Whitespace around the value is trimmed first, and decoding stops at any character that is
    // not base64, giving empty. A valid value that decodes to anything other than 32 bytes is also
    // empty.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != PublicKeyBytes)
        return {};
    return decoded.decoded;
}

QByteArray sha256(const QByteArray& data)
{
    QByteArray digest(DigestBytes, '\0');
    unsigned int length = 0;
    // One-shot digest; it returns empty if OpenSSL fails or the length is not 32.
    if (EVP_Digest(data.constData(), size_t(data.size()),
                   reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(),
                   nullptr) != 1 ||
        length != unsigned(DigestBytes))
        return {};
    return digest;
}

// Reads in 64 KiB blocks, so a large file is never held in memory all at once. A read or OpenSSL
// error returns false and leaves digest and size untouched; they are written only on success.
bool sha256OfFile(const QString& path, QByteArray* digest, qint64* size)
{
    QFile file(path);
    DigestContext context(EVP_MD_CTX_new());
    if (!context || !file.open(QIODevice::ReadOnly) ||
        EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return false;
    qint64 total = 0;
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (EVP_DigestUpdate(context.get(), block.constData(), size_t(n)) != 1)
            return false;
        // The size is counted from the bytes actually read, not asked of the file system.
        total += n;
    }
    QByteArray result(DigestBytes, '\0');
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(result.data()),
                           &length) != 1 ||
        length != unsigned(DigestBytes))
        return false;
    *digest = result;
    *size = total;
    return true;
}

SignedText split(const QByteArray& infoText)
{
    SignedText out;
    // QByteArray::toLower maps byte for byte and keeps the length, so positions found in lower
    // match positions in infoText.
    const QByteArray lower = infoText.toLower();
    const QByteArray lineStart = '\n' + QByteArray(signatureKey);
    // The last "#signature=" that starts a line is used; the only other accepted place is the very
    // start of the text.
    qsizetype at = lower.lastIndexOf(lineStart);
    if (at >= 0)
        ++at; // the line break belongs to the signed content
    else if (lower.startsWith(signatureKey))
        at = 0;
    if (at < 0) {
        out.content = infoText;
        return out;
    }
    out.hasSignatureLine = true;
    out.content = infoText.left(at);
    // sizeof includes the terminating NUL, hence the minus one, so value starts right after the
    // '='.
    QByteArray value = infoText.mid(at + qsizetype(sizeof signatureKey) - 1);
    // Only trailing line breaks are stripped. Anything else after the signature makes strict
    // decoding fail, which leaves signature empty while hasSignatureLine stays true.
    while (value.endsWith('\n') || value.endsWith('\r'))
        value.chop(1);
    const auto decoded = QByteArray::fromBase64Encoding(
        value, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == SignatureBytes)
        out.signature = decoded.decoded;
    return out;
}

QByteArray attach(const QByteArray& content, const QByteArray& signature)
{
    // The signature line ends the same way the content does, CRLF or LF; the content is expected
    // to end with a line break already.
    const QByteArray lineEnd = content.endsWith("\r\n") ? "\r\n" : "\n";
    return content + signatureKey + signature.toBase64() + lineEnd;
}

std::optional<QByteArray> verifiedContent(const QByteArray& infoText,
                                          const QList<QByteArray>& publicKeys)
{
    const SignedText parts = split(infoText);
    // A missing or malformed signature returns nothing without trying any key.
    if (parts.signature.isEmpty())
        return std::nullopt;
    // The first key that verifies wins. The returned content is the bytes before the signature
    // line, not the whole text.
    for (const QByteArray& key : publicKeys) {
        if (verify(key, parts.content, parts.signature))
            return parts.content;
    }
    return std::nullopt;
}

} // namespace UpgradeSignature
