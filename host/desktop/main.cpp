// The desktop host: opens a drawing, loads the module's plugin file and installs it.
//   brivanto-desktop [--plugin FILE] [--snapshot IMAGE] [DRAWING]
// Exit codes: 0 done, 1 a file could not be opened, loaded or saved, 2 a wrong command line.

#include "DesktopHost.h"
#include "HostOptions.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "brivanto-desktop: %s\n", qUtf8Printable(text));
}

bool hasScreen()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit (ulimit -f) would end the process with SIGXFSZ and lose
    // the drawing; ignored, the write fails with EFBIG and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    host::HostOptions options;
    QString error;
    if (!host::parseHostOptions(arguments, &options, &error)) {
        printError(error + QStringLiteral(" (veja --help)"));
        return 2;
    }
    if (options.help) {
        std::fputs(qUtf8Printable(host::hostUsage()), stdout);
        return 0;
    }
    const bool snapshot = !options.snapshot.isEmpty();
    if (!hasScreen()) {
        // Without a screen Qt would abort; a snapshot needs none.
        if (!snapshot) {
            printError(QStringLiteral("sem tela (DISPLAY e WAYLAND_DISPLAY vazios): use "
                                      "--snapshot IMAGEM para só gravar uma imagem da janela"));
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // Qt gets the program's name only (HostOptions.h says why).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("brivanto-desktop"));
    if (!host::installQtTranslations(&app))
        printError(QStringLiteral("traduções do Qt não encontradas: os diálogos do Qt ficam em "
                                  "inglês"));
    const QString platform = QApplication::platformName();
    const bool interactive = !snapshot && platform != u"offscreen" && platform != u"minimal";

    host::DesktopHost window(interactive);
    if (!options.drawing.isEmpty() && !window.openFile(options.drawing, &error)) {
        window.reportError(QStringLiteral("Abrir desenho"), error);
        return 1;
    }
    const QString plugin
        = options.plugin.isEmpty() ? QStringLiteral(TOPO_PLUGIN_FILE) : options.plugin;
    if (!window.loadModule(plugin, &error)) {
        window.reportError(QStringLiteral("Carregar o módulo"), error);
        return 1;
    }
    window.show();
    if (snapshot) {
        // Once the window has been laid out and painted at its size.
        QTimer::singleShot(300, &window, [&window, &options] {
            QString failure;
            const bool saved = window.saveSnapshot(options.snapshot, &failure);
            if (!saved)
                window.reportError(QStringLiteral("Gravar a imagem"), failure);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
