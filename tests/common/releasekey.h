// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "upgrade/upgradesignature.h"

#include <map>
#include <string>

// Signed info files for tests: a key pair made once per test program, which the tests add to
// the upgrader's trusted keys (or to upgrade.ini).
namespace ReleaseKey {

const UpgradeSignature::KeyPair& testKey();
// As upgrade.ini holds it.
std::string publicKeyText();

// The info file with the digest and size of every listed file, taken from bodies (by the
// name the file is saved under; a file not given gets those of an empty file), signed with
// the private key (by default the test key's).
std::string sign(const std::string& info, const std::map<std::string, std::string>& bodies = {},
                 const QByteArray& privateKeyPem = {});

// The info file signed as it stands, with no digest filled in or name checked.
std::string signAsIs(const std::string& info, const QByteArray& privateKeyPem = {});

} // namespace ReleaseKey
