#include "upgrade/autoupgrader.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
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
    explicit FolderLock(const QByteArray& path, bool wait = true)
        : m_fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

  private:
    int m_fd;
};
constexpr char downloadSuffix[] = ".uTMP";

QString methodDigit(InfoFile::Method m)
{
    return QString::number(int(m));
}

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

AutoUpgrader::AutoUpgrader(QObject* parent)
    : QObject(parent), m_language(UpgradeTexts::languageForLocale(QLocale::system()))
{
    qRegisterMetaType<TransferResult>();
    qRegisterMetaType<UpgradeProgress>();
    qRegisterMetaType<UpgradeOffer>();
    qRegisterMetaType<UpgradeFailure>();
    qRegisterMetaType<UpgradeCheck>();
    m_trustedKeys = UpgradeSignature::builtInKeys();
    m_appTitle = QCoreApplication::applicationName();
    if (m_appTitle.isEmpty())
        m_appTitle = QStringLiteral("Vantorin");
    setProgramPath(QCoreApplication::applicationFilePath());
    m_waitPid = QCoreApplication::applicationPid();

    m_thread = new QThread(this);
    m_worker = new UpgradeTransfer;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &UpgradeTransfer::progress, this, &AutoUpgrader::onProgress);
    connect(m_worker, &UpgradeTransfer::finished, this, &AutoUpgrader::onFinished);
    m_thread->start();

    removeStaleReplacers();
}

AutoUpgrader::~AutoUpgrader()
{
    if (m_cancel)
        m_cancel->store(true);
    m_thread->quit();
    m_thread->wait();
}

void AutoUpgrader::setProgramPath(const QString& path)
{
    m_programPath = path;
    m_replacerPath = programDir() + QLatin1String(replacerName);
}

QString AutoUpgrader::programDir() const
{
    return QFileInfo(m_programPath).absolutePath() + QLatin1Char('/');
}

void AutoUpgrader::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void AutoUpgrader::checkUpdate()
{
    if (isBusy())
        return;
    setState(State::FetchingInfo);
    startRequest(m_infoFileUrl, QString());
}

void AutoUpgrader::startRequest(const QByteArray& url, const QString& localPath)
{
    if (m_cancel)
        m_cancel->store(true);
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    TransferRequest request{url,     localPath, m_user.toUtf8(), m_password.toUtf8(),
                            m_agent, m_cancel};
    // A file larger than the info file says is refused as soon as it shows.
    if (!localPath.isEmpty()) {
        const qint64 promised = m_offer.digests.value(m_fileIndex).size;
        if (promised >= 0 && promised < request.maxFileBytes)
            request.maxFileBytes = promised;
    }
    const quint64 id = ++m_requestId;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, request] { worker->run(id, request); },
        Qt::QueuedConnection);
}

void AutoUpgrader::onProgress(quint64 id, qint64 bytesRead, qint64 total, qint64 elapsedMs)
{
    if (id != m_requestId || m_state != State::FetchingFiles)
        return;
    UpgradeProgress p;
    p.fileIndex = m_fileIndex;
    p.fileCount = int(m_offer.files.size());
    p.url = QString::fromLatin1(m_offer.files.value(m_fileIndex));
    p.bytesRead = bytesRead;
    p.total = total;
    p.figures = transferFigures(bytesRead, total, elapsedMs, p.fileIndex, p.fileCount);
    p.sizeText = UpgradeTexts::fileSize(m_language, std::max<qint64>(total, 0));
    p.rateText = UpgradeTexts::transferRate(m_language, p.figures.kbPerSecond);
    p.timeText = UpgradeTexts::timeLeft(m_language, p.figures.secondsLeft);
    emit progress(p);
}

