/*
 * Writes an OpenDocument spreadsheet of text cells as a stored ZIP through Pacote. Each
 * Pacote::Entrada carries its byte size and a function that writes those bytes. The manifest, meta
 * and styles parts are fixed texts. content.xml is produced by conteudo twice: first into a Saida
 * with no destination, which only counts the bytes, and then into the archive itself.
 */
#include "OdsWriter.h"

#include "Pacote.h"

#include <string_view>

namespace OdsWriter {
namespace {

using namespace std::string_view_literals;
using Pacote::Saida;

void poeTexto(Saida& s, QStringView texto)
{
    // Passing true escapes the apostrophe as well as & < > and the double quote. The same call
    // therefore serves both the table:name attribute and the cell text.
    Pacote::poeTexto(s, texto, true);
}

// The content part, table after table; it stops early once the output has failed.
void conteudo(Saida& s, const std::vector<Sheet>& sheets)
{
    s.poe("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "office:version=\"1.2\">\n"
          "<office:body><office:spreadsheet>\n"sv);
    for (const Sheet& sheet : sheets) {
        s.poe("<table:table table:name=\""sv);
        poeTexto(s, sheet.name);
        s.poe("\">\n"sv);
        // Only the row loop checks s.ok(). After the destination fails, the closing tags of the
        // table and document are still put, but they are only counted.
        for (std::size_t k = 0; k < sheet.rows.size() && s.ok(); ++k) {
            s.poe("<table:table-row>"sv);
            for (const QString& text : sheet.rows[k]) {
                // An empty string still writes a cell, with no value type, so later cells keep
                // their columns. For example, the row {"a", "", "b"} gives three cells with an
                // empty middle one.
                if (text.isEmpty()) {
                    s.poe("<table:table-cell/>"sv);
                } else {
                    s.poe("<table:table-cell office:value-type=\"string\"><text:p>"sv);
                    poeTexto(s, text);
                    s.poe("</text:p></table:table-cell>"sv);
                }
            }
            s.poe("</table:table-row>\n"sv);
        }
        s.poe("</table:table>\n"sv);
    }
    s.poe("</office:spreadsheet></office:body></office:document-content>\n"sv);
}

constexpr std::string_view kManifesto
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\">\n"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
      "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
      "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
      "</manifest:manifest>\n";

constexpr std::string_view kMeta
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "office:version=\"1.2\"><office:meta/></office:document-meta>\n";

constexpr std::string_view kEstilos
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "office:version=\"1.2\"><office:styles/></office:document-styles>\n";

} // namespace

bool writeSpreadsheet(const QString& caminho, const std::vector<Sheet>& sheets, QString* erro,
    const QDateTime& quando)
{
    // A package without a table opens nowhere, so an empty list gets one empty sheet.
    static const std::vector<Sheet> umaVazia{Sheet{QStringLiteral("Planilha1"), {}}};
    // Both the counting pass and gravarConteudo read this same reference. It refers either to the
    // static vector or to the caller's vector, so it outlives gravarZip.
    const std::vector<Sheet>& tabelas = sheets.empty() ? umaVazia : sheets;

    // The captured string_view points at literals and constexpr texts of static storage, so it
    // stays valid while the archive is written.
    const auto fixa = [](const char* nome, std::string_view bytes) {
        return Pacote::Entrada{QString::fromLatin1(nome), bytes.size(),
            [bytes](Saida& s) { s.poe(bytes); }};
    };
    const auto gravarConteudo = [&tabelas](Saida& s) { conteudo(s, tabelas); };
    // The content's size, which the archive must know before it is written, by writing it
    // nowhere first.
    Saida contagem;
    // The count equals the bytes gravarConteudo writes later, because both passes run conteudo
    // over the same tabelas.
    conteudo(contagem, tabelas);
    // "mimetype" leads, as the package format requires.
    const std::vector<Pacote::Entrada> entradas{
        fixa("mimetype", "application/vnd.oasis.opendocument.spreadsheet"sv),
        fixa("META-INF/manifest.xml", kManifesto),
        {QStringLiteral("content.xml"), contagem.total(), gravarConteudo},
        fixa("meta.xml", kMeta),
        fixa("styles.xml", kEstilos),
    };
    // Failures and messages are those of gravarZip.
    return Pacote::gravarZip(caminho, entradas, erro, quando);
}

} // namespace OdsWriter
