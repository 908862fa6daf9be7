// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Closing the main window while a search, an image scan and an upgrade are each stuck on a
// server that never answers: the window closes and goes as in the program (deleted once
// closed, from inside the upgrade window's own event loop), all three end, nothing crashes and
// nothing in the program's or the user's folder is left changed.
#include "common/hostileserver.h"
#include "common/searchtesting.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "search/searchworkers.h"
#include "search/ui/fastsearchpage.h"
#include "spider/sitescanner.h"
#include "spider/ui/spiderpage.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/ui/upgradedialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using namespace SearchTesting;

namespace {

// Every file in the folder with its contents, but for the upgrade's lock (an empty file that
// stays, locked only while an upgrade runs).
std::map<std::string, std::string> snapshot(const QString& folder)
{
    std::map<std::string, std::string> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name == QLatin1String(".vantorin-upgrade.lock"))
            continue;
        QFile file(dir.filePath(name));
        files[name.toStdString()] =
            file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
    }
    return files;
}

class CloseWhileBusy : public MainWindowFixture
{
  protected:
    PageServer m_pages;
    RawServer m_site{Hostile::handler(Hostile::Case::Silent)};
    RawServer m_mirror{Hostile::handler(Hostile::Case::Silent)};
};

TEST_F(CloseWhileBusy, SearchScanAndUpgradeEndWithTheWindow)
{
    // A hang fails as one, instead of holding the suite until its time-out.
    Hostile::Watchdog watchdog(15000, [] {
        std::cerr << "closing the window while busy hangs" << std::endl;
        std::_Exit(3);
    });
    m_dir.createFile("fastsearch.dat", loopbackSection("Yahoo", m_pages.base()) +
                                           loopbackSection("Sina", m_pages.base()));
    m_dir.createFile("fastsetup.dat", "[Sohu]\nnum=0\n[Sohu2]\nnum=0\n");
    m_pages.serve("Sina", 1);
    m_pages.hangOn("Yahoo");
    m_dir.createFile("upgrade.ini", QByteArray::fromStdString(
                                        "[link4]\naddress=" + m_mirror.url("/update/") + "\n"));

    QPointer<MainWindow> w = &window();
    w->fastSearchPage()->keywordBox()->setEditText("kw");
    w->fastSearchPage()->searchButton()->click();
    ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
    ASSERT_EQ(w->searchWorkers()->running(), 1);

    w->spiderPage()->addressEdit()->setText(QString::fromStdString(m_site.url("/")));
    w->spiderPage()->searchButton()->click();
    ASSERT_TRUE(w->spiderPage()->scanner()->isRunning());
    ASSERT_TRUE(Wait::until([&] { return !m_site.heads().empty(); }));

    // The window goes as the program's does: deleted once closed.
    m_window.release();
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setAskOnExit(false);
    const auto programFiles = snapshot(m_dir.path());
    const auto userFiles = snapshot(m_userData.path());

    // The upgrade window runs its own event loop; the window is closed from inside it once the
    // upgrade waits for the mirror.
    bool closed = false;
    bool upgradeStuck = false;
    QTimer::singleShot(0, [&] {
        auto* upgrade = w->findChild<UpgradeDialog*>();
        if (!upgrade)
            return;
        upgrade->startButton()->click();
        upgradeStuck =
            Wait::until([&] { return !m_mirror.heads().empty(); }) && upgrade->upgrader()->isBusy();
        closed = w->close();
    });
    w->command(Command::ToolbarUpgrade)->trigger();

    EXPECT_TRUE(upgradeStuck);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(Wait::until([&] { return w.isNull(); }));
    Wait::drain();
    EXPECT_EQ(m_mirror.requestLine(), "GET /update/vantorin3.inf HTTP/1.1");
    EXPECT_EQ(snapshot(m_dir.path()), programFiles);
    EXPECT_EQ(snapshot(m_userData.path()), userFiles);
}

} // namespace