void AutoUpgrader::onFinished(quint64 id, const TransferResult& result)
{
    if (id != m_requestId)
        return;
    using Outcome = TransferResult::Outcome;
    using Kind = UpgradePrompt::Kind;
    using Icon = UpgradePrompt::Icon;
    const bool info = m_state == State::FetchingInfo;
    if (!info && m_state != State::FetchingFiles)
        return;
    const QByteArray url = info ? m_infoFileUrl : m_offer.files.value(m_fileIndex);
    const QString urlText = QString::fromLatin1(url);
    QPointer<AutoUpgrader> self(this);

    switch (result.outcome) {
    case Outcome::Ok:
        if (info)
            evaluateInfo(result.data);
        else
            verifyFile();
        return;
    case Outcome::Cancelled:
        return;
    case Outcome::HostUnreachable:
        emit hostUnreachable(urlText);
        if (self && (m_showMessages & HostUnreachable))
            tell(Kind::HostUnreachable, Icon::Error, tr(UpgradeTexts::Error),
                 tr(UpgradeTexts::HostUnreachable));
        if (self)
            fail(UpgradeFailure{UpgradeFailure::Kind::HostUnreachable, result.error});
        return;
    case Outcome::BadStatus:
        if (result.status >= 300 && result.status < 400) {
            // A redirect that was not followed: to another protocol (file:, ftp:) or one
            // too many. Neither is a mirror to take anything from.
            emit hostUnreachable(urlText);
            if (self)
                fail(UpgradeFailure{UpgradeFailure::Kind::HostUnreachable, result.error});
            return;
        }
        if (result.status == 401) {
            if (askCredentials(url)) {
                if (info)
                    startRequest(url, QString());
                else
                    startFile();
            } else if (self) {
                fail(QStringLiteral("no credentials for ") + urlText);
            }
            return;
        }
        if (info) {
            emit noInfoFile(result.status);
            if (self && (m_showMessages & NoInfoFile))
                tell(Kind::NoInfoFile, Icon::Error, tr(UpgradeTexts::Error),
                     tr(UpgradeTexts::NoInfoFile));
            if (self)
                fail(UpgradeFailure{UpgradeFailure::Kind::NoInfoFile,
                                    QStringLiteral("no info file at %1 (status %2)")
                                        .arg(urlText)
                                        .arg(result.status)});
            return;
        }
        emit lostFile(urlText, result.status);
        if (self && (m_showMessages & LostFile) &&
            ask(Kind::SkipLostFile, Icon::Warning,
                UpgradeTexts::lostFileCaption(m_language, result.status),
                UpgradeTexts::askSkipFile(m_language,
                                          QString::fromLatin1(InfoFile::remoteFileName(url))),
                tr(UpgradeTexts::Yes), tr(UpgradeTexts::No), false)) {
            if (self && m_state == State::FetchingFiles)
                nextFile();
            return;
        }
        if (self && m_state == State::FetchingFiles)
            fail(QStringLiteral("file not found: %1 (status %2)").arg(urlText).arg(result.status));
        return;
    case Outcome::TooLarge:
        // Past the size the info file gives, or past the limit for any answer: not the
        // data that was released.
        if (info)
            emit noInfoFile(result.status);
        if (self)
            refuse(QStringLiteral("%1 is larger than allowed").arg(urlText));
        return;
    case Outcome::Short:
        emit connLost(urlText);
        if (self && (m_showMessages & ConnLost))
            tell(Kind::ConnectionLost, Icon::Error, tr(UpgradeTexts::WizardCaption),
                 tr(UpgradeTexts::ConnectionLost));
        if (self)
            fail(QStringLiteral("connection lost: ") + urlText);
        return;
    case Outcome::CannotStore:
        if (ask(Kind::ContinueUnstorable, Icon::Warning, tr(UpgradeTexts::Error),
                tr(UpgradeTexts::CannotStore), tr(UpgradeTexts::Yes), tr(UpgradeTexts::No),
                false)) {
            if (self && m_state == State::FetchingFiles)
                nextFile();
            return;
        }
        if (self && m_state == State::FetchingFiles)
            fail(QStringLiteral("cannot store ") + m_currentLocal + QStringLiteral(": ") +
                 result.error);
        return;
    }
}

