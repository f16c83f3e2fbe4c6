#include "OdsWriter.h"

namespace OdsWriter {
namespace {

// XML 1.0 admits no C0 control other than tab, line feed and carriage return, no U+FFFE or
// U+FFFF and no unpaired surrogate: such a character would make the whole part unreadable.
QString semProibidos(const QString& texto)
{
    QString saida = texto;
    const qsizetype n = saida.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = saida.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n
            && QChar::isLowSurrogate(saida.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool proibido = (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || c == 0xFFFE
            || c == 0xFFFF || QChar::isSurrogate(c);
        if (proibido)
            saida[i] = QChar(QChar::ReplacementCharacter);
    }
    return saida;
}

QString xmlEscape(const QString& texto)
{
    QString s = semProibidos(texto);
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return s;
}

QString conteudo(const std::vector<Sheet>& sheets)
{
    QString x;
    x += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<office:document-content "
                        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                        "office:version=\"1.2\">\n"
                        "<office:body><office:spreadsheet>\n");
    for (const Sheet& sheet : sheets) {
        x += QStringLiteral("<table:table table:name=\"") + xmlEscape(sheet.name)
            + QStringLiteral("\">\n");
        for (const QStringList& row : sheet.rows) {
            x += QStringLiteral("<table:table-row>");
            for (const QString& text : row) {
                if (text.isEmpty())
                    x += QStringLiteral("<table:table-cell/>");
                else
                    x += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>")
                        + xmlEscape(text) + QStringLiteral("</text:p></table:table-cell>");
            }
            x += QStringLiteral("</table:table-row>\n");
        }
        x += QStringLiteral("</table:table>\n");
    }
    x += QStringLiteral("</office:spreadsheet></office:body></office:document-content>\n");
    return x;
}

const char* const kManifesto
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\">\n"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
      "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
      "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
      "</manifest:manifest>\n";

const char* const kMeta
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "office:version=\"1.2\"><office:meta/></office:document-meta>\n";

const char* const kEstilos
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "office:version=\"1.2\"><office:styles/></office:document-styles>\n";

} // namespace

bool writeSpreadsheet(const QString& caminho, const std::vector<Sheet>& sheets, QString* erro,
    const QDateTime& quando)
{
    // A package without a table opens nowhere, so an empty list gets one empty sheet.
    static const std::vector<Sheet> umaVazia{Sheet{QStringLiteral("Planilha1"), {}}};
    const std::vector<Sheet>& tabelas = sheets.empty() ? umaVazia : sheets;

    // "mimetype" leads, as the package format requires; writeZip keeps the rest in this order.
    const std::vector<std::pair<QString, QByteArray>> entradas{
        {QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
        {QStringLiteral("META-INF/manifest.xml"), QByteArray(kManifesto)},
        {QStringLiteral("content.xml"), conteudo(tabelas).toUtf8()},
        {QStringLiteral("meta.xml"), QByteArray(kMeta)},
        {QStringLiteral("styles.xml"), QByteArray(kEstilos)},
    };
    return writeZip(caminho, entradas, erro, quando);
}

} // namespace OdsWriter
