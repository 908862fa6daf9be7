// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/favorites.h"

#include "platform/appdir.h"
#include "platform/ini.h"
#include "platform/override.h"

#include <QCollator>
#include <QFile>
#include <QStringConverter>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Favorites {

namespace {

// A single override per process, built on first use; setFolderPath writes it and folderPath reads
// it.
Override<QString>& folderOverride()
{
    static Override<QString> path;
    return path;
}

// A shortcut file is never large; anything past this is not a shortcut's.
constexpr qint64 MaxShortcutBytes = 64 * 1024;

// The whole array is decoded only to learn whether the decoder met an error; the decoded text is
// thrown away.
bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes); // the decoding happens here
    return !decoder.hasError();
}

// Converts in one iconv call. The output buffer gets four bytes per input byte plus four, enough
// for any GB18030 character. When iconv cannot be opened or the conversion fails, the bytes come
// back as Latin-1, one character per byte, rather than nothing.
QString fromGbk(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1))
        return QString::fromLatin1(bytes);
    // outLeft is the unused tail of the buffer, so what remains is the converted text.
    out.truncate(out.size() - int(outLeft));
    return QString::fromUtf8(out);
}

// Every name and URL read from disk comes through here: valid UTF-8 wins, and only otherwise is
// GB18030 tried.
QString decodeText(const QByteArray& bytes)
{
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromGbk(bytes);
}

// The message reads what：name（system error）. Only the last path component is shown, decoded as a
// display name.
QString errorText(const QString& what, const QByteArray& path, int error)
{
    return QStringLiteral("%1：%2（%3）")
        .arg(what, decodeName(baseName(path)), QString::fromLocal8Bit(std::strerror(error)));
}

// Lets every public function accept a null error pointer.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// lstat, so a dangling symbolic link still counts as existing, and rename and move refuse to
// replace it.
bool existsNoFollow(const QByteArray& path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

// stat follows links, so a link to a folder counts as a folder.
bool isDirectory(const QByteArray& path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Reads at most MaxShortcutBytes, cutting a longer file there. A file that cannot be opened gives
// empty bytes, which the URL readers turn into an empty address.
QByteArray readSmallFile(const QByteArray& path)
{
    std::FILE* file = std::fopen(path.constData(), "rb");
    if (!file)
        return {};
    QByteArray data(MaxShortcutBytes, '\0');
    const size_t read = std::fread(data.data(), 1, size_t(data.size()), file);
    std::fclose(file);
    data.truncate(qsizetype(read));
    return data;
}

// Only the name is lowered, so suffix must be passed in lower case; ".URL" and ".Desktop" then
// match.
bool endsWithNoCase(const QByteArray& name, const char* suffix)
{
    return name.toLower().endsWith(suffix);
}

// The text as UTF-8 bytes-or-ANSI lines, whatever form the other system wrote it in.
QByteArray normalisedText(const QByteArray& raw)
{
    // After a UTF-16LE byte-order mark, the rest is read as UTF-16 and turned into UTF-8. The
    // halving drops an odd trailing byte. Example: FF FE 5B 00 41 00 gives "[A".
    if (raw.startsWith("\xFF\xFE")) {
        const QByteArray body = raw.mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                  body.size() / 2)
            .toUtf8();
    }
    // A UTF-8 byte-order mark is only dropped; any other text passes unchanged.
    if (raw.startsWith("\xEF\xBB\xBF"))
        return raw.mid(3);
    return raw;
}

// The first value of key in section of INI-form text; names match in any case.
QByteArray iniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key)
{
    // Lines are split on LF only; trimmed() removes the CR of CRLF text.
    bool inSection = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // Every bracketed line starts a new section. A header without "]" or with empty brackets
        // matches none, so the keys after it are skipped until the next header.
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            inSection =
                close > 0 && line.mid(1, close - 1).trimmed().toLower() == section.toLower();
            continue;
        }
        if (!inSection)
            continue;
        const int equals = line.indexOf('=');
        // equals > 0 skips lines that begin with "=". The first matching key wins, and later
        // duplicates are ignored.
        if (equals > 0 && line.left(equals).trimmed().toLower() == key.toLower())
            return IniFile::parseValue(line.mid(equals + 1));
    }
    return {};
}

bool isShortcutName(const QByteArray& name)
{
    return endsWithNoCase(name, ".url") || endsWithNoCase(name, ".desktop");
}

