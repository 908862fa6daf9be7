#pragma once

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

// Shared pieces of the two libcurl users (HTTP client and downloader).
namespace CurlSupport {

// curl_global_init exactly once, whichever thread gets here first.
void ensureGlobalInit();

// Settings every easy handle of this program gets: no signals, http/https only (also on
// redirects), HTTP/1.1, the address sent exactly as given (no dot-segment folding).
void applyCommonOptions(CURL* easy);

// Address as it goes on the wire: in the request target (everything after host and port),
// blank, control bytes, DEL and bytes above 127 become %XX, and so does "#" inside the query
// (it would otherwise end the query); every other byte stays exactly as it is.
QByteArray wireForm(const QByteArray& url);

// The numeric address of the peer a socket is being opened to ("127.0.0.1", "::1"), for
// the "connecting" status texts; empty for other families.
QString peerAddressText(const curl_sockaddr* addr);

} // namespace CurlSupport
