// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/autoupgrader.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/exitcleanup.h"
#include "upgrade/upgradesignature.h"
#include "upgrade/upgradetransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char replacerName[] = "Upgrader3";
constexpr char replacerDirPrefix[] = "vantorin-upgrade-";

// An exclusive lock on a folder for as long as the object lives: taken waiting, or only when
// free.
class FolderLock
{
  public:
    // Opens the folder itself as a directory and locks it with flock; when wait is false, LOCK_NB
    // makes the lock fail at once if another process holds it. If the open fails, m_fd is already
    // negative and held() reports false.
    explicit FolderLock(const QByteArray& path, bool wait = true)
        : m_fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // On a refused lock the descriptor is closed and m_fd reset to -1, so held() is false and
        // the destructor has nothing to close.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Closing the descriptor is what ends the flock lock; no explicit unlock is needed.
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is forbidden: two objects would close one descriptor twice.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

  private:
    // Descriptor of the locked folder, or -1 when the open or the lock failed.
    int m_fd;
};
// Appended to each download's name in the program folder; removeLeftDownloads sweeps files
// matching "*" plus this suffix.
constexpr char downloadSuffix[] = ".uTMP";
// Held by the upgrade of a program folder, from its check until the replacer is done with the
// downloads; the lock ends with the processes holding it, however they end.
constexpr char lockName[] = ".vantorin-upgrade.lock";

// The folder's upgrade lock, taken without waiting; -1 when another holds it or the folder
// cannot hold the file (*busy says which).
int takeFolderLock(const QString& dir, bool* busy)
{
    *busy = false;
    // dir must end with "/", as programDir() guarantees and removeLeftDownloads ensures, so the
    // lock file lands inside the folder.
    const QByteArray path = QFile::encodeName(dir + QLatin1String(lockName));
    // O_CREAT makes the lock file on first use with owner-only mode; O_NOFOLLOW refuses a symbolic
    // link at that name; O_CLOEXEC keeps children from inheriting it unless launchReplacer clears
    // the flag.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // Only EWOULDBLOCK counts as busy; any other flock error is reported as a folder that cannot
    // hold the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    // The caller owns fd; the lock lasts until it is closed.
    return fd;
}

// The method's enum value as decimal text, appended to the restart parameters in the replacer's
// "+" argument: method value 2 with parameters "-r" gives "+-r2".
QString methodDigit(InfoFile::Method m)
{
    return QString::number(int(m));
}

// Accepts exactly twice DigestBytes characters, all hexadecimal in either case; 63 characters, or
// one space among 64, is refused.
bool isHexDigest(const QByteArray& text)
{
    if (text.size() != 2 * UpgradeSignature::DigestBytes)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

} // namespace

// Sets up the fixed parts of an upgrade: language, trusted keys, title, program and replacer
// paths, the worker thread, and a sweep of old replacer copies.
AutoUpgrader::AutoUpgrader(QObject* parent)
    : QObject(parent), m_language(UpgradeTexts::languageForLocale(QLocale::system()))
{
    // The worker's signals cross threads and are delivered queued, which needs these types
    // registered with the meta-type system.
    qRegisterMetaType<TransferResult>();
    qRegisterMetaType<UpgradeProgress>();
    qRegisterMetaType<UpgradeOffer>();
    qRegisterMetaType<UpgradeFailure>();
    qRegisterMetaType<UpgradeCheck>();
    qRegisterMetaType<UpgradePrompt>();
    qRegisterMetaType<CredentialsPrompt>();
    // Only the keys compiled in are trusted for info-file signatures in evaluateInfo.
    m_trustedKeys = UpgradeSignature::builtInKeys();
    m_appTitle = QCoreApplication::applicationName();
    if (m_appTitle.isEmpty())
        m_appTitle = QStringLiteral("Vantorin");
    setProgramPath(QCoreApplication::applicationFilePath());
    // The replacer gets this as --pid, so it can wait for this process to end before replacing
    // files.
    m_waitPid = QCoreApplication::applicationPid();

    // The thread is owned by this object; the worker has no parent, as moveToThread requires, and
    // is deleted through deleteLater once the thread finishes.
    m_thread = new QThread(this);
    m_worker = new UpgradeTransfer;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Worker signals arrive queued on this object's thread, so the slots never run on the transfer
    // thread.
    connect(m_worker, &UpgradeTransfer::progress, this, &AutoUpgrader::onProgress);
    connect(m_worker, &UpgradeTransfer::finished, this, &AutoUpgrader::onFinished);
    m_thread->start();

    // Runs once per start so that replacer copies whose runs have ended do not pile up in the
    // temporary folder.
    removeStaleReplacers();
}

