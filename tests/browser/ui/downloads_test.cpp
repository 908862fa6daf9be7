// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Downloads on the real web engine from a loopback server into a temporary folder.
#include "browser/tabmanager.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/downloadmanager.h"
#include "browser/ui/downloadswindow.h"
#include "browser/ui/enginewebview.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "platform/registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Fills size bytes by cycling through the lowercase alphabet, so a lost, repeated or shifted byte
// changes the content. For size 28 the bytes are a to z, then "ab", because index 27 gives 'a' +
// 27 % 26 = 'b'.
std::string body(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

class DownloadsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Points the Registry store at a file inside the temporary folder before any route or page
        // is set up, and TearDown resets it to an empty path.
        Registry::setStorePath(m_dir.filePath("registry.ini"));
        auto& s = m_server.server();
        // The name as an older server sends it: raw GBK bytes.
        s.Get("/gbk", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition",
                           "attachment; filename=\"\xd6\xd0\xce\xc4\xb1\xa8\xb1\xed.txt\"");
            res.set_content(m_whole, "application/octet-stream");
        });
        s.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"file.bin\"");
            res.set_content(m_whole, "application/octet-stream");
        });
        // Sends a first part, then trickles until the test ends.
        s.Get("/slow.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"slow.bin\"");
            // The provider claims 1 << 20 = 1,048,576 bytes. It sends 65,536 at offset 0, then 16
            // bytes every 20 ms. The remaining 983,040 bytes would need 61,440 further chunks,
            // about 1,229 seconds, so the download stays in progress for the whole test.
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         const std::string chunk(offset == 0 ? 64 * 1024 : 16, 'x');
                                         if (offset > 0)
                                             std::this_thread::sleep_for(
                                                 std::chrono::milliseconds(20));
                                         // Returning false ends the response: once TearDown sets
                                         // m_stop, or when the sink refuses the write because the
                                         // client went away.
                                         return !m_stop && sink.write(chunk.data(), chunk.size());
                                     });
        });
        // Claims more than any disk holds.
        s.Get("/huge.bin", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"huge.bin\"");
            // 1 << 52 is 4,503,599,627,370,496 bytes. Only one byte is sent every 20 ms, so only
            // the claimed length matters.
            res.set_content_provider(size_t(1) << 52, "application/octet-stream",
                                     [this](size_t, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         return !m_stop && sink.write("x", 1);
                                     });
        });
        m_server.start();

        // The blank page is set before buildFirstTab, so the first tab opens that local file and
        // makes no server request.
        m_page.tabManager()->setBlankPagePath(m_dir.createFile("blank.htm", "<title>b</title>"));
        m_page.show();
        m_page.tabManager()->buildFirstTab();
        // engine() reads view 0, so this call must come after buildFirstTab. It makes downloads
        // started by that view's profile reach m_downloads.
        m_downloads.watch(engine()->page()->profile());
        // Each answer of the file dialog once; then the user cancels it.
        m_downloads.setChooser([this](const QString& suggested) {
            m_suggested << suggested;
            // Each call records the suggested path and hands out the queued targets front first.
            // Once the queue is empty it returns an empty string.
            return m_targets.isEmpty() ? QString() : m_targets.takeFirst();
        });
        // Messages are collected here instead of being shown, so the tests can compare their text
        // with a row's error.
        m_downloads.setMessageFunction([this](const QString& text) { m_messages.append(text); });
        // Creates the folder that every target lives in and that savedFiles lists.
        QDir().mkpath(m_dir.filePath("saved"));
    }
    void TearDown() override
    {
        // Stops the slow and huge providers, which otherwise keep writing on the server's threads.
        m_stop = true;
        Registry::setStorePath({});
    }

    // The cast relies on tab 0 having been built by m_factory, which makes EngineWebView objects.
    EngineWebView* engine() { return static_cast<EngineWebView*>(m_page.tabManager()->view(0)); }
    void open(const std::string& path)
    {
        engine()->navigate(QString::fromStdString(m_server.url(path)));
    }
    const DownloadList& list() { return *m_downloads.list(); }
    QStringList savedFiles()
    {
        // Hidden files are included, so a partial or temporary dot-file left behind also counts as
        // a saved file.
        return QDir(m_dir.filePath("saved")).entryList(QDir::Files | QDir::Hidden);
    }
    // Returns true if any row is still InProgress. An empty list gives false.
    bool anyRunning()
    {
        for (int row = 0; row < list().count(); ++row)
            if (list().at(row).state == Download::InProgress)
                return true;
        return false;
    }

    const std::string m_whole = body(300 * 1024 + 7);
    // Atomic because server handler threads read it while the test thread sets it in TearDown.
    std::atomic<bool> m_stop = false;
    TestServer m_server;
    TestDir m_dir;
    // Declaration order is construction order: m_page needs m_factory built and m_downloads needs
    // m_page. Destruction runs in reverse, so m_server, m_stop and m_whole outlive the page that
    // uses them.
    EngineWebViewFactory m_factory;
    BrowserPage m_page{&m_factory};
    DownloadManager m_downloads{&m_page};
    QStringList m_targets;
    QStringList m_suggested;
    QStringList m_messages;
};

