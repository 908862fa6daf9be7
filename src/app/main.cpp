#include "app/icons.h"
#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "upgrade/ui/upgradedialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    // What the desktop shows for the program (task bar, window lists).
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantorin专业版"));
    // Lets the desktop match our windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorin"));
    QApplication::setWindowIcon(Icons::programIcon());
    // Only "/afterupgrade" means anything, and only to the upgrade; nothing else is read.
    UpgradeDialog::afterUpgradeStart(app.arguments());

    SplashScreen* splash = SplashScreen::showAndWait();
    app.setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    delete splash;
    window->showAtStart();
    return app.exec();
}