// The running transfer is cancelled first, so the thread can stop; waiting ensures nothing touches
// the files afterwards. In Restarting the downloads belong to the replacer and are kept.
AutoUpgrader::~AutoUpgrader()
{
    if (m_cancel)
        m_cancel->store(true);
    // The transfer removes its partial file before the thread ends.
    m_thread->quit();
    m_thread->wait();
    if (m_state != State::Restarting)
        removeDownloads();
    releaseLock();
}

void AutoUpgrader::setProgramPath(const QString& path)
{
    m_programPath = path;
    // The replacer is expected beside the program, in the same folder.
    m_replacerPath = programDir() + QLatin1String(replacerName);
}

QString AutoUpgrader::programDir() const
{
    // Always ends with "/", so file names are appended directly.
    return QFileInfo(m_programPath).absolutePath() + QLatin1Char('/');
}

bool AutoUpgrader::isPaused() const
{
    // Before the first request there is no shared flag, so this reports false.
    return m_paused && m_paused->load();
}

void AutoUpgrader::setState(State s)
{
    // stateChanged is emitted only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void AutoUpgrader::checkUpdate()
{
    // A second check while one is under way is ignored.
    if (isBusy())
        return;
    // Only a real upgrade takes the folder lock, and only once. When the lock file cannot be made,
    // m_lockFd stays -1 and the check goes on without it; only another holder stops it.
    if (!m_checkOnly && m_lockFd < 0) {
        bool busy = false;
        m_lockFd = takeFolderLock(programDir(), &busy);
        if (busy) {
            UpgradeFailure failure;
            failure.kind = UpgradeFailure::Kind::Busy;
            failure.detail = QStringLiteral("another upgrade of %1 is running")
                                 .arg(QDir::toNativeSeparators(programDir()));
            emit aborted(failure);
            return;
        }
    }
    setState(State::FetchingInfo);
    // No local path: the answer is kept in memory and handed to evaluateInfo as result.data.
    startRequest(m_infoFileUrl, QString());
}

void AutoUpgrader::startRequest(const QByteArray& url, const QString& localPath)
{
    // The previous request's cancel flag is set before fresh flags are made, so at most one
    // transfer keeps running.
    if (m_cancel)
        m_cancel->store(true);
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_paused = std::make_shared<std::atomic<bool>>(false);
    TransferRequest request{url,     localPath, m_user.toUtf8(), m_password.toUtf8(),
                            m_agent, m_cancel,  m_paused};
    request.stallSeconds = m_stallSeconds;
    // A file larger than the info file says is refused as soon as it shows.
    if (!localPath.isEmpty()) {
        // The size checked by offerIsSound tightens the limit: a promised 5000 bytes lowers a
        // larger maxFileBytes to 5000, while -1 (no size listed) leaves it.
        const qint64 promised = m_offer.digests.value(m_fileIndex).size;
        if (promised >= 0 && promised < request.maxFileBytes)
            request.maxFileBytes = promised;
    }
    // Every new request gets a fresh id; progress and results carrying an older id are dropped by
    // the slots.
    const quint64 id = ++m_requestId;
    // The request is copied into the lambda and run by the worker on its own thread.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, request] { worker->run(id, request); },
        Qt::QueuedConnection);
}

