// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "platform/version.h"
#include "upgrade/infofile.h"
#include "upgrade/transferfigures.h"
#include "upgrade/upgradefailure.h"
#include "upgrade/upgradetexts.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class UpgradeTransfer;
struct TransferResult;

// What the signed info file promises about one download.
struct ReleaseFile
{
    QByteArray sha256; // raw digest
    qint64 size = -1;  // bytes; -1 when the info file does not say
};

// What a newer release offers, as read from the info file.
struct UpgradeOffer
{
    QByteArray version;
    QString message;
    QList<QByteArray> files;
    QList<ReleaseFile> digests; // beside files, for the methods that download
    InfoFile::Method method = InfoFile::Method::SelfUpgrade;
};

// The info file as judged by a check.
struct UpgradeCheck
{
    QByteArray version; // as announced
    bool signatureValid = false;
    bool newer = false;
};

// A message box the upgrade wants shown. The answer is true for the Yes (first) button;
// a box with an empty noText has a single button and its answer is ignored.
struct UpgradePrompt
{
    enum class Kind {
        AskUpgrade,         // yes: upgrade now, no: later
        SkipLostFile,       // yes: skip the file and go on, no: abort
        ContinueUnstorable, // yes: skip the file and go on, no: abort
        ConnectionLost,     // a message: the connection broke off
        AskAbort,           // the wizard's cancel while files come in; yes: abort
    };
    enum class Icon { Question, Information, Warning, Error };
    Kind kind;
    Icon icon;
    QString caption;
    QString text;
    QString yesText;
    QString noText;
    bool stayOnTop = false;
};

// The user name and password dialog for a protected file.
struct CredentialsPrompt
{
    QString caption;
    QString text;
    QString userLabel;
    QString passwordLabel;
    QString okText;
    QString cancelText;
    QString url;
    QString user; // filled in with the current user name
};

// Progress of the file being downloaded, with the wizard's figures and texts.
struct UpgradeProgress
{
    int fileIndex = 0; // 0-based
    int fileCount = 0;
    QString url;
    qint64 bytesRead = 0;
    qint64 total = -1;
    TransferFigures figures;
    QString sizeText;
    QString rateText;
    QString timeText;
};

// Checks a mirror's info file, downloads a newer release beside the program and hands over
// to the file-replacing program Upgrader3. Only an info file signed by a trusted key counts,
// only a newer version installs, and every file must match the digest and size the info
// file gives before the replacer is started. Transfers run on a worker thread; every signal is
// emitted on the thread that owns the object.
//
// A state machine: each call and each finished transfer moves it from one state to the next,
// and a signal is the last thing a step does. Where the user has to decide, it stops in Asking,
// emits questionAsked (or credentialsWanted) and goes on when answer() (or giveCredentials())
// is called, at once from the handler or later. Only one upgrade of a program folder runs at a
// time: the folder's lock is held from the check until the replacer has done its work, and the
// downloads it leaves in the folder are removed on every way out, a terminating signal
// included.
class AutoUpgrader : public QObject
{
    Q_OBJECT
  public:
    enum class State { Idle, FetchingInfo, Asking, FetchingFiles, WaitingForFinish, Restarting };
    // Which of the component's own questions and messages are shown; without one the
    // upgrade takes the cautious answer (go ahead for AskUpgrade, abort for the others).
    enum Message {
        AskUpgrade = 0x01,
        ConnLost = 0x02,
        LostFile = 0x04,
        PasswordRequest = 0x08,
    };
    using UrlOpener = std::function<bool(const QString& url)>;
    // Starts the replacer detached; returns false when it could not be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    explicit AutoUpgrader(QObject* parent = nullptr);
    ~AutoUpgrader() override;

