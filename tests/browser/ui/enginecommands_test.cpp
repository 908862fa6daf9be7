// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/browsercommands.h"
#include "browser/ui/enginewebview.h"
#include "browser/ui/pagepropertiesdialog.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs during static initialization, before any test builds an engine object. The flags are set
// only when the variable is empty, so flags given by the environment are kept.
const bool engineEnvironment = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox "
                                              "--disable-background-networking "
                                              "--disable-component-update");
    return true;
}();

// Title and body are inserted unescaped into a UTF-8 page. The same text is served by /page, and
// its length is the expected size in the properties test.
QByteArray page(const QByteArray& title, const QByteArray& body = {})
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

// One real view showing pages from a folder and from a loopback server that counts visits.
class EngineCommandsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_server.server().Get("/page", [this](const httplib::Request&, httplib::Response& res) {
            // Atomic because this handler runs on a server thread while the test reads the count.
            ++m_hits;
            res.set_content(page("served").toStdString(), "text/html");
        });
        m_server.start();
        m_view.widget()->resize(640, 480);
        m_view.widget()->show();
    }
    // Navigates and waits for the document to complete.
    bool load(const QString& address)
    {
        // Counts documentComplete signals for this load only.
        int done = 0;
        QObject context;
        // The local context object is the receiver, so the connection is dropped when load returns
        // and the lambda can no longer touch the destroyed done.
        QObject::connect(&m_view, &WebView::documentComplete, &context, [&] { ++done; });
        m_view.navigate(address);
        // Returns false if no document completes within the wait.
        return Wait::until([&] { return done > 0; }, 20000);
    }
    QString served() const { return QString::fromStdString(m_server.url("/page")); }

    TestServer m_server;
    std::atomic<int> m_hits = 0;
    TestDir m_dir;
    EngineWebView m_view;
};

TEST_F(EngineCommandsTest, OfflineSendsNoRequestUntilSwitchedBack)
{
    ASSERT_TRUE(load(served()));
    // The first online load makes exactly one request.
    EXPECT_EQ(m_hits, 1);

    m_view.setOffline(true);
    EXPECT_TRUE(m_view.offline());
    // The query string makes this a new address. The load still completes, but the server count
    // stays at 1.
    ASSERT_TRUE(load(served() + "?again"));
    EXPECT_EQ(m_hits, 1);
    // Pages on this machine still show.
    ASSERT_TRUE(load(m_dir.createFile("local.htm", page("local"))));
    EXPECT_EQ(m_view.documentTitle(), "local");

    m_view.setOffline(false);
    ASSERT_TRUE(load(served() + "?online"));
    // Going back online lets the next request through.
    EXPECT_EQ(m_hits, 2);
    EXPECT_EQ(m_view.documentTitle(), "served");
}

TEST_F(EngineCommandsTest, RefreshAfterOfflineWorkAsksForThePageAgain)
{
    m_view.setOffline(true);
    m_view.navigate(served());
    // Shared so that a toPlainText answer arriving after the wait has returned still writes into
    // live memory. Each poll asks for the text again.
    auto text = std::make_shared<QString>();
    ASSERT_TRUE(Wait::until(
        [&] {
            m_view.page()->toPlainText([text](const QString& t) { *text = t; });
            return text->contains(QStringLiteral("当前处于脱机状态"));
        },
        20000));
    // The offline notice was shown without any request reaching the server.
    EXPECT_EQ(m_hits, 0);

    m_view.setOffline(false);
    // Refreshing the offline notice must request the original address, not reload the notice.
    m_view.refresh();
    ASSERT_TRUE(Wait::until([&] { return m_view.documentTitle() == "served"; }, 20000));
    EXPECT_EQ(m_hits, 1);
    // A page that is no notice reloads as ever.
    m_view.refresh();
    EXPECT_TRUE(Wait::until([&] { return m_hits == 2; }, 20000));
}

TEST_F(EngineCommandsTest, FindCountsTheMatches)
{
    // "apple" occurs three times in the body.
    ASSERT_TRUE(load(m_dir.createFile("find.htm", page("find", "apple pear apple plum apple"))));
    QList<QPair<int, int>> found;
    QObject::connect(&m_view, &WebView::findTextFinished, [&](int active, int count) {
        found.append({active, count});
    });
    m_view.findText("apple", false);
    ASSERT_TRUE(Wait::until([&] { return found.size() > 0; }, 10000));
    // Searching forward selects the first of three matches.
    EXPECT_EQ(found.last(), qMakePair(1, 3));
    m_view.findText("apple", true);
    ASSERT_TRUE(Wait::until([&] { return found.size() > 1; }, 10000));
    // With the second argument true, the active match goes from 1 to 3, wrapping to the last
    // match.
    EXPECT_EQ(found.last(), qMakePair(3, 3));
    m_view.findText("banana", false);
    ASSERT_TRUE(Wait::until([&] { return found.size() > 2; }, 10000));
    // An absent word reports a count of 0.
    EXPECT_EQ(found.last().second, 0);
}