void AutoUpgrader::onProgress(quint64 id, qint64 bytesRead, qint64 total, qint64 elapsedMs)
{
    // Progress of the info file, or of a request already replaced, is not shown.
    if (id != m_requestId || m_state != State::FetchingFiles)
        return;
    UpgradeProgress p;
    p.fileIndex = m_fileIndex;
    p.fileCount = int(m_offer.files.size());
    p.url = QString::fromLatin1(m_offer.files.value(m_fileIndex));
    p.bytesRead = bytesRead;
    p.total = total;
    p.figures = transferFigures(bytesRead, total, elapsedMs, p.fileIndex, p.fileCount);
    // An unknown (negative) total is shown as size 0.
    p.sizeText = UpgradeTexts::fileSize(m_language, std::max<qint64>(total, 0));
    p.rateText = UpgradeTexts::transferRate(m_language, p.figures.kbPerSecond);
    p.timeText = UpgradeTexts::timeLeft(m_language, p.figures.secondsLeft);
    emit progress(p);
}

void AutoUpgrader::onFinished(quint64 id, const TransferResult& result)
{
    // A result from a request superseded by a retry, a verification or a failure is ignored.
    if (id != m_requestId)
        return;
    using Outcome = TransferResult::Outcome;
    using FailKind = UpgradeFailure::Kind;
    const bool info = m_state == State::FetchingInfo;
    // Results arriving while a question is open or after the upgrade ended do nothing.
    if (!info && m_state != State::FetchingFiles)
        return;
    const QByteArray url = info ? m_infoFileUrl : m_offer.files.value(m_fileIndex);
    const QString urlText = QString::fromLatin1(url);

    switch (result.outcome) {
    case Outcome::Ok:
        if (info)
            evaluateInfo(result.data);
        else
            verifyFile();
        return;
    // Cancelling happens only inside fail or startRequest, which have already moved on.
    case Outcome::Cancelled:
        return;
    case Outcome::HostUnreachable:
        fail(FailKind::HostUnreachable, result.error);
        return;
    case Outcome::BadStatus:
        if (result.status >= 300 && result.status < 400) {
            // A redirect that was not followed: to another protocol (file:, ftp:) or one
            // too many. Neither is a mirror to take anything from.
            fail(FailKind::HostUnreachable, result.error);
            return;
        }
        // On 401 the same address is requested again once giveCredentials supplies a user and
        // password.
        if (result.status == 401) {
            askCredentials(url);
            return;
        }
        if (info) {
            fail(FailKind::NoInfoFile,
                 QStringLiteral("no info file at %1 (status %2)").arg(urlText).arg(result.status));
            return;
        }
        // Without the LostFile flag no one is asked, and a missing file ends the upgrade.
        if (!(m_showMessages & LostFile)) {
            fail(FailKind::LostFile,
                 QStringLiteral("file not found: %1 (status %2)").arg(urlText).arg(result.status));
            return;
        }
        ask(Pending::SkipLostFile,
            UpgradePrompt{UpgradePrompt::Kind::SkipLostFile, UpgradePrompt::Icon::Warning,
                          UpgradeTexts::lostFileCaption(m_language, result.status),
                          UpgradeTexts::askSkipFile(
                              m_language, QString::fromLatin1(InfoFile::remoteFileName(url))),
                          entry(UpgradeTexts::Yes), entry(UpgradeTexts::No), false});
        return;
    case Outcome::TooLarge:
        // Past the size the info file gives, or past the limit for any answer: not the
        // data that was released.
        refuse(QStringLiteral("%1 is larger than allowed").arg(urlText));
        return;
    case Outcome::Short: {
        UpgradeFailure failure;
        failure.kind = FailKind::ConnectionLost;
        failure.detail = QStringLiteral("connection lost: ") + urlText;
        // The notice texts are filled only when ConnLost messages are wanted; otherwise the
        // failure carries only its detail.
        if (m_showMessages & ConnLost) {
            failure.noticeCaption = entry(UpgradeTexts::WizardCaption);
            failure.noticeText = entry(UpgradeTexts::ConnectionLost);
        }
        fail(failure);
        return;
    }
    // An info file that cannot be received ends the upgrade; for a release file the user may
    // choose to go on without it.
    case Outcome::CannotStore:
        if (info) {
            fail(QStringLiteral("cannot receive the info file: ") + result.error);
            return;
        }
        ask(Pending::ContinueUnstorable,
            UpgradePrompt{UpgradePrompt::Kind::ContinueUnstorable, UpgradePrompt::Icon::Warning,
                          entry(UpgradeTexts::Error), entry(UpgradeTexts::CannotStore),
                          entry(UpgradeTexts::Yes), entry(UpgradeTexts::No), false});
        return;
    }
}

