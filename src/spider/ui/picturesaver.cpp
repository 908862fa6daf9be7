// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/ui/picturesaver.h"

#include "net/httpclient.h"

#include <QSaveFile>
#include <QThread>

// Fetches one address and writes the body to path on its own thread. The saver reads url, path and
// error only after the thread has finished.
class PictureSaveJob : public QThread
{
  public:
    PictureSaveJob(HttpClient* client, const std::atomic<bool>* cancel, QByteArray url,
                   QString path)
        : url(std::move(url)), path(std::move(path)), m_client(client), m_cancel(cancel)
    {
    }

    const QByteArray url;
    const QString path;
    QString error; // empty when the file was written

  protected:
    void run() override
    {
        QByteArray body;
        try {
            // m_cancel points at the saver's flag, which its destructor sets, so a get still
            // running can end early. An HttpError ends the job with its message, and the file is
            // never opened.
            body = m_client->get(url, m_cancel);
        } catch (const HttpError& e) {
            error = QString::fromLocal8Bit(e.what());
            return;
        }
        // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
        // a short write or a failed commit leaves the old file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
            error = file.errorString();
    }

  private:
    HttpClient* m_client;
    const std::atomic<bool>* m_cancel;
};

PictureSaver::PictureSaver(QObject* parent)
    : QObject(parent),
      m_client(std::make_unique<HttpClient>(QStringLiteral("PictureSaver"), true, false))
{
}

PictureSaver::~PictureSaver()
{
    m_cancel = true;
    for (PictureSaveJob* worker : std::as_const(m_running)) {
        worker->wait();
        delete worker;
    }
}

void PictureSaver::save(const QByteArray& url, const QString& path)
{
    auto* worker = new PictureSaveJob(m_client.get(), &m_cancel, url, path);
    m_running.append(worker);
    // The connection is queued with the saver as context, so finished runs on the saver's thread,
    // not on the worker's.
    connect(
        worker, &QThread::finished, this, [this, worker] { finished(worker); },
        Qt::QueuedConnection);
    worker->start();
}

void PictureSaver::finished(PictureSaveJob* worker)
{
    // Only a worker still listed is handled. wait makes sure run has returned before its fields
    // are copied and it is deleted, and the signal is emitted only after the worker is gone.
    if (!m_running.removeOne(worker))
        return;
    worker->wait();
    const QByteArray url = worker->url;
    const QString path = worker->path;
    const QString error = worker->error;
    delete worker;
    if (error.isEmpty())
        emit saved(url, path);
    else
        emit failed(url, path, error);
}