QString displayNameOf(const QByteArray& name, bool folder)
{
    QByteArray shown = name;
    // A folder keeps its whole name, even one ending in ".url". A shortcut loses its suffix by
    // length: 4 bytes for ".url", 8 for ".desktop".
    if (!folder) {
        if (endsWithNoCase(name, ".url"))
            shown.chop(4);
        else if (endsWithNoCase(name, ".desktop"))
            shown.chop(8);
    }
    return decodeName(shown);
}

// Because of lstat, a symbolic link is unlinked itself and never followed. When several children
// fail, error keeps the errno of the last one.
bool removeTree(const QByteArray& path, int* error)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        *error = errno;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        DIR* dir = ::opendir(path.constData());
        if (!dir) {
            *error = errno;
            return false;
        }
        bool ok = true;
        while (dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // The call comes before "&& ok" so that a failed child does not stop the removal of
            // its siblings.
            ok = removeTree(join(path, name), error) && ok;
        }
        ::closedir(dir);
        // A folder that still holds a child is left in place, since rmdir would fail on it.
        if (!ok)
            return false;
        if (::rmdir(path.constData()) != 0) {
            *error = errno;
            return false;
        }
        return true;
    }
    if (::unlink(path.constData()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

void collectFolders(const QByteArray& folder, const QString& relative, QList<FolderInfo>* out,
                    int depth)
{
    // The folder is appended before its children, so parents always precede their subfolders in
    // the result.
    out->append({relative, folder});
    // The depth is checked after appending, so a folder at depth 33 is listed but not entered.
    if (depth > 32) // a loop of links must not run forever
        return;
    for (const Entry& entry : list(folder))
        if (entry.kind == Entry::Folder)
            collectFolders(entry.nativePath,
                           relative.isEmpty() ? entry.displayName
                                              : relative + QLatin1Char('/') + entry.displayName,
                           out, depth + 1);
}

} // namespace

QString folderPath()
{
    // An empty override counts as unset and the default under the user data folder is used.
    if (const QString path = folderOverride().get(); !path.isEmpty())
        return path;
    return AppDir::userDataDir() + QStringLiteral("Favorites");
}

void setFolderPath(const QString& path)
{
    QString clean = path;
    // Trailing slashes are dropped but a lone "/" is kept; "/tmp/fav//" becomes "/tmp/fav".
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    folderOverride().set(clean);
}

QByteArray nativeFolderPath()
{
    return QFile::encodeName(folderPath());
}

bool ensureFolder(QString* error)
{
    const QByteArray path = nativeFolderPath();
    if (isDirectory(path))
        return true;
    // Parents first, one level at a time.
    QByteArray partial;
    // For "/a/b" the parts are "", "a" and "b". The empty part is skipped, then partial grows to
    // "/a" and "/a/b". EEXIST is tolerated because a prefix can appear between the check and
    // mkdir.
    for (const QByteArray& part : path.split('/')) {
        partial += part;
        if (!partial.isEmpty() && !isDirectory(partial) &&
            ::mkdir(partial.constData(), 0755) != 0 && errno != EEXIST) {
            setError(error, errorText(QStringLiteral("无法创建收藏夹"), path, errno));
            return false;
        }
        partial += '/';
    }
    // A prefix that exists as a plain file gets through the loop by way of EEXIST. This check
    // catches it and reports ENOTDIR.
    if (isDirectory(path))
        return true;
    setError(error, errorText(QStringLiteral("无法创建收藏夹"), path, ENOTDIR));
    return false;
}

bool isFolder(const QByteArray& nativePath)
{
    return isDirectory(nativePath);
}

QString decodeName(const QByteArray& name)
{
    return decodeText(name);
}

QByteArray baseName(const QByteArray& path)
{
    QByteArray clean = path;
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    return clean.mid(clean.lastIndexOf('/') + 1);
}

QList<Entry> list(const QByteArray& folder)
{
    QList<Entry> entries;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return entries;
    while (dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        // Names starting with a dot, "." and ".." among them, are hidden. desktop.ini is skipped
        // in any letter case.
        if (name.startsWith('.') || name.toLower() == "desktop.ini")
            continue;
        const QByteArray path = join(folder, name);
        struct stat link;
        // lstat tells whether the entry itself is a link, and stat what it points at. A dangling
        // link fails stat and is dropped.
        if (::lstat(path.constData(), &link) != 0)
            continue;
        struct stat target;
        const bool resolves = ::stat(path.constData(), &target) == 0;
        Entry entry;
        entry.nativePath = path;
        // A regular file counts as a shortcut when it is reached through a symbolic link, whatever
        // its name. Otherwise its own name must end in .url or .desktop.
        if (resolves && S_ISDIR(target.st_mode)) {
            entry.kind = Entry::Folder;
        } else if (resolves && S_ISREG(target.st_mode) &&
                   (S_ISLNK(link.st_mode) || isShortcutName(name))) {
            // Each .desktop file is read while listing, one small read per file.
            if (endsWithNoCase(name, ".desktop") &&
                urlFromDesktopText(readSmallFile(path)).isEmpty())
                continue; // an application launcher, not a web link
            entry.kind = Entry::Shortcut;
        } else {
            continue;
        }
        entry.displayName = displayNameOf(name, entry.kind == Entry::Folder);
        entries.append(entry);
    }
    ::closedir(dir);
    // Latin names first, then Chinese ones by pinyin, as a Chinese desktop lists them.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.kind != b.kind)
            return a.kind == Entry::Folder;
        // A name whose first unit is U+2E80 or above sorts after the others, and an empty name
        // counts as narrow. Example: "abc" precedes "工具" whatever the collator says.
        const bool aWide = !a.displayName.isEmpty() && a.displayName.front().unicode() >= 0x2E80;
        const bool bWide = !b.displayName.isEmpty() && b.displayName.front().unicode() >= 0x2E80;
        if (aWide != bWide)
            return bWide;
        const int order = collator.compare(a.displayName, b.displayName);
        // Names the collator finds equal, such as "A" and "a", fall back to their raw paths. This
        // gives stable_sort a fixed order.
        return order != 0 ? order < 0 : a.nativePath < b.nativePath;
    });
    return entries;
}