void AutoUpgrader::ask(Pending pending, const UpgradePrompt& question)
{
    // The state asked in is kept so that answer and giveCredentials can return to it.
    m_pending = pending;
    m_askedIn = m_state;
    setState(State::Asking);
    emit questionAsked(question);
}

void AutoUpgrader::answer(bool yes)
{
    // An answer with no open question is ignored; pending and askedIn are cleared before anything
    // acts on them.
    if (m_state != State::Asking)
        return;
    const Pending pending = std::exchange(m_pending, Pending::None);
    const State askedIn = std::exchange(m_askedIn, State::Idle);
    const QString urlText = QString::fromLatin1(m_offer.files.value(m_fileIndex));
    switch (pending) {
    case Pending::None:
        return;
    case Pending::Upgrade:
        if (yes) {
            go();
        } else {
            releaseLock();
            setState(State::Idle);
            emit laterUpgrade();
        }
        return;
    // A yes skips the current file: it is never added to m_downloaded, and nextFile moves to the
    // next index.
    case Pending::SkipLostFile:
    case Pending::ContinueUnstorable:
        if (yes) {
            m_state = askedIn; // goes on quietly: the next file starts at once
            nextFile();
        } else {
            if (pending == Pending::SkipLostFile)
                fail(UpgradeFailure::Kind::LostFile, QStringLiteral("file not found: ") + urlText);
            else
                fail(UpgradeFailure::Kind::CannotStore,
                     QStringLiteral("cannot store ") + m_currentLocal);
        }
        return;
    // Only giveCredentials continues after a password request; any plain answer ends the upgrade,
    // naming the info file or the current file.
    case Pending::Credentials:
        fail(UpgradeFailure::Kind::NoCredentials,
             QStringLiteral("no credentials for ") +
                 QString::fromLatin1(askedIn == State::FetchingInfo
                                         ? m_infoFileUrl
                                         : m_offer.files.value(m_fileIndex)));
        return;
    }
}

void AutoUpgrader::askCredentials(const QByteArray& url)
{
    // Without the PasswordRequest flag a 401 ends the upgrade at once.
    if (!(m_showMessages & PasswordRequest)) {
        fail(UpgradeFailure::Kind::NoCredentials,
             QStringLiteral("no credentials for ") + QString::fromLatin1(url));
        return;
    }
    m_pending = Pending::Credentials;
    m_askedIn = m_state;
    setState(State::Asking);
    emit credentialsWanted(CredentialsPrompt{
        entry(UpgradeTexts::EnterPassword),
        UpgradeTexts::passwordPrompt(m_language, QString::fromLatin1(url)),
        entry(UpgradeTexts::UserName), entry(UpgradeTexts::Password), entry(UpgradeTexts::Ok),
        entry(UpgradeTexts::Cancel), QString::fromLatin1(url), m_user});
}

void AutoUpgrader::giveCredentials(const QString& user, const QString& password)
{
    // Credentials given when no password question is open are dropped.
    if (m_state != State::Asking || m_pending != Pending::Credentials)
        return;
    m_pending = Pending::None;
    m_user = user;
    m_password = password;
    const State askedIn = std::exchange(m_askedIn, State::Idle);
    setState(askedIn);
    // The request that got the 401 is repeated; for a release file startFile rebuilds its local
    // path and starts over.
    if (askedIn == State::FetchingInfo)
        startRequest(m_infoFileUrl, QString());
    else
        startFile();
}

