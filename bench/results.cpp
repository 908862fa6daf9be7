// The fast search result list under load: 100 000 rows arriving from a search worker (a real
// worker fetching one page of 100 000 records from a loopback server, rows queued to the list
// as in a search), and a 100 000-row record file opened and saved. Prints times and the
// resident memory.
//
// With --show [FILE] [--detail] [--news] it instead opens the main window with a filled result list
// (the record file, or made-up rows) and keeps it up, for a look at the list.
#include "app/mainwindow.h"
#include "platform/appdir.h"
#include "search/searchworkers.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/newspage.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/resultspage.h"
#include "guibench.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <httplib.h>
#include <thread>

namespace {

constexpr int Rows = 100000;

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

QByteArray engineCell(const char* home, const char* label)
{
    return QByteArray("<IMG src=\"idx:1\"><a href=\"") + home + "\"><FONT color=\"clgreen\">" +
           label + "</FONT></a>";
}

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

int show(QApplication& app, const QString& file, bool detail, bool news)
{
    auto* window = new MainWindow;
    window->setAskOnExit(false);
    window->resize(1000, 640);
    QTemporaryDir dir;
    QString path = file;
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
    window->rightPages()->setCurrentIndex(0);
    if (news) {
        ResultListModel* list = window->newsPage()->model();
        for (int i = 0; i < 40; ++i)
            list->enqueue({"http://news.example.cn/" + QByteArray::number(i) + ".shtml",
                           {"新闻标题 " + QByteArray::number(i), " 简要内容 ", "Sina[新浪新闻]"}});
        list->flush();
        window->newsPage()->view()->selectRow(2);
        window->rightPages()->setCurrentIndex(2);
    }
    window->show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    prepareGuiBench();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--show")) {
        const QString file =
            args.value(2).startsWith(QLatin1String("--")) ? QString() : args.value(2);
        return show(app, file, args.contains(QStringLiteral("--detail")),
                    args.contains(QStringLiteral("--news")));
    }

    QTemporaryDir dir;
    AppDir::setExeDir(dir.path() + QLatin1Char('/'));

    httplib::Server server;
    const std::string page = resultPage(Rows);
    server.Get("/Yahoo", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
    QFile definitions(dir.filePath(QStringLiteral("fastsearch.dat")));
    if (definitions.open(QIODevice::WriteOnly))
        definitions.write("[Yahoo]\nsurl=" + base +
                          "/Yahoo?q=\nsurl2=\nstring1=<li>\n"
                          "string2=</h3>\nstring3=\"\nstring4=</p>\nstring5=http\n");
    definitions.close();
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
    QCoreApplication::processEvents();
    const double rssStart = residentMb();

    int batches = 0;
    qint64 uiMs = 0;
    QElapsedTimer ui;
    QObject::connect(model, &ResultListModel::rowsAboutToBeInserted, [&] { ui.start(); });
    QObject::connect(model, &ResultListModel::rowsAppended, [&] {
        ++batches;
        uiMs += ui.elapsed();
    });
    QElapsedTimer clock;
    clock.start();
    results->startWorker("csearcher", "kw");
    while (results->activeWorkers() > 0 || model->queued() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 workerMs = clock.elapsed();
    const double rssWorker = residentMb();
    results->view()->scrollToBottom();
    QCoreApplication::processEvents();

    std::printf("results: worker rows in the list           %8d rows\n", model->rowCount());
    std::printf("results: worker start to last row shown    %8lld ms (fetch + scan + list)\n",
                workerMs);
    std::printf("results: list insertions                   %8d batches, %lld ms in them\n",
                batches, uiMs);
    std::printf("results: resident memory before / after    %8.1f / %.1f MB\n", rssStart,
                rssWorker);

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

    server.stop();
    serving.join();
    delete window;
    return 0;
}