QList<FolderInfo> folders()
{
    QList<FolderInfo> out;
    collectFolders(nativeFolderPath(), QString(), &out, 0);
    return out;
}

QString urlFromShortcutText(const QByteArray& raw)
{
    const QByteArray text = normalisedText(raw);
    // Section and key names match in any case, so "[internetshortcut]" with "url=" is found as
    // well.
    QByteArray url = iniValue(text, "InternetShortcut", "URL");
    if (url.isEmpty())
        url = iniValue(text, "DEFAULT", "BASEURL");
    return decodeText(url).trimmed();
}

QString urlFromDesktopText(const QByteArray& raw)
{
    const QByteArray text = normalisedText(raw);
    // Type must equal "Link" exactly, case included. Anything else gives an empty address, which
    // list uses to hide launchers.
    if (iniValue(text, "Desktop Entry", "Type") != "Link")
        return {};
    return decodeText(iniValue(text, "Desktop Entry", "URL")).trimmed();
}

QByteArray shortcutText(const QString& url)
{
    return "[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n";
}

QString resolve(const QByteArray& nativePath)
{
    QByteArray path = nativePath;
    struct stat link;
    if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char buffer[4096];
        // The buffer leaves one byte spare and cuts longer targets. An empty or unreadable link
        // gives no address.
        const ssize_t size = ::readlink(path.constData(), buffer, sizeof buffer - 1);
        if (size <= 0)
            return {};
        QByteArray target(buffer, size);
        // A relative target is taken against the folder that holds the link.
        if (!target.startsWith('/'))
            target = join(path.left(path.lastIndexOf('/')), target);
        // A link to a file other than a .url or .desktop yields that file's own path as the
        // address.
        if (!isShortcutName(target))
            return decodeName(target);
        path = target;
    }
    const QByteArray text = readSmallFile(path);
    // The suffix decides the reader: .desktop files have their own, and everything else is read as
    // an Internet shortcut.
    return endsWithNoCase(path, ".desktop") ? urlFromDesktopText(text) : urlFromShortcutText(text);
}

QString safeFileName(const QString& title)
{
    QString name;
    for (const QChar c : title) {
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            name += QLatin1Char('_');
        else
            name += c;
    }
    auto trimEnds = [&name] {
        while (!name.isEmpty() && (name.front().isSpace() || name.front() == QLatin1Char('.')))
            name.remove(0, 1);
        while (!name.isEmpty() && (name.back().isSpace() || name.back() == QLatin1Char('.')))
            name.chop(1);
    };
    trimEnds();
    // The limit counts UTF-8 bytes. Characters are chopped from the end, a surrogate pair as a
    // whole. Trimming runs again because the cut may leave a blank or dot at the end.
    while (name.toUtf8().size() > 150)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    trimEnds();
    return name;
}