void AutoUpgrader::evaluateInfo(const QByteArray& received)
{
    const std::optional<QByteArray> verified =
        UpgradeSignature::verifiedContent(received, m_trustedKeys);
    // Nothing but the signed bytes is read: keys after the signature do not exist.
    const QByteArray text = verified.value_or(UpgradeSignature::split(received).content);
    UpgradeCheck check;
    check.version = InfoFile::value(text, "version");
    check.signatureValid = verified.has_value();
    // Whether the listed version is newer is judged on the signed text against the program's
    // version settings.
    check.newer = InfoFile::upgradeExists(text, m_versionControl, m_versionNumber, m_versionDate);
    if (!check.signatureValid) {
        emit checked(check);
        refuse(QStringLiteral("the info file carries no valid signature of a trusted key"));
        return;
    }
    // A check-only run stops after telling the result and never takes the lock.
    if (m_checkOnly) {
        setState(State::Idle);
        emit checked(check);
        return;
    }
    // What the check found is told before what follows from it; a receiver that stops the
    // upgrade here ends it.
    QPointer<AutoUpgrader> self(this);
    emit checked(check);
    if (!self || m_state != State::FetchingInfo)
        return;

    const QList<InfoFile::ListedFile> listed = InfoFile::listedFiles(text);
    // Nothing to fetch or nothing newer: the lock is released and the run ends quietly.
    if (listed.isEmpty() || !check.newer) {
        releaseLock();
        setState(State::Idle);
        emit noUpdateAvailable();
        return;
    }
    // The offer is rebuilt from scratch, so digests of an earlier offer never mix with this one.
    m_offer = UpgradeOffer();
    m_offer.version = check.version.trimmed();
    // The info file is 8-bit text in the local character set.
    m_offer.message = Ansi::toUnicode(InfoFile::blockValue(text, "message"));
    m_offer.method = InfoFile::method(text);
    for (const InfoFile::ListedFile& file : listed)
        m_offer.files << file.url;

    // Opening a page in the browser downloads nothing, so names and digests are not checked for
    // it.
    if (m_offer.method != InfoFile::Method::OpenInBrowser) {
        QString why;
        // On success m_offer.digests holds one entry per listed file, in list order, so digests
        // and files share indices.
        if (!offerIsSound(listed, &why)) {
            refuse(why);
            return;
        }
    }
    // Files that cannot (or must not) be replaced are not downloaded: a system-wide install
    // is upgraded by the system's package manager.
    if (!AppDir::mayWriteIn(programDir())) {
        releaseLock();
        setState(State::Idle);
        emit readOnlyInstall(m_offer.version);
        return;
    }
    // Without the AskUpgrade flag the download starts without a question.
    if (!(m_showMessages & AskUpgrade)) {
        go();
        return;
    }
    ask(Pending::Upgrade,
        UpgradePrompt{UpgradePrompt::Kind::AskUpgrade, UpgradePrompt::Icon::Question,
                      entry(UpgradeTexts::WizardCaption),
                      UpgradeTexts::askUpgrade(m_language, m_appTitle, m_offer.message),
                      entry(UpgradeTexts::Yes), entry(UpgradeTexts::Later), true});
}

void AutoUpgrader::go()
{
    if (m_offer.method == InfoFile::Method::OpenInBrowser) {
        // files is not empty here: evaluateInfo stops on an empty list. Only the first entry is
        // opened.
        QString address = QString::fromLatin1(m_offer.files.first());
        if (!address.contains(QLatin1String("://")))
            address.prepend(QLatin1String("http://"));
        releaseLock();
        setState(State::Idle);
        // m_openUrl, when set, replaces starting xdg-open.
        if (m_openUrl)
            m_openUrl(address);
        else
            QProcess::startDetached(QStringLiteral("xdg-open"), {address});
        emit browserOpened(address);
        return;
    }
    m_fileIndex = 0;
    m_downloaded.clear();
    setState(State::FetchingFiles);
    // As in evaluateInfo, a receiver of downloadStarted may end the run; the first file starts
    // only if it did not.
    QPointer<AutoUpgrader> self(this);
    emit downloadStarted(m_offer);
    if (self && m_state == State::FetchingFiles)
        startFile();
}

