#include "common/searchtesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace SearchTesting {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

QByteArray loopbackSection(const QByteArray& section, const QByteArray& base)
{
    return "[" + section + "]\n" + "surl=" + base + "/" + section + "?q=\n" + "surl2=&n=1\n" +
           "string1=<li>\nstring2=</h3>\nstring3=\"\nstring4=</p>\nstring5=http\n";
}

QByteArray listPage(const QList<QList<QByteArray>>& records)
{
    QByteArray page = "<html><body><ul>\n";
    for (const QList<QByteArray>& r : records)
        page += "<li><h3><a href=\"" + r.value(0) + "\">" + r.value(1) + "</a></h3><p>" +
                r.value(2) + " </p></li>\n";
    return page + "</ul></body></html>\n";
}

} // namespace SearchTesting
