// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class HttpClient;
class PictureSaveJob;

// Downloads an address and writes it to a file, each on a thread of its own. The file is
// replaced only by a complete download, so a failure leaves whatever was there. Results arrive
// on the owner's thread; saves still running when the saver goes are cancelled and waited for.
class PictureSaver : public QObject
{
    Q_OBJECT
  public:
    explicit PictureSaver(QObject* parent = nullptr);
    ~PictureSaver() override;

    void save(const QByteArray& url, const QString& path);
    int runningCount() const { return int(m_running.size()); }

  signals:
    void saved(const QByteArray& url, const QString& path);
    void failed(const QByteArray& url, const QString& path, const QString& reason);

  private:
    void finished(PictureSaveJob* worker);

    std::unique_ptr<HttpClient> m_client;
    std::atomic<bool> m_cancel{false};
    QList<PictureSaveJob*> m_running;
};