// Checks every listed file in order and stops at the first problem, putting its reason in *why;
// files that pass add a digest and size to m_offer.digests.
bool AutoUpgrader::offerIsSound(const QList<InfoFile::ListedFile>& files, QString* why)
{
    QSet<QByteArray> names;
    for (const InfoFile::ListedFile& file : files) {
        const QByteArray name = InfoFile::remoteFileName(file.url);
        const QString url = QString::fromLatin1(file.url);
        if (!InfoFile::isSafeFileName(name)) {
            *why = QStringLiteral("refused file name in %1").arg(url);
            return false;
        }
        // Two files under one name: which one would be put in place is anyone's guess.
        if (names.contains(name)) {
            *why = QStringLiteral("%1 is listed twice").arg(QString::fromLatin1(name));
            return false;
        }
        names.insert(name);
        if (!isHexDigest(file.sha256)) {
            *why = QStringLiteral("no SHA-256 digest for %1").arg(url);
            return false;
        }
        // A size of -1 means the info file gave none; only the digest is then compared.
        ReleaseFile release{QByteArray::fromHex(file.sha256), -1};
        if (!file.size.isEmpty()) {
            bool ok = false;
            // The size is trimmed and must be a whole number from 0 up to the default file limit;
            // " 42 " passes as 42, "4k" or "-1" is refused.
            release.size = file.size.trimmed().toLongLong(&ok);
            if (!ok || release.size < 0 || release.size > TransferRequest::DefaultMaxFileBytes) {
                *why = QStringLiteral("unusable size for %1").arg(url);
                return false;
            }
        }
        m_offer.digests << release;
    }
    return true;
}

// The download goes beside the program under the remote name plus the suffix: a remote name
// "core.so" becomes programDir()+"core.so.uTMP".
void AutoUpgrader::startFile()
{
    const QByteArray url = m_offer.files.value(m_fileIndex);
    m_currentLocal = programDir() + QFile::decodeName(InfoFile::remoteFileName(url)) +
                     QLatin1String(downloadSuffix);
    // The ticket has ExitCleanup remove the file if the process ends on a signal; tickets are
    // dropped in finish or removeDownloads.
    m_cleanupTickets << ExitCleanup::removeOnSignal(m_currentLocal);
    startRequest(url, m_currentLocal);
    emit fileStarted(m_fileIndex, int(m_offer.files.size()), QString::fromLatin1(url));
}

