// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/mainwindow.h"
#include "app/splashscreen.h"
#include "app/translations.h"
#include "browser/ui/enginestart.h"
#include "platform/version.h"
#include "settings/ui/desktopsecrets.h"
#include "shell/icons.h"
#include "upgrade/ui/upgradedialog.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char Usage[] =
    "用法: vantorin [选项] [网址或文件...]\n"
    "Vantorin 元搜索工具与网页浏览器。\n"
    "\n"
    "给出的网址或本地文件在浏览器的新标签页中打开。\n"
    "\n"
    "选项:\n"
    "  -h, --help     显示此帮助并退出\n"
    "      --version  显示版本并退出\n"
    "\n"
    "设置保存在 ~/.config/vantorin/ 中，收藏夹在 ~/.local/share/vantorin/Favorites/ 中。\n";

// Options answered before any window (and so without a desktop). Returns the exit status, or
// -1 to go on starting.
int answerOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!std::strcmp(arg, "--version")) {
            std::printf("vantorin %s\n", qPrintable(programVersion()));
            return 0;
        }
    }
    return -1;
}

// The addresses given on the command line; a local file given by a relative path is made
// absolute. Options the application object did not take are refused.
bool addressesOf(const QStringList& arguments, QStringList* addresses)
{
    for (const QString& arg : arguments.mid(1)) {
        // What the upgrade passes when it starts the program again.
        if (arg == QLatin1String("/afterupgrade"))
            continue;
        if (arg.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "vantorin: 未知选项 %s\n%s", qPrintable(arg), Usage);
            return false;
        }
        const QFileInfo file(arg);
        addresses->append(file.exists() ? file.absoluteFilePath() : arg);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = answerOptions(argc, argv); status >= 0)
        return status;
    EngineStart::prepareForUser(geteuid() == 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    QCoreApplication::setApplicationVersion(programVersion());
    QStringList addresses;
    if (!addressesOf(app.arguments(), &addresses))
        return 2;
    Translations::install(&app);
    // The proxy password goes to the desktop's secret service where one runs.
    DesktopSecrets secrets;
    SecretStore::install(&secrets);
    // Lets the desktop match our windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorin"));
    QApplication::setWindowIcon(Icons::programIcon());
    // Only "/afterupgrade" means anything to the upgrade; addresses open in tabs.
    const bool upgraded = UpgradeDialog::afterUpgradeStart(app.arguments());

    SplashScreen* splash = SplashScreen::showAndWait();
    app.setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    delete splash;
    window->showAtStart();
    if (!addresses.isEmpty()) {
        window->showBrowser();
        for (const QString& address : std::as_const(addresses))
            window->openInNewTab(address);
    }
    if (upgraded)
        UpgradeDialog::announceCompleted(window);
    // What the desktop shows for the program (task bar, window lists). Set once the main window
    // is on the screen: the desktop's title of a window is its own followed by this name unless
    // it already ends so, and the main window's own title begins with it already.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantorin专业版"));
    const int status = app.exec();
    SecretStore::install(nullptr);
    return status;
}
