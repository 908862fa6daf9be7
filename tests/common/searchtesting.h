#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Helpers for the search tests: an application object for queued signals, an event loop
// that runs until a condition holds, and definition files pointing at a loopback server.
namespace SearchTesting {

// Creates the QCoreApplication once for the whole test program.
void ensureApplication();
// Processes events until done() is true or timeoutMs passed; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A fastsearch.dat section whose page lies at base + "/" + section: records "<li>" ..
// "</h3>", link from "http" to the closing quote, description up to "</p>".
QByteArray loopbackSection(const QByteArray& section, const QByteArray& base);
// A result page in that form with one record per (link, title, description).
QByteArray listPage(const QList<QList<QByteArray>>& records);

} // namespace SearchTesting