    QByteArray infoFileUrl() const { return m_infoFileUrl; }
    void setInfoFileUrl(const QByteArray& url) { m_infoFileUrl = url; }
    InfoFile::VersionControl versionControl() const { return m_versionControl; }
    void setVersionControl(InfoFile::VersionControl c) { m_versionControl = c; }
    QByteArray versionNumber() const { return m_versionNumber; }
    void setVersionNumber(const QByteArray& v) { m_versionNumber = v; }
    QByteArray versionDate() const { return m_versionDate; } // MM/DD/YYYY
    void setVersionDate(const QByteArray& d) { m_versionDate = d; }
    QString restartParams() const { return m_restartParams; }
    void setRestartParams(const QString& p) { m_restartParams = p; }
    int showMessages() const { return m_showMessages; }
    void setShowMessages(int messages) { m_showMessages = messages & 0x0f; }
    QString httpUsername() const { return m_user; }
    void setHttpUsername(const QString& u) { m_user = u; }
    UpgradeTexts::Language language() const { return m_language; }
    void setLanguage(UpgradeTexts::Language l) { m_language = l; }
    // With the wizard the upgrade waits for finish() after the last file; without, it goes on.
    bool wizardEnabled() const { return m_wizardEnabled; }
    void setWizardEnabled(bool on) { m_wizardEnabled = on; }
    QString applicationTitle() const { return m_appTitle; }
    void setApplicationTitle(const QString& t) { m_appTitle = t; }
    // The program's executable; downloads land in its folder.
    QString programPath() const { return m_programPath; }
    void setProgramPath(const QString& path);
    QString programDir() const; // with trailing separator
    // Process the replacer waits for before it replaces files (default: this one);
    // 0 lets it wait only until the program file can be written.
    void setWaitPid(qint64 pid) { m_waitPid = pid; }
    // Raw Ed25519 public keys whose signature an info file must carry (default: the
    // project's own).
    QList<QByteArray> trustedKeys() const { return m_trustedKeys; }
    void setTrustedKeys(const QList<QByteArray>& keys) { m_trustedKeys = keys; }
    // Check only: the info file is judged (checked()) and nothing is downloaded.
    void setCheckOnly(bool on) { m_checkOnly = on; }
    // A transfer that receives nothing for this long counts as a lost connection (default 60).
    void setStallSeconds(int seconds) { m_stallSeconds = seconds; }
    void setUrlOpener(UrlOpener o) { m_openUrl = std::move(o); }
    void setLauncher(Launcher l) { m_launch = std::move(l); }

    State state() const { return m_state; }
    bool isBusy() const { return m_state != State::Idle; }
    bool isPaused() const;

    // Fetches the info file and, when a newer release is offered, runs the upgrade.
    // Does nothing while an upgrade is under way.
    void checkUpdate();
    // The answer to the last questionAsked: true for its first (Yes) button.
    void answer(bool yes);
    // The answer to credentialsWanted; answer(false) declines.
    void giveCredentials(const QString& user, const QString& password);
    // The wizard's finish button: hands over to the replacer and asks the program to close.
    void finish();
    // Holds the running transfer (while the user is asked whether to cancel) and lets it go on.
    void pause();
    void resume();
    // Stops the upgrade (the wizard's cancel, once the user confirmed); removes the files
    // downloaded so far and raises aborted().
    void abort();

    // The question the wizard asks before cancel (entry 27) as a prompt.
    UpgradePrompt abortQuestion() const;
    // True when the program was started by the replacer.
    bool handleAfterRestart(const QStringList& arguments);

    // Replacer command line: [--pid=PID] [--lock-fd=FD] PROGRAM +RESTARTPARAMS METHOD FILE...
    static QStringList replacerArguments(const QString& program, const QString& restartParams,
                                         InfoFile::Method method, qint64 waitPid,
                                         const QStringList& files, int lockFd = -1);
    // Removes replacer copies left in the temporary folder by an earlier upgrade; a copy
    // another instance is about to start stays.
    static void removeStaleReplacers();
    // Removes the downloads (*.uTMP) an upgrade that was killed left in a program folder,
    // unless an upgrade of that folder is running. Returns the files removed.
    static QStringList removeLeftDownloads(const QString& programDir);

