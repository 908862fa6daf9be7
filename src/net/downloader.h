#pragma once

#include "net/connections.h"
#include "net/downloadcodes.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

enum class BindVerb { Get, Post, Put, Custom };
enum class CodePageOption { Ansi, OEM, Mac, ThreadsAnsi, Symbol, UTF7, UTF8 };
enum class BindInfoOption {
    Asynchronous,
    AsyncStorage,
    NoProgressiveRendering,
    OfflineOperation,
    GetNewestVersion,
    NoWriteCache,
    NeedFile,
    PullData,
    IgnoreSecurityProblem,
    Resynchronize,
    Hyperlink,
    No_UI,
    SilentOperation,
    Pragma_No_Cache,
    GetClassObject,
    Reserved_1,
    Free_Threaded,
    Direct_Read,
    Forms_Submit,
    GetFromCache_If_Net_Fail,
    FromUrlmon,
    Fwd_Back,
    Reserved_2,
    Reserved_3
};
enum class UrlEncodeOption { PostData, ExtraInfo };

// Wire values handed to the binding.
int verbWireValue(BindVerb verb);
int codePageWireValue(CodePageOption page);
quint32 bindFlag(BindInfoOption option); // 1 << ordinal

// A set of options; the flag word is the sum of the members' flags.
template <typename Option> class OptionSet
{
  public:
    OptionSet() = default;
    OptionSet(std::initializer_list<Option> options)
    {
        for (Option o : options)
            insert(o);
    }
    void insert(Option o) { m_bits |= 1u << unsigned(o); }
    void remove(Option o) { m_bits &= ~(1u << unsigned(o)); }
    bool contains(Option o) const { return m_bits & (1u << unsigned(o)); }
    bool isEmpty() const { return m_bits == 0; }
    quint32 flagWord() const { return m_bits; }
    bool operator==(const OptionSet&) const = default;

  private:
    quint32 m_bits = 0;
};
using TBindInfoOptions = OptionSet<BindInfoOption>;
using TUrlEncodeOptions = OptionSet<UrlEncodeOption>; // PostData = 1, ExtraInfo = 2

struct SecurityOptions
{
    bool InheritHandle = false;
    QString Descriptor;
};

struct ByteRange
{
    qint64 RangeBegin = 0;
    qint64 RangeEnd = 0;
};

// The settings of one request, taken from the component when the request starts.
struct DownloadInfo
{
    QString url;
    int timeOut = 0;
    QByteArray postData;
    QString putFileName;
    QStringList additionalHeader;
    QString password;
    QString username;
    QString customVerb;
    QString extraInfo;
    QString userAgent;
    SecurityOptions security;
    ByteRange range;
    BindVerb verb = BindVerb::Get;
    quint32 bindFlags = 0;
    quint32 urlEncodeFlags = 0;
    CodePageOption codePage = CodePageOption::Ansi;
};

// What goes out for a request (redirecting: the request is following a redirect, which is
// always a GET).
struct BindInfo
{
    int verb = 0;
    QString customVerb;
    QByteArray data; // request body
};
BindInfo bindInfoFor(const DownloadInfo& info, bool redirecting);

// The request header block, CRLF after every line, in the order user agent, range, extra lines.
QString buildRequestHeaders(const QString& userAgent, const ByteRange& range,
                            const QStringList& additionalHeader);

class Downloader;
namespace DownloadDetail {
struct Shared;
struct Attempt;
} // namespace DownloadDetail

// One running request; the Sender of every event. Lives on the thread that called Download
// and is destroyed after its last OnComplete.
class DownloadCallbacks : public QObject
{
    Q_OBJECT
  public:
    ~DownloadCallbacks() override;

    Downloader* owner() const { return m_owner; }
    const DownloadInfo& info() const { return m_info; }
    const QString& url() const { return m_info.url; }
    // HTTP status of the final response, 0 until one arrives.
    int responseCode() const { return m_responseCode; }
    qint64 bytesReceived() const { return m_bytes; }
    bool redirecting() const { return m_redirecting; }
    bool timedOut() const { return m_timedOut; }
    QBuffer* stream() { return &m_stream; }
    // Stops the request; it ends with OnComplete(code).
    void abort(quint32 code = DownloadCode::Abort);

  private:
    friend class Downloader;
    friend struct DownloadDetail::Shared;
    friend struct DownloadDetail::Attempt;
    DownloadCallbacks(Downloader* owner, DownloadInfo info);

    void onProgress(quint64 progress, quint64 max, quint32 status, const QString& text);
    void onData(QByteArray block);
    void complete(QBuffer* stream, quint32 result);
    void stop(quint32 result, bool timedOut);

    Downloader* m_owner;
    DownloadInfo m_info;
    int m_responseCode = 0;
    qint64 m_bytes = 0;
    bool m_redirecting = false;
    bool m_timedOut = false;
    QElapsedTimer m_start;
    QByteArray m_body;
    QBuffer m_stream;
    std::shared_ptr<DownloadDetail::Shared> m_shared;
};

