#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI-form text file: "[section]" lines open sections, "key=value" lines set keys.
// Section and key names match without regard to ASCII letter case. A value is the text
// after the first "=", blanks around it removed and one enclosing pair of double or
// single quotes removed; at most 2047 bytes of it are used. A missing file, section or key
// reads as the default. Values are 8-bit text, kept as bytes.
//
// Each operation reads the file afresh; every write goes straight to the file and
// replaces it atomically (temporary file, then rename), keeping every other line.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    QByteArray readString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& def = {}) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else (or missing) gives def.
    int readInteger(const QByteArray& section, const QByteArray& key, int def) const;
    bool readBool(const QByteArray& section, const QByteArray& key, bool def) const;

    bool sectionExists(const QByteArray& section) const;
    QList<QByteArray> sections() const;
    // Key names of a section in file order.
    QList<QByteArray> readSection(const QByteArray& section) const;

    // Each returns false when the file could not be written; the old file then stays.
    bool writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    bool writeInteger(const QByteArray& section, const QByteArray& key, int value);
    bool writeBool(const QByteArray& section, const QByteArray& key, bool value);
    bool eraseSection(const QByteArray& section);
    bool deleteKey(const QByteArray& section, const QByteArray& key);

private:
    QString m_path;
};
