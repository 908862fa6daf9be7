// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "cli/command.h"
#include "linkcheck/linkcheck.h"
#include "net/downloader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>

namespace {

// The downloader's time-out can be changed (slow links) with --timeout MS.
int checkCommand(const QList<QByteArray>& args)
{
    // The check's own default applies unless --timeout comes first.
    int timeOut = LinkCheck::TimeOut;
    QList<QByteArray> rest = args;
    // --timeout must be the first argument. A missing or non-numeric value gives -1, which leads
    // to the usage text, as does any negative value; 0 is accepted.
    if (!rest.isEmpty() && rest.first() == "--timeout") {
        bool ok = false;
        const int v = rest.size() > 1 ? rest.at(1).toInt(&ok) : -1;
        if (!ok || v < 0)
            return Cli::usage("check");
        timeOut = v;
        // The option and its value are removed, so exactly one URL has to be left.
        rest.remove(0, 2);
    }
    if (rest.size() != 1)
        return Cli::usage("check");

    Downloader downloader;
    LinkChecker checker(&downloader);
    checker.setTimeOut(timeOut);
    QEventLoop loop;
    QObject::connect(&checker, &LinkChecker::idle, &loop, &QEventLoop::quit);
    checker.check(QString::fromLocal8Bit(rest.first()));
    // The loop runs only while checks are still pending, and it ends on the checker's idle signal.
    if (checker.running() > 0)
        loop.exec();

    // Prints the last stage and the outcome as two UTF-8 lines.
    const QByteArray out = checker.stage().toUtf8() + '\n' + checker.outcome().toUtf8() + '\n';
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fflush(stdout);
    // Gives the downloader's workers up to 5000 ms to finish before the command returns.
    Downloader::waitForWorkers(5000);
    return Cli::Ok;
}

// Registers the command under the name "check" with its argument summary for the usage text.
const Cli::Registration registration("check", "[--timeout MS] URL", checkCommand);

} // namespace
