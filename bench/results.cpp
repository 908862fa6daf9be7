// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The fast search result list under load: 100 000 rows arriving from a search worker (a real
// worker fetching one page of 100 000 records from a loopback server, rows queued to the list
// as in a search), and a 100 000-row record file opened and saved. Then the time from an
// engine's answer leaving the loopback server to its rows in the list and painted, while a
// slower engine is still awaited, and 10 000 rows of an earlier engine inserted above a
// selected row of a later one. Prints times and the resident memory.
//
// With --show [FILE] [--detail] [--news] it instead opens the main window with a filled result list
// (the record file, or made-up rows) and keeps it up, for a look at the list; with
// --show-merged a search of loopback engines that found addresses alike.
#include "app/mainwindow.h"
#include "guibench.h"
#include "platform/appdir.h"
#include "search/searchsession.h"
#include "search/searchworkers.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/newspage.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/resultspage.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <thread>
#include <vector>

namespace {

// Number of records in the page served to the worker and in the record file that is opened and
// saved. The open and save labels below spell "100 000" out in their text, so they do not change
// with this value.
constexpr int Rows = 100000;

// Reads the VmRSS line of /proc/self/status, which gives kB. For example, "VmRSS:   204800 kB"
// loses its first six characters, is trimmed and split on spaces, and its first field 204800 is
// divided by 1024 to give 200.0 MB. Returns -1 when the file cannot be opened or has no such line.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Each list item fits the rules written to fastsearch.dat below: a record starts at <li> and ends
// at </h3>, the address starts at "http" and ends at the quote, and the description ends at </p>.
// Reserving 120 bytes per row sizes the string close to its final length before the appends.
std::string resultPage(int count)
{
    std::string page = "<html><body><ul>\n";
    page.reserve(size_t(count) * 120);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        page += "<li><h3><a href=\"http://site" + n + ".example/page\">Result title number " + n +
                "</a></h3><p>Description of result " + n + " </p></li>\n";
    }
    return page + "</ul></body></html>\n";
}

// Engine cell of a row: an idx:1 image, then a link to the engine's home address around its label.
// The record files and the rows built in memory use the same markup.
QByteArray engineCell(const char* home, const char* label)
{
    return QByteArray("<IMG src=\"idx:1\"><a href=\"") + home + "\"><FONT color=\"clgreen\">" +
           label + "</FONT></a>";
}

// One record per CRLF line, with five comma-separated fields: address, title, engine cell, marker
// cell and description. None of the values written here contains a comma, so each line splits into
// exactly five fields.
QByteArray recordFile(int count)
{
    const QByteArray marker = "<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>";
    QByteArray file;
    file.reserve(qsizetype(count) * 200);
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "http://site" + n + ".example/page,Result title number " + n + "," +
                engineCell("http://www.yahoo.com/", "Yahoo!") + "," + marker +
                ",Description of result " + n + "\r\n";
    }
    return file;
}

// Made-up rows for a look at the list.
QByteArray sampleFile()
{
    const QByteArray marker = "<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>";
    // Four sample rows that are repeated; the titles and descriptions are Chinese and one title
    // carries an inline img tag.
    const struct
    {
        const char* url;
        const char* title;
        const char* home;
        const char* label;
        const char* description;
    } rows[] = {
        {"http://www.mp3.example.cn/", "MP3 下载中心 - 最新流行歌曲", "http://www.sina.com.cn/",
         "sina.com.cn", "提供最新流行歌曲的试听与下载，每日更新。"},
        {"http://music.example.com/list.htm", "音乐排行榜 <img src=http://x/>",
         "http://www.sohu.com/", "sohu.com", "本周华语音乐排行榜前一百名。"},
        {"http://www.download.example.net/", "软件下载 - 绿色软件", "http://www.163.com/",
         "163.com", "常用软件、驱动程序下载。"},
        {"http://news.example.org/2024/", "新闻中心", "http://www.yahoo.com/", "Yahoo!",
         "国内外新闻，体育，娱乐，财经。"},
    };
    QByteArray text;
    for (int i = 0; i < 60; ++i) {
        const auto& row = rows[i % 4];
        text += QByteArray(row.url) + QByteArray::number(i) + "," + row.title + "," +
                engineCell(row.home, row.label) + "," + marker + "," + row.description + "\r\n";
    }
    return text;
}