// Fetches one address per request on a worker thread; every event is raised on the thread
// that owns the component, in the order of the request's progress. A handler's result acts on
// the request. Requests still running when the component goes away are stopped quietly.
// Requests always run asynchronously: the Asynchronous option only shows in the flag word, as
// blocking the owner's thread would also block the events the request waits for. Redirects are
// followed (at most 20, http and https only); a 401 is answered once with the credentials that
// OnAuthenticate (or Username/Password) gives. Certificate problems are reported through
// OnGetWindow/OnSecurityProblem and always fail the request. The user agent starts empty (no
// header) until the owner sets one.
class Downloader : public QObject
{
    Q_OBJECT
  public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    void Download(const QString& url);

    int timeOut() const { return m_timeOut; }
    void setTimeOut(int ms); // milliseconds without data; 0 = none; negative ignored
    QString extraInfo() const { return m_extraInfo; }
    void setExtraInfo(const QString& v) { m_extraInfo = v; }
    QString customVerb() const { return m_customVerb; }
    void setCustomVerb(const QString& v) { m_customVerb = v; }
    CodePageOption codepage() const { return m_codepage; }
    void setCodepage(CodePageOption v) { m_codepage = v; }
    BindVerb method() const { return m_method; }
    void setMethod(BindVerb v) { m_method = v; }
    TBindInfoOptions options() const { return m_options; }
    void setOptions(TBindInfoOptions v);
    quint32 bindFlags() const { return m_bindFlags; }
    TUrlEncodeOptions urlEncode() const { return m_urlEncode; }
    void setUrlEncode(TUrlEncodeOptions v) { m_urlEncode = v; }
    SecurityOptions security() const { return m_security; }
    void setSecurity(const SecurityOptions& v) { m_security = v; }
    ByteRange range() const { return m_range; }
    void setRange(const ByteRange& v); // negative values ignored
    QString password() const { return m_password; }
    void setPassword(const QString& v) { m_password = v; }
    QString username() const { return m_username; }
    void setUsername(const QString& v) { m_username = v; }
    QString putFileName() const { return m_putFileName; }
    void setPutFileName(const QString& v) { m_putFileName = v; }
    QStringList additionalHeader() const { return m_additionalHeader; }
    void setAdditionalHeader(const QStringList& v) { m_additionalHeader = v; }
    QByteArray postData() const { return m_postData; }
    void setPostData(const QByteArray& v) { m_postData = v; }
    QString userAgent() const { return m_userAgent; }
    void setUserAgent(const QString& v) { m_userAgent = v; }

    // A body larger than this stops the request with DownloadCode::OutOfMemory (default 64 MiB).
    void setMaxBodySize(qint64 bytes);

    int runningCount() const { return int(m_requests.size()); }

    // Waits until every worker thread of every component has ended (program exit).
    static bool waitForWorkers(int ms);

    // Events. Codes returned are binding result codes; a failure code stops the request.
    std::function<void(DownloadCallbacks* sender, quint64 progress, quint64 progressMax,
                       quint32 statusCode, const QString& statusText,
                       const QString& elapsedTime, const QString& speed,
                       const QString& estimatedTime)>
        OnProgress;
    std::function<quint32(DownloadCallbacks* sender, const QString& url, const QString& headers,
                          quint32 reserved, const QString& additionalHeaders)>
        OnBeginningTransaction;
    std::function<quint32(DownloadCallbacks* sender, quint32 responseCode, const QString& responseHeaders,
                          const QString& requestHeaders,
                          const QString& additionalRequestHeaders)>
        OnResponse;
    std::function<quint32(DownloadCallbacks* sender, quintptr& hwnd, QString& userName, QString& password)>
        OnAuthenticate;
    std::function<void(DownloadCallbacks* sender, QBuffer* stream, quint32 result)> OnComplete;
    std::function<void(DownloadCallbacks* sender, QByteArray& buffer)> OnData;
    std::function<quint32(DownloadCallbacks* sender, const QString& guidReason, quintptr& hwnd)> OnGetWindow;
    std::function<quint32(DownloadCallbacks* sender, quint32 problem)> OnSecurityProblem;

  signals:
    // After the last OnComplete of a request; the request is destroyed right after.
    void requestStopped(DownloadCallbacks* request);

  private:
    friend class DownloadCallbacks;
    friend struct DownloadDetail::Shared;
    DownloadInfo snapshot(const QString& url) const;
    void finish(DownloadCallbacks* request);

    int m_timeOut = 0;
    QString m_extraInfo;
    QString m_customVerb;
    CodePageOption m_codepage = CodePageOption::Ansi;
    BindVerb m_method = BindVerb::Get;
    TBindInfoOptions m_options;
    quint32 m_bindFlags = 0;
    TUrlEncodeOptions m_urlEncode;
    SecurityOptions m_security;
    ByteRange m_range;
    QString m_password;
    QString m_username;
    QString m_putFileName;
    QStringList m_additionalHeader;
    QByteArray m_postData;
    QString m_userAgent;
    qint64 m_maxBody;
    std::shared_ptr<Net::Connections> m_connections;
    QList<DownloadCallbacks*> m_requests;
};
