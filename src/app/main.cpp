#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vantorin"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
