#include "app/icons.h"
#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "app/translations.h"
#include "search/pagecharset.h"
#include "search/rulenotices.h"
#include "upgrade/ui/upgradedialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    Translations::install(&app);
    // Lets the desktop match our windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorin"));
    QApplication::setWindowIcon(Icons::programIcon());
    // Only "/afterupgrade" means anything, and only to the upgrade; nothing else is read.
    UpgradeDialog::afterUpgradeStart(app.arguments());

    SplashScreen* splash = SplashScreen::showAndWait();
    app.setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(PageCharset::notices(), &PageCharset::unknownCharset, window,
                     [window](const QByteArray& section, const QByteArray& value) {
                         window->setStatusText(
                             StatusPanel::Message,
                             QStringLiteral("fastsearch.dat 中 [%1] 的 charset=%2 无法识别，"
                                            "已按网页声明的编码读取")
                                 .arg(QString::fromUtf8(section), QString::fromUtf8(value)));
                     });
    QObject::connect(RuleNotices::instance(), &RuleNotices::faultyDefinition, window,
                     [window](const QByteArray& section, const QString& fault) {
                         window->setStatusText(
                             StatusPanel::Message,
                             QStringLiteral("fastsearch.dat 中 [%1] 的定义有误，此引擎未搜索：%2")
                                 .arg(QString::fromUtf8(section), fault));
                     });
    delete splash;
    window->showAtStart();
    // What the desktop shows for the program (task bar, window lists). Set once the main window
    // is on the screen: the desktop's title of a window is its own followed by this name unless
    // it already ends so, and the main window's own title begins with it already.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantorin专业版"));
    return app.exec();
}