TEST_F(DownloadsTest, FileLinkIsSavedWholeUnderTheChosenName)
{
    const QString target = m_dir.filePath("saved/mine.bin");
    m_targets = {target};
    open("/file.bin");
    // A row appears only after the chooser has answered, so m_suggested is checked right after.
    ASSERT_TRUE(Wait::until([&] { return list().count() == 1; }, 20000));
    ASSERT_EQ(m_suggested.size(), 1);
    EXPECT_TRUE(m_suggested[0].endsWith("file.bin")) << m_suggested[0].toStdString();
    // Waits for any end state first, then requires Completed, so a failure prints the row's error.
    ASSERT_TRUE(Wait::until([&] { return list().at(0).state != Download::InProgress; }, 20000));
    EXPECT_EQ(list().at(0).state, Download::Completed) << list().at(0).error.toStdString();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), m_whole);
    // Without QDir::Hidden here, this checks that only the chosen name shows among the visible
    // files.
    EXPECT_EQ(QDir(m_dir.filePath("saved")).entryList(QDir::Files), QStringList{"mine.bin"});
    // The window lists it as done, and the folder is offered next time.
    QTreeWidget* rows = m_downloads.window()->list();
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    // Column 0 holds the file name and column 3 holds the state text.
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "mine.bin");
    EXPECT_EQ(rows->topLevelItem(0)->text(3), "已完成");
    EXPECT_EQ(DownloadManager::lastFolder(), m_dir.filePath("saved"));
}

TEST_F(DownloadsTest, CancelledDownloadLeavesNoFile)
{
    const QString target = m_dir.filePath("saved/slow.bin");
    m_targets = {target};
    open("/slow.bin");
    ASSERT_TRUE(
        Wait::until([&] { return list().count() == 1 && list().at(0).received > 0; }, 20000));
    // While bytes are still arriving, nothing may exist yet under the chosen name.
    EXPECT_FALSE(QFileInfo::exists(target));
    // The list opened with the download selected, its size shown whole; 取消 ends it.
    QTreeWidget* rows = m_downloads.window()->list();
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_TRUE(rows->topLevelItem(0)->isSelected());
    EXPECT_TRUE(rows->topLevelItem(0)->text(1).contains(" / "));
    // Polled rather than checked once, because the column width may catch up after the row is
    // added.
    EXPECT_TRUE(Wait::until([&] {
        return rows->columnWidth(1) >=
               rows->fontMetrics().horizontalAdvance(rows->topLevelItem(0)->text(1));
    }));
    auto* cancel = m_downloads.window()->findChild<QPushButton*>("downloadCancel");
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    ASSERT_TRUE(Wait::until([&] { return list().at(0).state == Download::Cancelled; }, 20000));
    // savedFiles includes hidden files, so a leftover partial file also fails this check.
    EXPECT_TRUE(savedFiles().isEmpty()) << savedFiles().join(' ').toStdString();
    // Removing finished rows takes the cancelled one out of both the list and the window.
    m_downloads.list()->clearFinished();
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(m_downloads.window()->list()->topLevelItemCount(), 0);
}

TEST_F(DownloadsTest, FolderThatCannotTakeTheFileSaysWhy)
{
    struct Case
    {
        const char* path;
        QString target;
        const char* says;
    };
    // /proc takes no new file, not even from root.
    const Case cases[] = {{"/file.bin", "/proc/vantorin-test.bin", "无法写入文件夹"},
                          {"/huge.bin", m_dir.filePath("saved/huge.bin"), "磁盘空间不足"}};
    for (const Case& c : cases) {
        m_messages.clear();
        m_targets = {c.target}; // then the dialog, offered again, is cancelled
        open(c.path);
        // Both conditions are needed: huge.bin may first be listed as running and only fail once
        // its size is known.
        ASSERT_TRUE(Wait::until([&] { return !m_messages.isEmpty() && !anyRunning(); }, 20000))
            << c.path;
        EXPECT_TRUE(m_messages.first().contains(QString::fromUtf8(c.says)))
            << m_messages.first().toStdString();
        // Refused at once, or listed as failed with the same reason once the size is known.
        for (int row = 0; row < list().count(); ++row) {
            EXPECT_EQ(list().at(row).state, Download::Failed);
            EXPECT_EQ(list().at(row).error, m_messages.first());
        }
        EXPECT_FALSE(QFileInfo::exists(c.target));
    }
    EXPECT_TRUE(savedFiles().isEmpty()) << savedFiles().join(' ').toStdString();
}

