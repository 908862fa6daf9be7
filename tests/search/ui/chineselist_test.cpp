// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The result and news lists show the Chinese of GBK pages and of record files the older
// Windows program wrote, whatever the locale.
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/recordfile.h"
#include "search/searchworkers.h"
#include "search/ui/resultlistmodel.h"

#include <gtest/gtest.h>

using namespace SearchTesting;

namespace {

// "新浪新闻" and "百度百科" in GBK.
const QByteArray sinaNewsGbk = "\xd0\xc2\xc0\xcb\xd0\xc2\xce\xc5";
const QByteArray baikeGbk = "\xb0\xd9\xb6\xc8\xb0\xd9\xbf\xc6";

TEST(ChineseList, RowsOfAnUndeclaredGbkPageShowAsChinese)
{
    // The workers and the model need a running application. The exe folder is set to the temporary
    // one so the workers read the fastsearch.dat written below.
    Wait::ensureApp();
    TestDir dir;
    AppDir::setExeDir(dir.dirWithSlash());
    TestServer server;
    // The page is served as text/html with no charset, so the GBK bytes have to be recognised
    // without a declaration.
    server.server().Get("/Fastyeahnews", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(listPage({{"http://news.example/1", sinaNewsGbk, baikeGbk}}).toStdString(),
                        "text/html");
    });
    server.start();
    const QByteArray base = QByteArray::fromStdString(server.url(""));
    dir.createFile(QStringLiteral("fastsearch.dat"), loopbackSection("Fastyeahnews", base));

    ResultListModel model({"URL", "Title", "Contents", "Source"});
    HttpClients clients;
    SearchWorkers workers(clients);
    bool ended = false;
    // Rows go to the model's queue. The wait needs both the end callback and an empty queue, since
    // a row counts in rowCount only once the queue has been emptied.
    workers.start(
        *Roster::byName("csearcherNew"), {}, &model,
        [&](const ResultRow& row, ResultList) { model.enqueue(row); },
        [&](const SearchOutcome&) { ended = true; });
    ASSERT_TRUE(Wait::until([&] { return ended && model.queued() == 0; }));
    AppDir::setExeDir({});

    ASSERT_GE(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0).data().toString(), "http://news.example/1");
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("新浪新闻"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("百度百科"));
    // The fourth column holds the section's source text, which must also show as Chinese.
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("163.com[网易新闻]"));
}

TEST(ChineseList, GbkRecordFileShowsAsChinese)
{
    TestDir dir;
    // One record line: address, title and description separated by commas and ended by CRLF, with
    // the two GBK values as raw bytes.
    const QString file = dir.createFile(QStringLiteral("old.KVX"),
                                        "http://a/," + sinaNewsGbk + "," + baikeGbk + "\r\n");
    ResultListModel model({"URL", "Title", "Contents"});
    // readTarget supplies the list that RecordFile::open fills; appendRecords then adds those rows
    // to the model.
    RecordList read = model.readTarget();
    ASSERT_TRUE(RecordFile::open(read, file));
    model.appendRecords(read);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("新浪新闻"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("百度百科"));
}

} // namespace