// Opens the window with a filled list and keeps it up until it is closed. The temporary dir lives
// until app.exec() returns, so the sample file stays on disk while the window is open. The window
// is never deleted here, so it lasts until the process ends.
int show(QApplication& app, const QString& file, bool detail, bool news)
{
    auto* window = new MainWindow;
    window->setAskOnExit(false);
    window->resize(1000, 640);
    QTemporaryDir dir;
    QString path = file;
    // With no file named on the command line, the made-up rows are written to sample.KVX in the
    // temporary dir and opened from there.
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("sample.KVX"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(sampleFile());
    }
    window->fastSearchPage()->keywordBox()->setEditText(QStringLiteral("mp3 下载"));
    window->resultsPage()->openRecordFile(path);
    window->resultsPage()->view()->selectRow(1);
    if (detail)
        window->resultsPage()->toggleDetails();
    // Right page 0 is shown by default; with --news, page 2 replaces it further down.
    window->rightPages()->setCurrentIndex(0);
    if (news) {
        ResultListModel* list = window->newsPage()->model();
        for (int i = 0; i < 40; ++i)
            list->enqueue({"http://news.example.cn/" + QByteArray::number(i) + ".shtml",
                           {"新闻标题 " + QByteArray::number(i), " 简要内容 ", "Sina[新浪新闻]"}});
        // Flushing puts the 40 queued rows into the list at once, so row 2 exists when it is
        // selected on the next line.
        list->flush();
        window->newsPage()->view()->selectRow(2);
        window->rightPages()->setCurrentIndex(2);
    }
    window->show();
    return app.exec();
}

