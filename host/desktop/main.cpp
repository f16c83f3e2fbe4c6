// The desktop host: opens a drawing, loads the module's plugin file and installs it.
//   brivanto-desktop [--plugin FILE] [--snapshot PNG] [DRAWING]

#include "DesktopHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brivanto-desktop"));
    QCommandLineParser args;
    args.addHelpOption();
    QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("The module's plugin file."),
        QStringLiteral("file"), QStringLiteral(TOPO_PLUGIN_FILE));
    args.addOption(plugin);
    QCommandLineOption snapshot(QStringLiteral("snapshot"),
        QStringLiteral("Save a picture of the window to the file and quit."),
        QStringLiteral("png"));
    args.addOption(snapshot);
    args.addPositionalArgument(
        QStringLiteral("drawing"), QStringLiteral("A JSON drawing or an ESRI ASCII grid."));
    args.process(app);

    host::DesktopHost window;
    QString error;
    if (!args.positionalArguments().isEmpty()
        && !window.openFile(args.positionalArguments().constFirst(), &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Abrir desenho"), error);
        return 1;
    }
    if (!window.loadModule(args.value(plugin), &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Carregar o módulo"), error);
        return 1;
    }
    window.show();
    if (args.isSet(snapshot)) {
        const QString png = args.value(snapshot);
        QTimer::singleShot(300, &window, [&window, png] {
            window.grab().save(png);
            QApplication::quit();
        });
    }
    return app.exec();
}
