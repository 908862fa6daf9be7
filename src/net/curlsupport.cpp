/*
 * Gathers the libcurl setup shared by the HTTP client and the downloader: a once-only global init,
 * the options every easy handle gets, the rewrite of an address into the bytes sent on the wire,
 * and the text form of a peer's socket address. Apart from the once flag behind the global init,
 * nothing here keeps state.
 */
#include "net/curlsupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <mutex>

namespace CurlSupport {

void ensureGlobalInit()
{
    static std::once_flag once;
    // call_once makes a concurrent second caller wait until the first init has returned, so no
    // thread goes on to create handles before libcurl is set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void applyCommonOptions(CURL* easy)
{
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // Without this an empty proxy setting would still pick up http_proxy from the environment.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
}

QByteArray wireForm(const QByteArray& url)
{
    static const char hex[] = "0123456789ABCDEF";
    // The target starts at the first "/", "?" or "#" after "scheme://host:port".
    qsizetype start = 0;
    qsizetype scheme = 0;
    while (scheme < url.size() && (std::isalnum(static_cast<unsigned char>(url[scheme])) ||
                                   url[scheme] == '+' || url[scheme] == '-' || url[scheme] == '.'))
        ++scheme;
    // Only an address that opens with a scheme and "://" has an authority to skip; otherwise start
    // stays 0 and the whole input is escaped, so "a b" becomes "a%20b".
    if (scheme > 0 && url.mid(scheme, 3) == "://") {
        start = scheme + 3;
        while (start < url.size() && url[start] != '/' && url[start] != '?' && url[start] != '#')
            ++start;
    }
    QByteArray out = url.left(start);
    out.reserve(url.size() + 16);
    bool inQuery = false;
    for (qsizetype i = start; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '?')
            inQuery = true;
        if (c <= 0x20 || c >= 0x7f || (c == '#' && inQuery)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace CurlSupport

QString CurlSupport::peerAddressText(const curl_sockaddr* addr)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr->family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&addr->addr)->sin_addr, text,
                  sizeof text);
    else if (addr->family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&addr->addr)->sin6_addr, text,
                  sizeof text);
    return QString::fromLatin1(text);
}