  signals:
    void stateChanged(AutoUpgrader::State state);
    void noInfoFile(int status);
    void hostUnreachable(const QString& url);
    void noUpdateAvailable();
    // Every info file received, before anything else is decided.
    void checked(const UpgradeCheck& check);
    // A newer release exists, but the program's folder cannot be written: the system's
    // package manager has to install it.
    void readOnlyInstall(const QByteArray& version);
    void beginUpgrade(const UpgradeOffer& offer);
    // The upgrade waits in Asking for answer().
    void questionAsked(const UpgradePrompt& question);
    // The upgrade waits in Asking for giveCredentials() or answer(false).
    void credentialsWanted(const CredentialsPrompt& prompt);
    void laterUpgrade();
    // The wizard opens with the file list; fileStarted for each file in turn.
    void downloadStarted(const UpgradeOffer& offer);
    void fileStarted(int index, int count, const QString& url);
    void progress(const UpgradeProgress& progress);
    void lostFile(const QString& url, int status);
    void connLost(const QString& url);
    void fileDone(const QString& url, const QString& localPath);
    // All files are in: the wizard shows its end state and waits for finish().
    void filesComplete();
    // The upgrade ended without handing over; nothing was replaced and its downloads are gone.
    void aborted(const UpgradeFailure& failure);
    // The replacer runs: the program should close now.
    void restartRequested();
    // Method 2: the address handed to the browser.
    void browserOpened(const QString& url);

  private:
    // What an answer in Asking decides.
    enum class Pending { None, Upgrade, SkipLostFile, ContinueUnstorable, Credentials };

    void setState(State s);
    void startRequest(const QByteArray& url, const QString& localPath);
    void onProgress(quint64 id, qint64 bytesRead, qint64 total, qint64 elapsedMs);
    void onFinished(quint64 id, const TransferResult& result);
    void evaluateInfo(const QByteArray& text);
    bool offerIsSound(const QList<InfoFile::ListedFile>& files, QString* why);
    void go();
    void startFile();
    void verifyFile();
    void onFileVerified(quint64 id, bool read, const QByteArray& digest, qint64 size);
    void nextFile();
    void allFilesDone();
    void fail(const UpgradeFailure& failure);
    void fail(UpgradeFailure::Kind kind, const QString& detail);
    void fail(const QString& reason) { fail(UpgradeFailure::Kind::Failed, reason); }
    void refuse(const QString& why) { fail(UpgradeFailure::Kind::Unverified, why); }
    void ask(Pending pending, const UpgradePrompt& question);
    void askCredentials(const QByteArray& url);
    void retryAfterCredentials();
    QString entry(int index) const { return UpgradeTexts::text(m_language, index); }
    bool launchReplacer(QString* error);
    void removeDownloads();
    void releaseLock();

    QByteArray m_infoFileUrl = "http://";
    InfoFile::VersionControl m_versionControl = InfoFile::VersionControl::ByNumber;
    QByteArray m_versionNumber = "300";
    QByteArray m_versionDate = "05/20/2002";
    QString m_restartParams = QStringLiteral("/afterupgrade");
    int m_showMessages = AskUpgrade | ConnLost | LostFile | PasswordRequest;
    QString m_user;
    QString m_password;
    UpgradeTexts::Language m_language = UpgradeTexts::Language::English;
    bool m_wizardEnabled = true;
    QString m_appTitle;
    QString m_programPath;
    QString m_replacerPath;
    qint64 m_waitPid = 0;
    QByteArray m_agent = "Vantorin-Upgrade/" + programVersion().toLatin1();
    QList<QByteArray> m_trustedKeys;
    bool m_checkOnly = false;
    int m_stallSeconds = 60;
    UrlOpener m_openUrl;
    Launcher m_launch;

    State m_state = State::Idle;
    Pending m_pending = Pending::None;
    State m_askedIn = State::Idle; // the state a question interrupted
    UpgradeOffer m_offer;
    int m_fileIndex = 0;
    QStringList m_downloaded; // local paths of files that arrived whole
    QString m_currentLocal;
    QList<int> m_cleanupTickets; // of the downloads, for a terminating signal
    int m_lockFd = -1;

    QThread* m_thread = nullptr;
    UpgradeTransfer* m_worker = nullptr;
    quint64 m_requestId = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<std::atomic<bool>> m_paused;
};
