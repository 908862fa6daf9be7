// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/enginestart.h"

#include <QWebEnginePage>
#include <cstdio>

namespace EngineStart {

QString rootNote()
{
    return QStringLiteral("vantorin: 以 root 身份运行，网页引擎的沙盒已关闭"
                          "（QTWEBENGINE_DISABLE_SANDBOX=1）。");
}

// Changes nothing if the user is not root, or if the environment already decides:
// QTWEBENGINE_DISABLE_SANDBOX is non-empty, or the Chromium flags already hold --no-sandbox. Only
// otherwise does it set the variable and write the note. It has to run before the engine reads its
// environment.
bool prepareForUser(bool isRoot)
{
    if (!isRoot || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fprintf(stderr, "%s\n", rootNote().toLocal8Bit().constData());
    return true;
}

// The int is cast to the engine's enum. A value that matches no case falls through to the general
// text, and only abnormal termination shows the exit code.
QString failureText(int terminationStatus, int exitCode)
{
    switch (QWebEnginePage::RenderProcessTerminationStatus(terminationStatus)) {
    case QWebEnginePage::NormalTerminationStatus:
        return {};
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("网页引擎进程异常退出（退出码 %1）").arg(exitCode);
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("网页引擎进程崩溃");
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("网页引擎进程被终止");
    }
    return QStringLiteral("网页引擎进程意外结束");
}

} // namespace EngineStart