void AutoUpgrader::evaluateInfo(const QByteArray& received)
{
    using Kind = UpgradePrompt::Kind;
    QPointer<AutoUpgrader> self(this);
    const std::optional<QByteArray> verified =
        UpgradeSignature::verifiedContent(received, m_trustedKeys);
    // Nothing but the signed bytes is read: keys after the signature do not exist.
    const QByteArray text = verified.value_or(UpgradeSignature::split(received).content);
    UpgradeCheck check;
    check.version = InfoFile::value(text, "version");
    check.signatureValid = verified.has_value();
    check.newer = InfoFile::upgradeExists(text, m_versionControl, m_versionNumber, m_versionDate);
    emit checked(check);
    if (!self || m_state != State::FetchingInfo)
        return;
    if (!check.signatureValid) {
        refuse(QStringLiteral("the info file carries no valid signature of a trusted key"));
        return;
    }
    if (m_checkOnly) {
        setState(State::Idle);
        return;
    }

    const QList<InfoFile::ListedFile> listed = InfoFile::listedFiles(text);
    if (listed.isEmpty() || !check.newer) {
        setState(State::Idle);
        emit noUpdateAvailable();
        if (m_showMessages & NoUpdateAvailable)
            tell(Kind::NoUpdateAvailable, UpgradePrompt::Icon::Error, tr(UpgradeTexts::Error),
                 UpgradeTexts::noNewerVersion(m_language, m_appTitle));
        return;
    }
    m_offer = UpgradeOffer();
    m_offer.version = check.version.trimmed();
    // The info file is 8-bit text in the local character set.
    m_offer.message = Ansi::toUnicode(InfoFile::blockValue(text, "message"));
    m_offer.method = InfoFile::method(text);
    for (const InfoFile::ListedFile& file : listed)
        m_offer.files << file.url;

    if (m_offer.method != InfoFile::Method::OpenInBrowser) {
        QString why;
        if (!offerIsSound(listed, &why)) {
            refuse(why);
            return;
        }
    }
    // Files that cannot (or must not) be replaced are not downloaded: a system-wide install
    // is upgraded by the system's package manager.
    if (!AppDir::mayWriteIn(programDir())) {
        setState(State::Idle);
        emit readOnlyInstall(m_offer.version);
        return;
    }

    m_goAhead = true;
    setState(State::Asking);
    emit beginUpgrade(m_offer);
    if (!self || m_state != State::Asking)
        return;
    bool now = m_goAhead;
    if (now && (m_showMessages & AskUpgrade)) {
        UpgradePrompt prompt{Kind::AskUpgrade,
                             UpgradePrompt::Icon::Question,
                             tr(UpgradeTexts::WizardCaption),
                             UpgradeTexts::askUpgrade(m_language, m_appTitle, m_offer.message),
                             tr(UpgradeTexts::Yes),
                             tr(UpgradeTexts::Later),
                             true};
        now = m_prompt && m_prompt(prompt);
        if (!self || m_state != State::Asking)
            return;
    }
    if (!now) {
        setState(State::Idle);
        emit laterUpgrade();
        return;
    }

    if (m_offer.method == InfoFile::Method::OpenInBrowser) {
        QString address = QString::fromLatin1(m_offer.files.first());
        if (!address.contains(QLatin1String("://")))
            address.prepend(QLatin1String("http://"));
        setState(State::Idle);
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
    emit downloadStarted(m_offer);
    if (self && m_state == State::FetchingFiles)
        startFile();
}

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
        ReleaseFile release{QByteArray::fromHex(file.sha256), -1};
        if (!file.size.isEmpty()) {
            bool ok = false;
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

void AutoUpgrader::startFile()
{
    const QByteArray url = m_offer.files.value(m_fileIndex);
    m_currentLocal = programDir() + QFile::decodeName(InfoFile::remoteFileName(url)) +
                     QLatin1String(downloadSuffix);
    emit fileStarted(m_fileIndex, int(m_offer.files.size()), QString::fromLatin1(url));
    if (m_state == State::FetchingFiles)
        startRequest(url, m_currentLocal);
}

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
    if (id != m_requestId || m_state != State::FetchingFiles)
        return;
    const ReleaseFile expected = m_offer.digests.value(m_fileIndex);
    const QString urlText = QString::fromLatin1(m_offer.files.value(m_fileIndex));
    if (!read || digest != expected.sha256 || (expected.size >= 0 && size != expected.size)) {
        QFile::remove(m_currentLocal);
        refuse(QStringLiteral("%1 does not match its digest").arg(urlText));
        return;
    }
    QPointer<AutoUpgrader> self(this);
    m_downloaded << m_currentLocal;
    emit fileDone(urlText, m_currentLocal);
    if (self && m_state == State::FetchingFiles)
        nextFile();
}

void AutoUpgrader::nextFile()
{
    if (++m_fileIndex < m_offer.files.size())
        startFile();
    else
        allFilesDone();
}

void AutoUpgrader::allFilesDone()
{
    if (m_downloaded.isEmpty()) {
        fail(QStringLiteral("no file of the release arrived"));
        return;
    }
    setState(State::WaitingForFinish);
    QPointer<AutoUpgrader> self(this);
    emit filesComplete();
    if (self && !m_wizardEnabled)
        finish();
}

void AutoUpgrader::finish()
{
    if (m_state != State::WaitingForFinish)
        return;
    QPointer<AutoUpgrader> self(this);
    emit endUpgrade();
    if (!self || m_state != State::WaitingForFinish)
        return;
    setState(State::Restarting);
    QString error;
    if (!launchReplacer(&error)) {
        fail(error);
        return;
    }
    emit restartRequested();
}

void AutoUpgrader::abort()
{
    if (m_state == State::Idle || m_state == State::Restarting)
        return;
    fail(QStringLiteral("cancelled"));
}

void AutoUpgrader::fail(const UpgradeFailure& failure)
{
    if (m_cancel)
        m_cancel->store(true);
    ++m_requestId; // late answers of the stopped request are dropped
    removeDownloads();
    setState(State::Idle);
    emit aborted(failure);
}

void AutoUpgrader::removeDownloads()
{
    // Nothing half-done may be left for a later replacer run to pick up.
    for (const QString& path : std::as_const(m_downloaded))
        QFile::remove(path);
    m_downloaded.clear();
}

bool AutoUpgrader::ask(UpgradePrompt::Kind kind, UpgradePrompt::Icon icon,
                          const QString& caption, const QString& text, const QString& yes,
                          const QString& no, bool defaultAnswer)
{
    if (!m_prompt)
        return defaultAnswer;
    return m_prompt(UpgradePrompt{kind, icon, caption, text, yes, no, false});
}

void AutoUpgrader::tell(UpgradePrompt::Kind kind, UpgradePrompt::Icon icon,
                           const QString& caption, const QString& text)
{
    if (m_prompt)
        m_prompt(UpgradePrompt{kind, icon, caption, text, tr(UpgradeTexts::Ok), QString(), false});
}

bool AutoUpgrader::askCredentials(const QByteArray& url)
{
    QPointer<AutoUpgrader> self(this);
    emit passwordRequest(QString::fromLatin1(url));
    if (!self || !(m_showMessages & PasswordRequest) || !m_credentials)
        return false;
    CredentialsPrompt prompt{tr(UpgradeTexts::EnterPassword),
                             UpgradeTexts::passwordPrompt(m_language, QString::fromLatin1(url)),
                             tr(UpgradeTexts::UserName),
                             tr(UpgradeTexts::Password),
                             tr(UpgradeTexts::Ok),
                             tr(UpgradeTexts::Cancel),
                             QString::fromLatin1(url),
                             m_user};
    QString user = m_user;
    QString password;
    if (!m_credentials(prompt, user, password) || !self)
        return false;
    if (m_state != State::FetchingInfo && m_state != State::FetchingFiles)
        return false;
    m_user = user;
    m_password = password;
    return true;
}

UpgradePrompt AutoUpgrader::abortQuestion() const
{
    return UpgradePrompt{UpgradePrompt::Kind::AskAbort,
                         UpgradePrompt::Icon::Question,
                         m_appTitle,
                         tr(UpgradeTexts::AskAbort),
                         tr(UpgradeTexts::Yes),
                         tr(UpgradeTexts::No),
                         false};
}

bool AutoUpgrader::handleAfterRestart(const QStringList& arguments)
{
    if (m_restartParams.isEmpty() || !arguments.mid(1).contains(m_restartParams))
        return false;
    emit afterRestart();
    return true;
}

QStringList AutoUpgrader::replacerArguments(const QString& program, const QString& restartParams,
                                               InfoFile::Method method, qint64 waitPid,
                                               const QStringList& files)
{
    QStringList args;
    if (waitPid > 0)
        args << QStringLiteral("--pid=%1").arg(waitPid);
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
    if (!::mkdtemp(dirTemplate.data())) {
        *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    // Held until the replacer is started, so that another instance clearing stale copies
    // leaves this one alone.
    const FolderLock lock(dirTemplate);
    const QString copy =
        QFile::decodeName(dirTemplate) + QLatin1Char('/') + QLatin1String(replacerName);
    if (!QFile::copy(m_replacerPath, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        QDir(QFile::decodeName(dirTemplate)).removeRecursively();
        *error = QStringLiteral("cannot copy the file replacer to ") + copy;
        return false;
    }
    const QStringList args =
        replacerArguments(m_programPath, m_restartParams, m_offer.method, m_waitPid, m_downloaded);
    const bool started =
        m_launch ? m_launch(copy, args) : QProcess::startDetached(copy, args, programDir());
    if (!started) {
        QDir(QFile::decodeName(dirTemplate)).removeRecursively();
        *error = QStringLiteral("cannot start the file replacer");
    }
    return started;
}

void AutoUpgrader::removeStaleReplacers()
{
    const QDir temp(QDir::tempPath());
    const QFileInfoList dirs =
        temp.entryInfoList({QLatin1String(replacerDirPrefix) + QLatin1Char('*')},
                           QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& dir : dirs) {
        if (dir.ownerId() != ::getuid())
            continue;
        const FolderLock lock(QFile::encodeName(dir.absoluteFilePath()), false);
        if (!lock.held())
            continue; // another instance is about to start this copy
        QDir d(dir.absoluteFilePath());
        d.remove(QLatin1String(replacerName));
        d.rmdir(d.absolutePath()); // only when nothing else lies there
    }
}

#include "moc_autoupgrader.cpp"
