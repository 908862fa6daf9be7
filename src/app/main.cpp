#include "app/tform1.h"
#include "app/tlogo.h"
#include "upgrade/ui/tautoup2.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    // Only "/afterupgrade" means anything, and only to the upgrade; nothing else is read.
    Tautoup2::afterUpgradeStart(app.arguments());

    Tlogo* splash = Tlogo::showAndWait();
    app.setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    auto* window = new Tform1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    delete splash;
    window->show();
    return app.exec();
}