bool add(const QByteArray& folder, const QString& title, const QString& url,
         QByteArray* createdPath, QString* error)
{
    QString base = safeFileName(title);
    if (base.isEmpty())
        base = safeFileName(QUrl(url).host());
    if (base.isEmpty())
        base = QStringLiteral("收藏");
    const QByteArray text = shortcutText(url);
    // Tries "base.url", then "base (2).url", and so on up to "base (999).url".
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
        const QByteArray path = join(folder, QFile::encodeName(name + QStringLiteral(".url")));
        // "x": never over an existing file, even one that appears meanwhile.
        std::FILE* file = std::fopen(path.constData(), "wbx");
        if (!file) {
            // Only EEXIST moves on to the next number; any other failure stops at once.
            if (errno == EEXIST)
                continue;
            setError(error, errorText(QStringLiteral("无法添加到收藏夹"), path, errno));
            return false;
        }
        const bool written =
            std::fwrite(text.constData(), 1, size_t(text.size()), file) == size_t(text.size());
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            // errno is saved before unlink can change it. The half-written file is removed so that
            // no broken shortcut stays behind.
            const int code = errno;
            ::unlink(path.constData());
            setError(error, errorText(QStringLiteral("无法添加到收藏夹"), path, code));
            return false;
        }
        if (createdPath)
            *createdPath = path;
        return true;
    }
    setError(error, QStringLiteral("收藏夹中同名的项目太多：%1").arg(base));
    return false;
}

bool createFolder(const QByteArray& parent, const QString& name, QByteArray* createdPath,
                  QString* error)
{
    const QString clean = safeFileName(name);
    if (clean.isEmpty()) {
        setError(error, QStringLiteral("请输入文件夹名称。"));
        return false;
    }
    const QByteArray path = join(parent, QFile::encodeName(clean));
    // Parents are not created. EEXIST, whether from a file, link or folder, gets a name-taken
    // message.
    if (::mkdir(path.constData(), 0755) != 0) {
        setError(error, errno == EEXIST ? QStringLiteral("已有同名的项目：%1").arg(clean)
                                        : errorText(QStringLiteral("无法创建文件夹"), path, errno));
        return false;
    }
    if (createdPath)
        *createdPath = path;
    return true;
}

bool rename(const Entry& entry, const QString& newName, QString* error)
{
    const QString clean = safeFileName(newName);
    if (clean.isEmpty()) {
        setError(error, QStringLiteral("请输入名称。"));
        return false;
    }
    QByteArray fileName = QFile::encodeName(clean);
    if (entry.kind == Entry::Shortcut) {
        const QByteArray old = baseName(entry.nativePath);
        const int dot = old.lastIndexOf('.');
        // The old suffix keeps its letter case, so renaming "新闻.URL" to "体育" gives "体育.URL". With
        // dot > 0, a name that is only a suffix gains none.
        if (dot > 0 && isShortcutName(old))
            fileName += old.mid(dot);
    }
    const QByteArray folder = entry.nativePath.left(entry.nativePath.lastIndexOf('/'));
    const QByteArray target = join(folder, fileName);
    // An unchanged name counts as success with nothing done.
    if (target == entry.nativePath)
        return true;
    // A change of letter case alone is still a rename of the same entry.
    if (existsNoFollow(target) && target.toLower() != entry.nativePath.toLower()) {
        setError(error, QStringLiteral("已有同名的项目：%1").arg(clean));
        return false;
    }
    // ::rename would replace an existing target, which is why the existence check comes before it.
    if (::rename(entry.nativePath.constData(), target.constData()) != 0) {
        setError(error, errorText(QStringLiteral("无法重命名"), entry.nativePath, errno));
        return false;
    }
    return true;
}

bool remove(const Entry& entry, QString* error)
{
    int code = 0;
    if (!removeTree(entry.nativePath, &code)) {
        setError(error, errorText(QStringLiteral("无法删除"), entry.nativePath, code));
        return false;
    }
    return true;
}

bool move(const Entry& entry, const QByteArray& targetFolder, QString* error)
{
    QByteArray folder = targetFolder;
    // Trailing slashes are stripped so the prefix tests below compare like with like.
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    if (entry.kind == Entry::Folder &&
        (folder == entry.nativePath || folder.startsWith(entry.nativePath + '/'))) {
        setError(error, QStringLiteral("不能把文件夹移到它自己里面。"));
        return false;
    }
    const QByteArray target = join(folder, baseName(entry.nativePath));
    // A move into the entry's current folder counts as success with nothing done.
    if (target == entry.nativePath)
        return true;
    if (existsNoFollow(target)) {
        setError(error, QStringLiteral("目标文件夹中已有同名的项目：%1")
                            .arg(decodeName(baseName(entry.nativePath))));
        return false;
    }
    if (::rename(entry.nativePath.constData(), target.constData()) != 0) {
        setError(error, errorText(QStringLiteral("无法移动"), entry.nativePath, errno));
        return false;
    }
    return true;
}

} // namespace Favorites
