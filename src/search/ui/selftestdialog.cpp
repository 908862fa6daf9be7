// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/selftestdialog.h"

#include "search/searchstatus.h"
#include "settings/settingsstore.h"

#include <QMetaObject>
#include <QPointer>

SelfTestDialog::SelfTestDialog(const HttpClients& clients, QWidget* parent)
    : EngineReportDialog(QStringLiteral("引擎自检"), parent), m_clients(clients)
{
    setObjectName(QStringLiteral("engineSelfTest"));
}

SelfTestDialog::~SelfTestDialog()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void SelfTestDialog::start()
{
    if (m_thread.joinable())
        return;
    setSummary(QStringLiteral("正在检查各引擎…"));
    const QList<EngineJob> jobs =
        EngineRun::selfTestJobs({}, Settings::Store().read(Settings::UserAgent), m_clients);
    m_thread = std::thread([this, jobs] {
        QList<EngineReport> reports;
        for (const EngineResult& result : EngineRun::runAll(jobs, &m_cancel))
            reports.append(result.report);
        // The destructor joins this thread, so the dialog is alive when this is queued; the
        // call itself is dropped if the dialog goes before the event loop gets to it.
        QMetaObject::invokeMethod(
            this,
            [this, reports] {
                setReports(reports);
                setSummary(SearchStatus::summary(reports));
                m_done = true;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}
