#include "app/tform1.h"
#include "app/tlogo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));

    auto* splash = new Tlogo;
    splash->show();
    splash->repaint();
    while (splash->timerEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);

    app.setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    auto* window = new Tform1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    delete splash;
    window->show();
    return app.exec();
}
