// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The INI module on any file contents, and one write of a fuzzed section, key and value into
// it: reads never fail, a write that succeeds reads back as written and leaves every other
// key's value alone, and a refused write leaves the file byte for byte as it was.
#include "fuzzsupport.h"
#include "platform/ini.h"

#include <QMap>
#include <QPair>

namespace {

using Values = QMap<QPair<QByteArray, QByteArray>, QByteArray>;

// Every (section, key) of the file as the reads see it; names lower-cased as they match.
Values allValues(const IniFile& ini)
{
    Values values;
    for (const QByteArray& section : ini.sections()) {
        FUZZ_CHECK(ini.sectionExists(section));
        for (const QByteArray& key : ini.readSection(section)) {
            FUZZ_CHECK(ini.keyExists(section, key));
            const QByteArray v = ini.readString(section, key, "\x01");
            FUZZ_CHECK(v.size() <= IniFile::MaxValueBytes);
            int n;
            if (IniFile::parseInteger(v, &n))
                FUZZ_CHECK(ini.readInteger(section, key, n ^ 1) == n);
            values.insert({section.toLower(), key.toLower()}, v);
        }
    }
    return values;
}

struct Scratch
{
    QString path = Fuzz::scratchFile("ini");
    ~Scratch() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    FuzzedDataProvider fdp(data, size);
    const QByteArray section = Fuzz::takeField(fdp, 40);
    const QByteArray key = Fuzz::takeField(fdp, 40);
    const QByteArray value = Fuzz::takeField(fdp, 2100);
    const int op = fdp.ConsumeIntegralInRange(0, 2);
    const QByteArray contents = Fuzz::takeRest(fdp);
    Fuzz::writeFile(scratch.path, contents);

    IniFile ini(scratch.path);
    const Values before = allValues(ini);
    const QPair<QByteArray, QByteArray> written{section.trimmed().toLower(),
                                                key.trimmed().toLower()};
    bool ok = false;
    switch (op) {
    case 0:
        ok = ini.writeString(section, key, value);
        if (ok)
            FUZZ_CHECK(ini.readString(section, key) == value.left(IniFile::MaxValueBytes));
        break;
    case 1:
        ok = ini.deleteKey(section, key);
        if (ok)
            FUZZ_CHECK(!ini.keyExists(section, key));
        break;
    case 2:
        ok = ini.eraseSection(section);
        if (ok)
            FUZZ_CHECK(!ini.sectionExists(section));
        break;
    }
    if (!ok) {
        FUZZ_CHECK(Fuzz::readFile(scratch.path) == contents);
        return 0;
    }
    const Values after = allValues(ini);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == written || (op == 2 && it.key().first == written.first))
            continue;
        FUZZ_CHECK(after.value(it.key(), "\x02") == it.value());
    }
    return 0;
}