// A folder refused at once is followed by the file dialog again, and the second choice saves.
TEST_F(DownloadsTest, RefusedFolderOffersTheDialogAgain)
{
    const QString target = m_dir.filePath("saved/file.bin");
    // The first target is refused, and the second is used when the dialog opens again.
    m_targets = {QStringLiteral("/proc/vantorin-test.bin"), target};
    open("/file.bin");
    ASSERT_TRUE(Wait::until([&] { return list().count() == 1 && !anyRunning(); }, 20000));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("无法写入文件夹 /proc")) << m_messages[0].toStdString();
    EXPECT_EQ(m_suggested.size(), 2);
    // The second dialog is offered the refused path as its suggestion.
    EXPECT_EQ(m_suggested.value(1), QStringLiteral("/proc/vantorin-test.bin"));
    EXPECT_EQ(list().at(0).state, Download::Completed) << list().at(0).error.toStdString();
    EXPECT_EQ(savedFiles(), QStringList{"file.bin"});
}

// With the window's own message box, the reason is shown and read before the dialog opens
// again: the dialog does not cover it.
TEST_F(DownloadsTest, RefusedFolderIsExplainedBeforeTheDialogOpensAgain)
{
    // An empty function makes the manager fall back to its own message box, which is what this
    // test inspects.
    m_downloads.setMessageFunction({});
    QStringList shown;
    bool noticeOpenWhenAskedAgain = false;
    m_downloads.setChooser([&](const QString&) {
        // The check runs only on the second call, when m_suggested already holds the first call's
        // entry, and looks for a visible top-level widget named "notice".
        if (m_suggested.size() == 1)
            for (QWidget* w : QApplication::topLevelWidgets())
                noticeOpenWhenAskedAgain |= w->objectName() == "notice" && w->isVisible();
        m_suggested << QString();
        return m_suggested.size() == 1 ? QStringLiteral("/proc/vantorin-test.bin") : QString();
    });
    // Polls every 50 ms for a modal box named "notice", records its text and accepts it. Accepting
    // closes the box, so the flow can go on to the second dialog.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->objectName() == "notice") {
            shown << box->text();
            box->accept();
        }
    });
    reader.start(50);
    open("/file.bin");
    // The second chooser call returns an empty string, which cancels, so two calls end the flow.
    ASSERT_TRUE(Wait::until([&] { return m_suggested.size() == 2; }, 20000));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("无法写入文件夹 /proc")) << shown[0].toStdString();
    EXPECT_FALSE(noticeOpenWhenAskedAgain);
}

TEST_F(DownloadsTest, GbkNameFromTheServerIsReadAsChinese)
{
    m_targets = {m_dir.filePath("saved/x.txt")};
    open("/gbk");
    ASSERT_TRUE(Wait::until([&] { return !m_suggested.isEmpty(); }, 20000));
    // The suggested path must end with the Chinese name, not with the raw bytes read as some other
    // encoding.
    EXPECT_TRUE(m_suggested[0].endsWith(QStringLiteral("/中文报表.txt")))
        << m_suggested[0].toStdString();
}

// Quitting with a download running asks first: going on keeps it, cancelling removes its file.
TEST_F(DownloadsTest, QuittingWhileDownloadingAsksFirst)
{
    QList<int> asked;
    bool cancelAndQuit = false;
    m_downloads.setQuitQuestion([&](int running) {
        asked << running;
        return cancelAndQuit;
    });
    // With no row in progress the question is never asked and quitting is allowed.
    EXPECT_TRUE(m_downloads.confirmQuit());
    EXPECT_TRUE(asked.isEmpty()) << "nothing running, nothing asked";

    m_targets = {m_dir.filePath("saved/slow.bin")};
    open("/slow.bin");
    ASSERT_TRUE(
        Wait::until([&] { return list().count() == 1 && list().at(0).received > 0; }, 20000));
    // When the question returns false, quitting is refused and the download keeps running.
    EXPECT_FALSE(m_downloads.confirmQuit());
    EXPECT_EQ(list().at(0).state, Download::InProgress);
    cancelAndQuit = true;
    EXPECT_TRUE(m_downloads.confirmQuit());
    // Each of the two questions was passed 1 as the number of running downloads.
    EXPECT_EQ(asked, (QList<int>{1, 1}));
    EXPECT_EQ(list().at(0).state, Download::Cancelled);
    EXPECT_TRUE(savedFiles().isEmpty()) << savedFiles().join(' ').toStdString();
}

} // namespace
