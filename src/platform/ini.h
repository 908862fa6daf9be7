// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

// An INI-form text file: "[section]" lines open sections, "key=value" lines set keys.
// Section and key names match without regard to ASCII letter case. A value is the text
// after the first "=", blanks around it removed and one enclosing pair of double or
// single quotes removed; at most 2047 bytes of it are used. A missing file, section or key
// reads as the default. Values are 8-bit text, kept as bytes.
//
// "[]" opens the section with the empty name, which is read and written like any other.
// Lines before the first section header belong to no section. Lines starting with ";" or
// "#" and lines without "=" are not keys; they are kept as they are by every write.
//
// Duplicates: when a section name occurs more than once, the first occurrence is the
// section (reads, key lists and writes use it; later ones are ignored). Within a section
// the first line of a key gives its value. eraseSection removes every occurrence;
// deleteKey removes every line of that key in the first occurrence of the section.
//
// Each operation reads the file afresh; every write goes straight to the file and
// replaces it atomically (temporary file in the same folder, flushed to disk, then
// renamed), keeping every other line byte for byte, line endings included. New lines
// take the line ending that the file already uses (LF for a new file).
class IniFile
{
  public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // Permissions of the file when a write creates it (default: owner read/write, and
    // read for group and others). An existing file keeps its own.
    void setNewFilePermissions(QFileDevice::Permissions permissions)
    {
        m_newPermissions = permissions;
    }

    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& def = {}) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else (or missing) gives def.
    int readInteger(const QByteArray& section, const QByteArray& key, int def) const;
    // An integer, non-zero meaning true; anything else (or missing) gives def.
    bool readBool(const QByteArray& section, const QByteArray& key, bool def) const;

    bool sectionExists(const QByteArray& section) const;
    bool keyExists(const QByteArray& section, const QByteArray& key) const;
    // Section names in file order, each once.
    QList<QByteArray> sections() const;
    // Key names of a section in file order, each once.
    QList<QByteArray> readSection(const QByteArray& section) const;

    // Each returns false when the file could not be written; the old file then stays.
    // Names that could not be read back as written (a section name holding "]", a key
    // holding "=", a line break anywhere, an empty key) are refused with false as well.
    // A value that would lose blanks or quotes at its ends is written inside double
    // quotes, so that it reads back as given.
    bool writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    bool writeInteger(const QByteArray& section, const QByteArray& key, int value);
    // Writes "1" or "0".
    bool writeBool(const QByteArray& section, const QByteArray& key, bool value);
    bool eraseSection(const QByteArray& section);
    bool deleteKey(const QByteArray& section, const QByteArray& key);

    // The value rules on their own, for text in INI form that is not in a file.
    static QByteArray parseValue(const QByteArray& rawAfterEquals);
    // Decimal or "0x"/"$" hexadecimal with an optional sign, the whole text; false if not.
    static bool parseInteger(const QByteArray& text, int* value);

    static constexpr int MaxValueBytes = 2047;

  private:
    QString m_path;
    QFileDevice::Permissions m_newPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
};

// Writes bytes to path atomically: a temporary file in the same folder, flushed to disk,
// renamed over the old file. An existing file keeps its permissions; a new one gets
// newPermissions. On failure the old file stays untouched and errorText (if given) says why.
bool writeFileAtomically(const QString& path, const QByteArray& contents,
                         QFileDevice::Permissions newPermissions, QString* errorText = nullptr);
