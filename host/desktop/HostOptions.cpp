/*
 * Reads the desktop host's command line into HostOptions and builds its help text. Arguments are
 * scanned left to right: options with their values, at most one drawing, and "--" to end option
 * parsing.
 */
#include "HostOptions.h"

namespace host {

QString hostUsage()
{
    return QStringLiteral(
        "Uso: brivanto-desktop [--plugin ARQUIVO] [--snapshot IMAGEM] [DESENHO]\n"
        "\n"
        "Abre o desenho e instala o módulo do arquivo de plugin.\n"
        "\n"
        "  DESENHO             um desenho JSON ou uma grade ESRI ASCII (.asc)\n"
        "  --plugin ARQUIVO    o plugin do módulo (sem esta opção, o desta compilação)\n"
        "  --snapshot IMAGEM   grava uma imagem da janela (PNG, ou o formato do sufixo) e sai;\n"
        "                      sem tela, dispensa uma\n"
        "  -h, --help          mostra esta ajuda\n"
        "\n"
        "Caminhos relativos partem da pasta atual. Os erros saem na saída de erros, com código\n"
        "de saída diferente de zero.\n");
}

bool parseHostOptions(const QStringList& arguments, HostOptions* options, QString* error)
{
    // Filled locally and copied to `*options` only at the end, so a rejected command line leaves
    // the caller's options unchanged.
    HostOptions read;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" counts as a drawing name, and after "--" every argument does, even "-h".
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            // A second drawing fails, naming both it and the first one.
            if (!read.drawing.isEmpty()) {
                *error = QStringLiteral("mais de um desenho: %1 e %2").arg(read.drawing, argument);
                return false;
            }
            read.drawing = argument;
            continue;
        }
        if (argument == u"-h" || argument == u"--help") {
            read.help = true;
            continue;
        }
        // Splits at the first '=', so "--snapshot=a=b.png" gives the name "--snapshot" and the
        // value "a=b.png".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        QString* value = name == u"--plugin" ? &read.plugin
            : name == u"--snapshot"          ? &read.snapshot
                                             : nullptr;
        if (!value) {
            *error = QStringLiteral("opção desconhecida: %1").arg(argument);
            return false;
        }
        // A value taken from the next argument is used as is, so "--plugin --help" sets the plugin
        // to "--help".
        if (equals >= 0) {
            *value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            *value = arguments[++i];
        } else {
            *error = QStringLiteral("falta o arquivo depois de %1").arg(name);
            return false;
        }
        // Catches "--plugin=" and an empty next argument alike.
        if (value->isEmpty()) {
            *error = QStringLiteral("%1 pede um arquivo").arg(name);
            return false;
        }
    }
    *options = read;
    return true;
}

} // namespace host