// A fresh id makes any late progress of the finished transfer stale and ties the verification
// result to this run.
void AutoUpgrader::verifyFile()
{
    // Digests of large files are taken on the worker thread, never on the caller's.
    const quint64 id = ++m_requestId;
    const QString path = m_currentLocal;
    QMetaObject::invokeMethod(
        m_worker,
        [this, id, path] {
            QByteArray digest;
            qint64 size = -1;
            const bool read = UpgradeSignature::sha256OfFile(path, &digest, &size);
            QMetaObject::invokeMethod(
                this, [this, id, read, digest, size] { onFileVerified(id, read, digest, size); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void AutoUpgrader::onFileVerified(quint64 id, bool read, const QByteArray& digest, qint64 size)
{
    // A verification finishing after a failure or abort is dropped.
    if (id != m_requestId || m_state != State::FetchingFiles)
        return;
    const ReleaseFile expected = m_offer.digests.value(m_fileIndex);
    const QString urlText = QString::fromLatin1(m_offer.files.value(m_fileIndex));
    // Kept only when the file could be read, its SHA-256 equals the listed digest and, when a size
    // was listed, the size matches too.
    if (!read || digest != expected.sha256 || (expected.size >= 0 && size != expected.size)) {
        QFile::remove(m_currentLocal);
        refuse(QStringLiteral("%1 does not match its digest").arg(urlText));
        return;
    }
    m_downloaded << m_currentLocal;
    QPointer<AutoUpgrader> self(this);
    // A receiver of fileDone may end the run; the next file starts only if it did not.
    emit fileDone(urlText, m_currentLocal);
    if (self && m_state == State::FetchingFiles)
        nextFile();
}

void AutoUpgrader::nextFile()
{
    // Skipped files still advance the index, so the list is walked once in order.
    if (++m_fileIndex < m_offer.files.size())
        startFile();
    else
        allFilesDone();
}

void AutoUpgrader::allFilesDone()
{
    // Every file was skipped: nothing is handed to the replacer.
    if (m_downloaded.isEmpty()) {
        fail(QStringLiteral("no file of the release arrived"));
        return;
    }
    setState(State::WaitingForFinish);
    // Without the wizard the replacer starts at once; otherwise finish waits for the caller after
    // filesComplete.
    if (!m_wizardEnabled) {
        finish();
        return;
    }
    emit filesComplete();
}

void AutoUpgrader::finish()
{
    // Only valid once all files are in; a second call does nothing since the state has moved on.
    if (m_state != State::WaitingForFinish)
        return;
    // Restarting is set before launching, so the destructor keeps the downloads; if the launch
    // fails, fail removes them and returns to Idle.
    setState(State::Restarting);
    QString error;
    if (!launchReplacer(&error)) {
        fail(error);
        return;
    }
    // The downloads are the replacer's now.
    for (int ticket : std::as_const(m_cleanupTickets))
        ExitCleanup::forget(ticket);
    m_cleanupTickets.clear();
    emit restartRequested();
}

void AutoUpgrader::pause()
{
    // Pausing applies only to release files, through the flag the transfer polls.
    if (m_state == State::FetchingFiles && m_paused)
        m_paused->store(true);
}

void AutoUpgrader::resume()
{
    if (m_paused)
        m_paused->store(false);
}

void AutoUpgrader::abort()
{
    // Nothing runs in Idle, and in Restarting the files are already handed over.
    if (m_state == State::Idle || m_state == State::Restarting)
        return;
    fail(UpgradeFailure::Kind::Cancelled, QStringLiteral("cancelled"));
}

void AutoUpgrader::fail(UpgradeFailure::Kind kind, const QString& detail)
{
    UpgradeFailure failure;
    failure.kind = kind;
    failure.detail = detail;
    fail(failure);
}

void AutoUpgrader::fail(const UpgradeFailure& failure)
{
    // Stops the transfer and unpauses it, so a paused transfer can notice the cancel.
    if (m_cancel)
        m_cancel->store(true);
    if (m_paused)
        m_paused->store(false);
    ++m_requestId; // late answers of the stopped request are dropped
    // Any open question is dropped; a later answer finds the state no longer Asking.
    m_pending = Pending::None;
    removeDownloads();
    releaseLock();
    setState(State::Idle);
    emit aborted(failure);
}

void AutoUpgrader::removeDownloads()
{
    // Nothing half-done may be left for a later replacer run to pick up. The file coming in is
    // removed by its transfer as well; removing it here too covers a transfer that never ran.
    for (const QString& path : std::as_const(m_downloaded))
        QFile::remove(path);
    m_downloaded.clear();
    // m_currentLocal is not cleared, so a later call may try to remove the same path again.
    if (!m_currentLocal.isEmpty())
        QFile::remove(m_currentLocal);
    for (int ticket : std::as_const(m_cleanupTickets))
        ExitCleanup::forget(ticket);
    m_cleanupTickets.clear();
}

void AutoUpgrader::releaseLock()
{
    // Closing the descriptor ends the flock lock; m_lockFd is then -1 so checkUpdate takes it
    // again next time.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

UpgradePrompt AutoUpgrader::abortQuestion() const
{
    // Only builds the question; nothing changes until the caller acts on the reply, for example by
    // calling abort.
    return UpgradePrompt{UpgradePrompt::Kind::AskAbort,
                         UpgradePrompt::Icon::Question,
                         m_appTitle,
                         entry(UpgradeTexts::AskAbort),
                         entry(UpgradeTexts::Yes),
                         entry(UpgradeTexts::No),
                         false};
}

bool AutoUpgrader::handleAfterRestart(const QStringList& arguments)
{
    // The program name (the first argument) is skipped; true only when restart parameters are set
    // and one later argument equals them exactly.
    return !m_restartParams.isEmpty() && arguments.mid(1).contains(m_restartParams);
}

QStringList AutoUpgrader::replacerArguments(const QString& program, const QString& restartParams,
                                            InfoFile::Method method, qint64 waitPid,
                                            const QStringList& files, int lockFd)
{
    // Example: pid 1234, lock descriptor 5, program "/apps/prog", parameters "-r", method 1 and
    // files a and b give "--pid=1234", "--lock-fd=5", "/apps/prog", "+-r1", a, b. Options are left
    // out when the pid is not positive or no descriptor is passed.
    QStringList args;
    if (waitPid > 0)
        args << QStringLiteral("--pid=%1").arg(waitPid);
    if (lockFd >= 0)
        args << QStringLiteral("--lock-fd=%1").arg(lockFd);
    args << program << QLatin1Char('+') + restartParams + methodDigit(method);
    args << files;
    return args;
}

bool AutoUpgrader::launchReplacer(QString* error)
{
    if (!QFileInfo(m_replacerPath).isExecutable()) {
        *error = QStringLiteral("the file replacer is missing: ") + m_replacerPath;
        return false;
    }
    // The replacer runs from a private copy so that it may itself be among the new files.
    QByteArray dirTemplate =
        QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + QLatin1String(replacerDirPrefix)) +
        "XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so dirTemplate then names the folder actually
    // made, private to this user.
    if (!::mkdtemp(dirTemplate.data())) {
        *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    // Held until the replacer is started, so that another instance clearing stale copies
    // leaves this one alone.
    const FolderLock lock(dirTemplate);
    const QString copy =
        QFile::decodeName(dirTemplate) + QLatin1Char('/') + QLatin1String(replacerName);
    // The copy is made executable for the owner only; on failure the folder goes again so nothing
    // half-made is left.
    if (!QFile::copy(m_replacerPath, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        QDir(QFile::decodeName(dirTemplate)).removeRecursively();
        *error = QStringLiteral("cannot copy the file replacer to ") + copy;
        return false;
    }
    // The replacer inherits the folder's lock and holds it until the files are in place, so
    // that no other start sweeps them away meanwhile.
    const bool passLock = m_lockFd >= 0 && ::fcntl(m_lockFd, F_SETFD, 0) == 0;
    const QStringList args = replacerArguments(m_programPath, m_restartParams, m_offer.method,
                                               m_waitPid, m_downloaded, passLock ? m_lockFd : -1);
    // m_launch, when set, replaces starting the detached process in the program folder.
    const bool started =
        m_launch ? m_launch(copy, args) : QProcess::startDetached(copy, args, programDir());
    // The flag is set again at once so later children of this process do not inherit the lock.
    if (passLock)
        ::fcntl(m_lockFd, F_SETFD, FD_CLOEXEC);
    // On success the folder stays for the replacer; the FolderLock ends when this function
    // returns.
    if (!started) {
        QDir(QFile::decodeName(dirTemplate)).removeRecursively();
        *error = QStringLiteral("cannot start the file replacer");
    }
    return started;
}

// Removes replacer copies in the temporary folder left by earlier runs of this user.
void AutoUpgrader::removeStaleReplacers()
{
    const QDir temp(QDir::tempPath());
    const QFileInfoList dirs =
        temp.entryInfoList({QLatin1String(replacerDirPrefix) + QLatin1Char('*')},
                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& dir : dirs) {
        // Folders of other users are left alone.
        if (dir.ownerId() != ::getuid())
            continue;
        // Not waiting: a folder locked by a starting launch is skipped rather than waited for.
        const FolderLock lock(QFile::encodeName(dir.absoluteFilePath()), false);
        if (!lock.held())
            continue; // another instance is about to start this copy
        QDir d(dir.absoluteFilePath());
        // Only the copied replacer is removed by name before removing the folder.
        d.remove(QLatin1String(replacerName));
        d.rmdir(d.absolutePath()); // only when nothing else lies there
    }
}

QStringList AutoUpgrader::removeLeftDownloads(const QString& programDir)
{
    // A trailing "/" is added so the lock-file and download paths are built inside the folder.
    QString dir = programDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QStringList names =
        QDir(dir).entryList({QLatin1Char('*') + QLatin1String(downloadSuffix)},
                            QDir::Files | QDir::Hidden | QDir::System);
    // With no leftovers the lock is not even tried, so no lock file is made.
    if (names.isEmpty())
        return {};
    bool busy = false;
    // The lock is taken without waiting, so a running upgrade or a replacer holding the inherited
    // lock keeps its downloads.
    const int fd = takeFolderLock(dir, &busy);
    if (fd < 0)
        return {}; // an upgrade (or its replacer) is at work, or nothing may be removed here
    QStringList removed;
    // Only names whose removal succeeded are returned.
    for (const QString& name : names) {
        if (QFile::remove(dir + name))
            removed << name;
    }
    ::close(fd);
    return removed;
}

#include "moc_autoupgrader.cpp"
