// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "net/downloadcodes.h"

// Looks the text up by position, so code n reads entry n-1; for example Connecting (2) reads entry
// 1, and the table order must follow the BindStatus numbering.
QString BindStatusText(quint32 code)
{
    // The fourteen entries cover codes 1 to 14, including 7 to 10, 12 and 14, which have no
    // BindStatus constant but keep the later entries in their positions.
    static const char* const texts[] = {
        "Finding resource...",
        "Connecting...",
        "Server redirecting client...",
        "Beginning to download data...",
        "Downloading data...",
        "Ending data download...",
        "Beginning to download components...",
        "Installing components...",
        "Ending component download...",
        "Using cached copy...",
        "Sending request...",
        "CLSID available...",
        "MIME type available...",
        "Cache file name available...",
    };
    // The range test keeps 0 out of the array as well as anything above 14; for 0, code - 1 wraps
    // to the largest quint32.
    if (code >= 1 && code <= 14)
        return QString::fromLatin1(texts[code - 1]);
    // Every code outside the table shares this one text, so callers cannot tell such codes apart
    // by text alone.
    return QStringLiteral("Bindstatus Unknown");
}

// Gives a reason phrase for an HTTP status; only the statuses listed below have one of their own.
QString ResponseCodeText(int code)
{
    // Statuses that are not listed, such as 207, 307, 308, 429 or 506, fall to the default, and so
    // does 0, the response code of a request that got no answer.
    switch (code) {
    case 100:
        return QStringLiteral("Continue");
    case 101:
        return QStringLiteral("Switching Protocols");
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 203:
        return QStringLiteral("Non-Authoritative Information");
    case 204:
        return QStringLiteral("No Content");
    case 205:
        return QStringLiteral("Reset Content");
    case 206:
        return QStringLiteral("Partial Content");
    case 300:
        return QStringLiteral("Multiple Choices");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Moved Temporarily");
    case 303:
        return QStringLiteral("See Other");
    case 304:
        return QStringLiteral("Not Modified");
    case 305:
        return QStringLiteral("Use Proxy");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 406:
        return QStringLiteral("None Acceptable");
    case 407:
        return QStringLiteral("Proxy Authentication Required");
    case 408:
        return QStringLiteral("Request Timeout");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 411:
        return QStringLiteral("Length Required");
    case 412:
        return QStringLiteral("Precondition Failed");
    case 413:
        return QStringLiteral("Request Entity Too Large");
    case 414:
        return QStringLiteral("Request-URI Too Long");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 416:
        return QStringLiteral("Requested Range Not Satisfiable");
    case 417:
        return QStringLiteral("Expectation Failed");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    case 505:
        return QStringLiteral("HTTP Version Not Supported");
    default:
        return QStringLiteral("Unknown Response");
    }
}

// Gives the message for a binding result code; besides the codes named in DownloadCode the switch
// lists several that have no constant, and any other code is printed as a number.
QString BindResultText(quint32 code)
{
    // The switch works on the unsigned value, so case labels with the top bit set match the
    // quint32 as it stands.
    switch (code) {
    case 0:
        // Ok is the only listed code without the top bit set, which is the bit
        // DownloadCode::failed tests.
        return QStringLiteral("Download complete...");
    case 0x80004004:
        // The downloader also ends with Abort when a headOnly request has its head and when a 4xx
        // answer arrives, so this text is shown for those endings too.
        return QStringLiteral("Cancelled ...");
    case 0x80030005:
        return QStringLiteral("Unable to access the storage object.");
    case 0x800401E0:
        return QStringLiteral("The operation was unable to connect to the storage, possibly "
                              "because a network device could not be connected to. For more "
                              "information, see IMoniker::BindToObject.");
    case 0x800401E1:
        return QStringLiteral("The operation could not be completed within the time limit "
                              "specified by the bind context's BIND_OPTS structure.");
    case 0x800401E4:
        return QStringLiteral("A moniker could not be created because of invalid URL syntax.");
    case 0x800401E7:
        return QStringLiteral("An intermediate object was found but it did not support an "
                              "interface required for an operation. For example, an item moniker "
                              "returns this value if its container does not support the "
                              "IOleItemContainer interface.");
    case 0x800401ED:
        return QStringLiteral("The object identified by the moniker does not have its own "
                              "storage.");
    case 0x8007000E:
        // The downloader reports OutOfMemory when a body grows past the request's maxBodyBytes, so
        // this text also stands for that limit being hit.
        return QStringLiteral("There was insufficient memory ...");
    case 0x80070057:
        return QStringLiteral("One or more parameters are invalid.");
    case 0x800C0002:
        return QStringLiteral("The URL could not be parsed.");
    case 0x800C0003:
        return QStringLiteral("No Internet session was established.");
    case 0x800C0004:
        return QStringLiteral("The attempt to connect to the Internet has failed.");
    case 0x800C0005:
        return QStringLiteral("The server or proxy was not found.");
    case 0x800C0006:
        return QStringLiteral("The object was not found.");
    case 0x800C0007:
        return QStringLiteral("An Internet connection was established, but the data cannot be "
                              "retrieved.");
    case 0x800C0008:
        return QStringLiteral("The download has failed (the connection was interrupted).");
    case 0x800C0009:
        return QStringLiteral("Authentication is needed to access the object.");
    case 0x800C000A:
        return QStringLiteral("The object is not in one of the acceptable MIME types.");
    case 0x800C000B:
        // TimedOut is also what the downloader gives when no data arrives within timeOutMs, not
        // only when the transport times out.
        return QStringLiteral("The Internet connection has timed out.");
    case 0x800C000C:
        return QStringLiteral("The request was invalid.");
    case 0x800C000D:
        return QStringLiteral("The protocol is not known and no pluggable protocols have been "
                              "entered that match.");
    case 0x800C000E:
        return QStringLiteral("A security problem was encountered.");
    case 0x800C000F:
        return QStringLiteral("The object could not be loaded.");
    case 0x800C0010:
        return QStringLiteral("CoCreateInstance failed.");
    case 0x800C0011:
        return QStringLiteral("Use the default action.");
    case 0x800C0013:
        return QStringLiteral("The requested option is unknown.");
    case 0x800C0014:
        // RedirectFailed is also the downloader's result for too many redirects and for a redirect
        // target that cannot be resolved or is not http or https.
        return QStringLiteral("The request is being redirected.");
    case 0x800C0015:
        return QStringLiteral("The request is being redirected to a directory.");
    case 0x800C0016:
        return QStringLiteral("The requested resource could not be locked.");
    default:
        // qint32 reinterprets the bit pattern, so a code with the top bit set prints as a negative
        // decimal; for example 0x80000001 prints as "Error: -2147483647".
        return QStringLiteral("Error: ") + QString::number(qint32(code));
    }
}