// A search of three loopback engines that find some addresses alike, for a look at merged
// rows and the status line.
int showMerged(QApplication& app)
{
    // The temporary dir serves as both exe dir and user data dir, so the fastsearch.dat written
    // below is the one the search reads.
    QTemporaryDir dir;
    AppDir::setExeDir(dir.path() + QLatin1Char('/'));
    AppDir::setUserDataDir(dir.path() + QLatin1Char('/'));
    httplib::Server server;
    // Builds a page in the same list markup as resultPage, from address, title and description
    // triples.
    const auto page = [](const std::vector<std::array<const char*, 3>>& records) {
        std::string text = "<html><body><ul>\n";
        for (const auto& r : records)
            text += std::string("<li><h3><a href=\"") + r[0] + "\">" + r[1] + "</a></h3><p>" +
                    r[2] + " </p></li>\n";
        return text + "</ul></body></html>\n";
    };
    const std::string yahoo = page({{"https://www.python.org/", "Welcome to Python.org",
                                     "The official home of the Python Programming Language."},
                                    {"https://docs.python.org/3/tutorial/", "The Python Tutorial",
                                     "Python is an easy to learn, powerful programming language."},
                                    {"https://zh.wikipedia.org/wiki/Python", "Python - 维基百科",
                                     "Python是一种广泛使用的解释型、高级和通用的编程语言。"}});
    const std::string bing = page(
        {{"https://python.org", "Python 官方网站", "Python 编程语言的官方网站，提供下载与文档。"},
         {"https://www.runoob.com/python3/", "Python3 教程 | 菜鸟教程",
          "Python 是一个高层次的结合了解释性、编译性、互动性的脚本语言。"}});
    const std::string so =
        page({{"http://www.python.org/?utm_source=so", "Python", "Python 官网"},
              {"https://www.runoob.com/python3/", "Python3 教程", "菜鸟教程 Python3"},
              {"https://pypi.org/", "PyPI · The Python Package Index",
               "Find, install and publish Python packages."}});
    server.Get("/Yahoo", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(yahoo, "text/html; charset=utf-8");
    });
    server.Get("/Sina", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bing, "text/html; charset=utf-8");
    });
    server.Get("/Sohu", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(so, "text/html; charset=utf-8");
    });
    // This engine answers only after 1.5 s, with status 503 and no body, so the search ends with
    // one engine failing after the others have answered.
    server.Get("/Sohu2", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.status = 503;
    });
    // The server binds a free port on loopback here. listen_after_bind blocks, so it runs on its
    // own thread while the Qt event loop keeps the main one.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
    QByteArray definitions;
    // Each section is paired with a display name. Its surl points at the route of the same name,
    // and page=&p={page} adds the paging parameter.
    for (const auto& [section, name] : std::vector<std::pair<const char*, const char*>>{
             {"Yahoo", "Yahoo!"}, {"Sina", "必应"}, {"Sohu", "360"}, {"Sohu2", "DuckDuckGo"}})
        definitions += QByteArray("[") + section + "]\nname=" + name + "\nsurl=" + base + "/" +
                       section +
                       "?q=\nstring1=<li>\nstring2=</h3>\nstring3=\"\nstring4=</p>\n"
                       "string5=http\npage=&p={page}\n";
    QFile file(dir.filePath(QStringLiteral("fastsearch.dat")));
    if (file.open(QIODevice::WriteOnly))
        file.write(definitions);
    file.close();

    auto* window = new MainWindow;
    window->setAskOnExit(false);
    window->resize(1100, 640);
    window->fastSearchPage()->keywordBox()->setEditText(QStringLiteral("python"));
    window->show();
    window->fastSearchPage()->startSearch();
    // When the search finishes, the first row is selected so the merged rows and the status line
    // can be looked at.
    QObject::connect(window->resultsPage()->session(), &SearchSession::finished, window,
                     [window] { window->resultsPage()->view()->selectRow(0); });
    const int code = app.exec();
    // The server is stopped before the join, because listen_after_bind returns only after stop();
    // the reverse order would wait forever.
    server.stop();
    serving.join();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before the QApplication below is made, since it sets the environment that the
    // platform and web engine read when they start.
    prepareGuiBench();
    // Qt requires this attribute to be set before the QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--show-merged"))
        return showMerged(app);
    if (args.value(1) == QLatin1String("--show")) {
        // A second argument that starts with "--" is a flag, not a file, so the sample rows are
        // used instead. A missing argument also gives an empty name.
        const QString file =
            args.value(2).startsWith(QLatin1String("--")) ? QString() : args.value(2);
        return show(app, file, args.contains(QStringLiteral("--detail")),
                    args.contains(QStringLiteral("--news")));
    }

    QTemporaryDir dir;
    AppDir::setExeDir(dir.path() + QLatin1Char('/'));

    httplib::Server server;
    const std::string page = resultPage(Rows);
    // The page is built once and captured by reference; it stays alive until main returns, after
    // the server has stopped.
    server.Get("/Yahoo", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/html");
    });
    // For the answer-to-screen figure: one engine answers at once, the one before it late.
    using Clock = std::chrono::steady_clock;
    // Written on a server thread and read on the main one, hence atomic. It holds steady_clock
    // ticks, and 0 means no answer yet in this round.
    std::atomic<long long> answeredAt{0};
    const std::string twenty = resultPage(20);
    // The time is stored once the body has been set, just before the server sends it.
    server.Get("/Fast", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(twenty, "text/html");
        answeredAt = Clock::now().time_since_epoch().count();
    });
    server.Get("/Slow", [&](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        res.set_content(resultPage(5), "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
    QFile definitions(dir.filePath(QStringLiteral("fastsearch.dat")));
    // Only one section is defined at first; surl2 is left empty.
    if (definitions.open(QIODevice::WriteOnly))
        definitions.write("[Yahoo]\nsurl=" + base +
                          "/Yahoo?q=\nsurl2=\nstring1=<li>\n"
                          "string2=</h3>\nstring3=\"\nstring4=</p>\nstring5=http\n");
    definitions.close();
    // num=0 switches these sections off, the same flag search.cpp uses to choose engines.
    QFile setup(dir.filePath(QStringLiteral("fastsetup.dat")));
    if (setup.open(QIODevice::WriteOnly))
        setup.write("[Sina]\nnum=0\n[Sohu]\nnum=0\n[Sohu2]\nnum=0\n");
    setup.close();

    auto* window = new MainWindow;
    window->setAskOnExit(false);
    ResultsPage* results = window->resultsPage();
    ResultListModel* model = results->model();
    window->resize(1000, 640);
    window->show();
    // Lets the window map and paint before the first memory reading, so startup work is in the
    // baseline.
    QCoreApplication::processEvents();
    const double rssStart = residentMb();

    int batches = 0;
    qint64 uiMs = 0;
    QElapsedTimer ui;
    // Each insertion starts the timer and each batchInserted adds the time since, so uiMs is the
    // time spent inside list insertions only.
    QObject::connect(model, &ResultListModel::rowsAboutToBeInserted, [&] { ui.start(); });
    QObject::connect(model, &ResultListModel::batchInserted, [&] {
        ++batches;
        uiMs += ui.elapsed();
    });
    QElapsedTimer clock;
    clock.start();
    results->startWorker("csearcher", "kw");
    // The work is done only when no worker runs and no rows wait in the model's queue; each wait
    // lasts at most 50 ms.
    while (results->activeWorkers() > 0 || model->queued() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 workerMs = clock.elapsed();
    const double rssWorker = residentMb();
    // The scroll and the paint after it come after the time is read, so they are not part of the
    // worker figure.
    results->view()->scrollToBottom();
    QCoreApplication::processEvents();

    std::printf("results: worker rows in the list           %8d rows\n", model->rowCount());
    std::printf("results: worker start to last row shown    %8lld ms (fetch + scan + list)\n",
                workerMs);
    std::printf("results: list insertions                   %8d batches, %lld ms in them\n",
                batches, uiMs);
    std::printf("results: resident memory before / after    %8.1f / %.1f MB\n", rssStart,
                rssWorker);

    // The list is emptied first so the reading before the open starts from an empty list.
    model->clear();
    const QString file = dir.filePath(QStringLiteral("big.KVX"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(recordFile(Rows));
    out.close();
    QCoreApplication::processEvents();
    const double rssBeforeOpen = residentMb();
    clock.restart();
    results->openRecordFile(file);
    const qint64 openMs = clock.elapsed();
    // Events are processed after the open time is taken, so deferred work counts in the memory
    // reading but not in the open time.
    QCoreApplication::processEvents();
    const double rssOpen = residentMb();
    clock.restart();
    results->saveRecordFile(dir.filePath(QStringLiteral("copy")));
    const qint64 saveMs = clock.elapsed();

    std::printf("results: record file opened                %8d rows, %.1f MB\n", model->rowCount(),
                QFileInfo(file).size() / 1048576.0);
    std::printf("results: open 100 000-row record file      %8lld ms\n", openMs);
    std::printf("results: save 100 000-row record file      %8lld ms\n", saveMs);
    std::printf("results: resident memory before / after    %8.1f / %.1f MB\n", rssBeforeOpen,
                rssOpen);

    // An engine's answer to its rows on screen, while the engine before it still works.
    const QByteArray section = "\nsurl2=\nstring1=<li>\nstring2=</h3>\nstring3=\"\n"
                               "string4=</p>\nstring5=http\n";
    // The same QFile now holds two sections: the first answers from /Slow after 400 ms, and the
    // second from /Fast at once.
    if (definitions.open(QIODevice::WriteOnly))
        definitions.write("[Yahoo]\nsurl=" + base + "/Slow?q=" + section + "[Sina]\nsurl=" + base +
                          "/Fast?q=" + section);
    definitions.close();
    // Only the two sections defined above stay switched on.
    if (setup.open(QIODevice::WriteOnly))
        setup.write("[Sohu]\nnum=0\n[Sohu2]\nnum=0\n");
    setup.close();
    std::vector<double> toList;
    std::vector<double> toScreen;
    for (int round = 0; round < 7; ++round) {
        answeredAt = 0;
        results->startWorker("csearcher", "kw");
        // The first row to appear comes from /Fast, because /Slow holds its answer for 400 ms.
        while (model->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto inList = Clock::now().time_since_epoch().count();
        // repaint() paints at once, so the time after it includes drawing the new rows.
        results->view()->viewport()->repaint();
        const auto painted = Clock::now().time_since_epoch().count();
        // The tick difference is divided by 1e6, which assumes nanosecond steady_clock ticks. For
        // example, 1 500 000 ticks gives 1.5 ms.
        toList.push_back(double(inList - answeredAt) / 1e6);
        toScreen.push_back(double(painted - answeredAt) / 1e6);
        // Each round waits for the slow engine to finish, so rounds do not overlap.
        while (results->activeWorkers() > 0 || model->queued() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // With seven sorted values, index 3 is the median, and front and back are the fastest and
    // slowest rounds.
    std::sort(toList.begin(), toList.end());
    std::sort(toScreen.begin(), toScreen.end());
    std::printf("results: engine answer to its rows in list %8.2f ms (median of 7; %.2f .. %.2f)\n",
                toList[3], toList.front(), toList.back());
    std::printf("results: engine answer to rows painted     %8.2f ms (median of 7; %.2f .. %.2f)\n",
                toScreen[3], toScreen.front(), toScreen.back());

    // 10 000 rows of the first engine arriving above a selected row of the second.
    constexpr int Inserted = 10000;
    // Builds count rows for one engine, with "host" in each address and in the engine cell label.
    const auto rowsFor = [](const QByteArray& host, int count) {
        EngineRows rows;
        for (int i = 0; i < count; ++i)
            rows.rows.append(
                ResultRow{"http://" + host + QByteArray::number(i) + ".example/",
                          {"Title " + QByteArray::number(i),
                           engineCell("http://e/", host.constData()), ".", "Description"}});
        return rows;
    };
    model->clear();
    EngineRows later = rowsFor("later", 200);
    // Slot 1 rows go in first; the slot 0 rows queued later belong above them.
    later.slot = 1;
    model->enqueue(later);
    model->flush();
    // Row 100 of the 200 is selected, so 10 000 rows are inserted above the selection.
    results->view()->selectRow(100);
    EngineRows earlier = rowsFor("earlier", Inserted);
    earlier.slot = 0;
    int insertBatches = 0;
    qint64 longestTurn = 0;
    QElapsedTimer turn;
    // The connection is kept so counting can be switched off once these inserts are done.
    const QMetaObject::Connection counting =
        QObject::connect(model, &ResultListModel::batchInserted, [&] { ++insertBatches; });
    clock.restart();
    model->enqueue(earlier);
    // Each processEvents call is one event-loop turn. The longest turn shows whether the inserts
    // are spread over batches short enough to keep the window responsive.
    while (model->queued() > 0) {
        turn.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestTurn = std::max(longestTurn, turn.elapsed());
    }
    const qint64 insertMs = clock.elapsed();
    QObject::disconnect(counting);
    // If the selection followed its row, the first selected row is 10 100 and its caption comes
    // from the slot 1 rows.
    const QModelIndexList selected = results->view()->selectionModel()->selectedRows();
    const QByteArray selectedCaption =
        selected.isEmpty() ? QByteArray("(none)") : model->row(selected.first().row()).caption;
    std::printf(
        "results: 10 000 rows inserted above a row  %8lld ms, %d batches, longest event-loop "
        "turn %lld ms\n",
        insertMs, insertBatches, longestTurn);
    std::printf("results: selection afterwards              %s at row %d (was row 100)\n",
                selectedCaption.constData(), selected.isEmpty() ? -1 : selected.first().row());

    // Stopping the server before the join lets listen_after_bind return; the window is then
    // deleted before main returns.
    server.stop();
    serving.join();
    delete window;
    return 0;
}