TEST_F(EngineCommandsTest, SavesAndPrintsTheWholePage)
{
    ASSERT_TRUE(load(m_dir.createFile("save.htm", page("saved page", "<p>body text</p>"))));

    QList<QPair<bool, QString>> saved;
    QObject::connect(&m_view, &WebView::pageSaved, [&](bool ok, const QString& file) {
        saved.append({ok, file});
    });
    const QString archive = m_dir.filePath("out.mht");
    // SaveSingleFile writes one archive. Its result comes later through pageSaved with the file
    // path.
    ASSERT_TRUE(m_view.savePage(archive, WebView::SaveSingleFile));
    ASSERT_TRUE(Wait::until([&] { return saved.size() > 0; }, 20000));
    EXPECT_EQ(saved.first(), qMakePair(true, archive));
    EXPECT_TRUE(m_dir.readFile("out.mht").contains("body text"));

    // The print dialog's page size, orientation and margins reach the file.
    QList<bool> printed;
    QObject::connect(&m_view, &WebView::printFinished, [&](bool ok) { printed.append(ok); });
    const QPageLayout landscapeA5(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                  QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    // A5 is 148 by 210 mm. 210 / 25.4 * 72 = 595.3 points wide and 148 / 25.4 * 72 = 419.5 points
    // high, with a tolerance of 1 point.
    ASSERT_TRUE(m_view.printToPdf(m_dir.filePath("out.pdf"), landscapeA5));
    ASSERT_TRUE(Wait::until([&] { return printed.size() > 0; }, 20000));
    EXPECT_TRUE(printed.first());
    const QByteArray pdf = m_dir.readFile("out.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
            .match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    // A5 is 595 x 420 points; landscape puts the long side across.
    EXPECT_NEAR(box.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(box.captured(2).toDouble(), 419.5, 1.0);
}

TEST(BrowserCommands, DocumentNameFollowsThePageTitle)
{
    EXPECT_EQ(BrowserCommands::documentName("新闻 首页"), "新闻 首页");
    // Slashes and backslashes become underscores, a tab becomes a space, and the outer spaces are
    // trimmed.
    EXPECT_EQ(BrowserCommands::documentName("  a/b\\c\tline  "), "a_b_c line");
    EXPECT_EQ(BrowserCommands::documentName(""), "网页");
    // Empty and ".." names both fall back to the default name.
    EXPECT_EQ(BrowserCommands::documentName(".."), "网页");
    // 300 CJK characters take 900 bytes in UTF-8, so the name must be cut to at most 200 bytes.
    EXPECT_LE(BrowserCommands::documentName(QString(300, QChar(0x4E2D))).toUtf8().size(), 200);
}

TEST_F(EngineCommandsTest, PropertiesShowTitleAddressTypeAndSize)
{
    ASSERT_TRUE(load(served()));
    PagePropertiesDialog dialog(&m_view);
    EXPECT_EQ(dialog.titleText(), "served");
    EXPECT_EQ(dialog.addressText(), served());
    // sizeText shows a placeholder until the size has been read, so the wait polls until it
    // changes.
    ASSERT_TRUE(Wait::until([&] { return dialog.sizeText() != "正在读取..."; }, 10000));
    EXPECT_EQ(dialog.typeText(), "HTML 文档 (text/html)");
    EXPECT_EQ(dialog.sizeText(), PagePropertiesDialog::formatSize(qint64(page("served").size())));
}

TEST(PagePropertiesDialog, Formats)
{
    EXPECT_EQ(PagePropertiesDialog::formatSize(-1), "未知");
    // Byte counts are shown with thousands separators.
    EXPECT_EQ(PagePropertiesDialog::formatSize(12345), "12,345 字节");
    EXPECT_EQ(PagePropertiesDialog::formatType(""), "未知");
    EXPECT_EQ(PagePropertiesDialog::formatType("image/png"), "PNG 图像 (image/png)");
    // An unknown type is shown as the bare type string.
    EXPECT_EQ(PagePropertiesDialog::formatType("application/x-thing"), "application/x-thing");
}

TEST(EngineWebView, OnlyNonLocalAddressesNeedTheNetwork)
{
    // Loopback counts as network, which is why the offline tests can block the local test server.
    EXPECT_TRUE(EngineWebView::needsNetwork(QUrl("http://127.0.0.1/")));
    EXPECT_TRUE(EngineWebView::needsNetwork(QUrl("https://a.cn/")));
    EXPECT_TRUE(EngineWebView::needsNetwork(QUrl("ftp://a.cn/")));
    EXPECT_FALSE(EngineWebView::needsNetwork(QUrl("file:///tmp/a.htm")));
    EXPECT_FALSE(EngineWebView::needsNetwork(QUrl("data:text/html,x")));
    EXPECT_FALSE(EngineWebView::needsNetwork(QUrl("about:blank")));
}

} // namespace
