#pragma once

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
        ConnectionLost,
        NoUpdateAvailable,
        NoInfoFile,
        HostUnreachable,
        AskAbort, // the wizard's cancel while files come in; yes: abort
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
// emitted on the thread that owns the object. The questions it asks go through the prompt and
// credentials handlers, so a window shows dialogs and a test answers directly.
class AutoUpgrader : public QObject
{
    Q_OBJECT
  public:
    enum class State { Idle, FetchingInfo, Asking, FetchingFiles, WaitingForFinish, Restarting };
    // Which of the component's own message boxes are shown.
    enum Message {
        AskUpgrade = 0x01,
        ConnLost = 0x02,
        LostFile = 0x04,
        PasswordRequest = 0x08,
        HostUnreachable = 0x10,
        NoInfoFile = 0x20,
        NoUpdateAvailable = 0x40,
    };

    using PromptHandler = std::function<bool(const UpgradePrompt&)>;
    // Returns false for Cancel; on OK sets user and password.
    using CredentialsHandler =
        std::function<bool(const CredentialsPrompt&, QString& user, QString& password)>;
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
    void setShowMessages(int messages) { m_showMessages = messages & 0x7f; }
    QString httpUsername() const { return m_user; }
    void setHttpUsername(const QString& u) { m_user = u; }
    QString httpPassword() const { return m_password; }
    void setHttpPassword(const QString& p) { m_password = p; }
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
    // Upgrader3 as installed beside the program.
    QString replacerPath() const { return m_replacerPath; }
    void setReplacerPath(const QString& path) { m_replacerPath = path; }
    // Process the replacer waits for before it replaces files (default: this one);
    // 0 lets it wait only until the program file can be written.
    qint64 waitPid() const { return m_waitPid; }
    void setWaitPid(qint64 pid) { m_waitPid = pid; }
    QByteArray agent() const { return m_agent; }
    void setAgent(const QByteArray& a) { m_agent = a; }
    // Raw Ed25519 public keys whose signature an info file must carry (default: the
    // project's own).
    QList<QByteArray> trustedKeys() const { return m_trustedKeys; }
    void setTrustedKeys(const QList<QByteArray>& keys) { m_trustedKeys = keys; }
    // Check only: the info file is judged (checked()) and nothing is downloaded.
    bool checkOnly() const { return m_checkOnly; }
    void setCheckOnly(bool on) { m_checkOnly = on; }

    void setPromptHandler(PromptHandler h) { m_prompt = std::move(h); }
    void setCredentialsHandler(CredentialsHandler h) { m_credentials = std::move(h); }
    void setUrlOpener(UrlOpener o) { m_openUrl = std::move(o); }
    void setLauncher(Launcher l) { m_launch = std::move(l); }

    State state() const { return m_state; }
    bool isBusy() const { return m_state != State::Idle; }

    // Fetches the info file and, when a newer release is offered, runs the upgrade.
    // Does nothing while an upgrade is under way.
    void checkUpdate();
    // The wizard's finish button: hands over to the replacer and asks the program to close.
    void finish();
    // Stops the upgrade (the wizard's cancel, once the user confirmed); removes the files
    // downloaded so far and raises aborted().
    void abort();
    // During beginUpgrade(): decline, so the upgrade does not start (laterUpgrade() follows).
    void postpone() { m_goAhead = false; }

    // The question the wizard asks before cancel (entry 27) as a prompt.
    UpgradePrompt abortQuestion() const;
    // True when the program was started by the replacer; raises afterRestart() then.
    bool handleAfterRestart(const QStringList& arguments);

    // Replacer command line: [--pid=PID] PROGRAM +RESTARTPARAMS METHOD FILE...
    static QStringList replacerArguments(const QString& program, const QString& restartParams,
                                         InfoFile::Method method, qint64 waitPid,
                                         const QStringList& files);
    // Removes replacer copies left in the temporary folder by an earlier upgrade; a copy
    // another instance is about to start stays.
    static void removeStaleReplacers();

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
    void laterUpgrade();
    // The wizard opens with the file list; fileStarted for each file in turn.
    void downloadStarted(const UpgradeOffer& offer);
    void fileStarted(int index, int count, const QString& url);
    void progress(const UpgradeProgress& progress);
    void passwordRequest(const QString& url);
    void lostFile(const QString& url, int status);
    void connLost(const QString& url);
    void fileDone(const QString& url, const QString& localPath);
    // All files are in: the wizard shows its end state and waits for finish().
    void filesComplete();
    void endUpgrade();
    // The upgrade ended without handing over; nothing was replaced and its downloads are gone.
    void aborted(const UpgradeFailure& failure);
    // The replacer runs: the program should close now.
    void restartRequested();
    void afterRestart();
    // Method 2: the address handed to the browser.
    void browserOpened(const QString& url);

  private:
    void setState(State s);
    void startRequest(const QByteArray& url, const QString& localPath);
    void onProgress(quint64 id, qint64 bytesRead, qint64 total, qint64 elapsedMs);
    void onFinished(quint64 id, const TransferResult& result);
    void evaluateInfo(const QByteArray& text);
    bool offerIsSound(const QList<InfoFile::ListedFile>& files, QString* why);
    void startFile();
    void verifyFile();
    void onFileVerified(quint64 id, bool read, const QByteArray& digest, qint64 size);
    void nextFile();
    void allFilesDone();
    void fail(const UpgradeFailure& failure);
    void fail(const QString& reason) { fail(UpgradeFailure{UpgradeFailure::Kind::Failed, reason}); }
    void refuse(const QString& why) { fail(UpgradeFailure{UpgradeFailure::Kind::Unverified, why}); }
    bool ask(UpgradePrompt::Kind kind, UpgradePrompt::Icon icon, const QString& caption,
             const QString& text, const QString& yes, const QString& no, bool defaultAnswer);
    void tell(UpgradePrompt::Kind kind, UpgradePrompt::Icon icon, const QString& caption,
              const QString& text);
    bool askCredentials(const QByteArray& url);
    QString tr(int entry) const { return UpgradeTexts::text(m_language, entry); }
    bool launchReplacer(QString* error);
    void removeDownloads();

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
    QByteArray m_agent = "Vantorin-Upgrade/3.0";
    QList<QByteArray> m_trustedKeys;
    bool m_checkOnly = false;

    PromptHandler m_prompt;
    CredentialsHandler m_credentials;
    UrlOpener m_openUrl;
    Launcher m_launch;

    State m_state = State::Idle;
    bool m_goAhead = true;
    UpgradeOffer m_offer;
    int m_fileIndex = 0;
    QStringList m_downloaded; // local paths of files that arrived whole
    QString m_currentLocal;

    QThread* m_thread = nullptr;
    UpgradeTransfer* m_worker = nullptr;
    quint64 m_requestId = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
