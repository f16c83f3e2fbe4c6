/*
 * Checks the spreadsheet package that OdsWriter::writeSpreadsheet saves, by reading it back
 * through leitores::python in its "zip" mode, which answers a JSON object listing each entry and
 * its data. The fixed entries, their order and their storage are compared exactly, and content.xml
 * is compared byte for byte as kInicio, then the expected tables, then kFim. Other tests check the
 * archive with unzip and check the texts LibreOffice shows, skipping when LibreOffice is absent.
 * Failures run in a child process under a file-size limit and must leave no file behind.
 */
#include "OdsWriter.h"
#include "Leitores.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using OdsWriter::Sheet;

// Every content check builds the expected content.xml as kInicio plus the tables plus kFim, so
// this prefix has to match the writer's header exactly, namespaces and newlines included.
const QByteArray kInicio
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">\n"
      "<office:body><office:spreadsheet>\n";
const QByteArray kFim = "</office:spreadsheet></office:body></office:document-content>\n";

// Saves into a fresh folder and answers the parsed package, or nullopt after recording a failure,
// so a caller's ASSERT_TRUE stops the test there; caminho, when given, receives the path so the
// raw bytes can be read too.
std::optional<QJsonObject> gravarELer(const std::vector<Sheet>& sheets, QString* caminho = nullptr)
{
    const QString c = leitores::novaPasta() + QStringLiteral("/planilha.ods");
    if (caminho)
        *caminho = c;
    QString erro;
    // When the save fails there is nothing to read, so the writer's own message goes into the
    // failure.
    if (!OdsWriter::writeSpreadsheet(c, sheets, &erro)) {
        ADD_FAILURE() << "writeSpreadsheet: " << erro.toStdString();
        return std::nullopt;
    }
    // A failed read still returns the empty optional; the helper's message only adds to the
    // failure report.
    auto lido = leitores::python(QStringLiteral("zip"), c, &erro);
    if (!lido)
        ADD_FAILURE() << erro.toStdString();
    return lido;
}

TEST(OdsPacote, EntradasFixasEOrdem)
{
    QString caminho;
    const auto lido = gravarELer({Sheet{QStringLiteral("A"), {{QStringLiteral("x")}}}}, &caminho);
    ASSERT_TRUE(lido);
    QStringList nomes;
    for (const QJsonValue& e : (*lido)[QStringLiteral("entradas")].toArray()) {
        nomes << e[QStringLiteral("nome")].toString();
        // Method 0 is the zip "stored" method, with no compression, and an extra length of 0 means
        // no extra field; the fixed offsets checked below rely on both.
        EXPECT_EQ(e[QStringLiteral("metodo")].toInt(), 0);
        EXPECT_EQ(e[QStringLiteral("extra")].toInt(), 0);
    }
    EXPECT_EQ(nomes,
        (QStringList{
            "mimetype", "META-INF/manifest.xml", "content.xml", "meta.xml", "styles.xml"}));
    // The package format reads the media type at a fixed place: right after the first header.
    const QByteArray bytes = leitores::lerBytes(caminho);
    // A local zip header is 30 bytes before the name, so "mimetype" (8 bytes) starts at 30, and
    // with no extra field its data starts at 38.
    EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    // Offset 18 of the first local header holds the compressed size; 46, the length of the media
    // type, confirms it was stored as is.
    EXPECT_EQ(leitores::u32(bytes, 18), 46u);

    // Entries are looked up by name, so the order of this array does not matter.
    const std::pair<const char*, QByteArray> fixas[] = {
        {"META-INF/manifest.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.2\">\n"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
            "<manifest:file-entry manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"/>\n"
            "<manifest:file-entry manifest:full-path=\"meta.xml\" "
            "manifest:media-type=\"text/xml\"/>\n"
            "<manifest:file-entry manifest:full-path=\"styles.xml\" "
            "manifest:media-type=\"text/xml\"/>\n"
            "</manifest:manifest>\n"},
        {"meta.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document-meta "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "office:version=\"1.2\"><office:meta/></office:document-meta>\n"},
        {"styles.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document-styles "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "office:version=\"1.2\"><office:styles/></office:document-styles>\n"},
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
    };
    for (const auto& [nome, esperado] : fixas) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(leitores::dadosDaEntrada(*lido, QString::fromUtf8(nome)), esperado);
    }
}

struct CasoConteudo {
    const char* nome;
    std::vector<Sheet> sheets;
    // Compared with the part of content.xml between kInicio and kFim.
    QByteArray tabelas; // between the spreadsheet element's tags
};

TEST(OdsPacote, ConteudoByteAByte)
{
    // Traced cases: an empty list still gives one empty table named Planilha1. An empty cell
    // becomes a bare table-cell, and a row with no cells keeps its row tags. Input "&amp;" is
    // escaped again to "&amp;amp;". A sheet name with / : [ ] and more than 31 characters is
    // written unchanged. Control character \x01 becomes U+FFFD (EF BF BD), while the emoji passes
    // as its 4-byte UTF-8.
    const CasoConteudo casos[] = {
        {"lista vazia: uma tabela vazia", {},
            "<table:table table:name=\"Planilha1\">\n</table:table>\n"},
        {"escape, vazias e linha sem células",
            {Sheet{QStringLiteral("R&D <1>"),
                {{QStringLiteral("a"), QString(), QStringLiteral("b")}, {},
                    {QStringLiteral("it's"), QStringLiteral("&amp;"), QStringLiteral("\"q\"")}}}},
            "<table:table table:name=\"R&amp;D &lt;1&gt;\">\n"
            "<table:table-row><table:table-cell "
            "office:value-type=\"string\"><text:p>a</text:p></table:table-cell>"
            "<table:table-cell/>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p>b</text:p></table:table-cell></table:table-row>\n"
            "<table:table-row></table:table-row>\n"
            "<table:table-row><table:table-cell "
            "office:value-type=\"string\"><text:p>it&apos;s</text:p></table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p>&amp;amp;</text:p></table:table-cell>"
            "<table:table-cell "
            "office:value-type=\"string\"><text:p>&quot;q&quot;</text:p></table:table-cell></"
            "table:table-row>\n"
            "</table:table>\n"},
        {"nome não é limpo nem cortado; proibidos viram U+FFFD",
            {Sheet{QStringLiteral("a/b:[c] com mais de trinta e um caracteres"),
                 {{QStringLiteral("x\x01y😀")}}},
                Sheet{QStringLiteral("Vazia"), {}}},
            "<table:table table:name=\"a/b:[c] com mais de trinta e um caracteres\">\n"
            "<table:table-row><table:table-cell "
            "office:value-type=\"string\"><text:p>x\xEF\xBF\xBDy\xF0\x9F\x98\x80</text:p></"
            "table:table-cell></table:table-row>\n"
            "</table:table>\n"
            "<table:table table:name=\"Vazia\">\n</table:table>\n"},
    };
    for (const CasoConteudo& c : casos) {
        SCOPED_TRACE(c.nome);
        QString caminho;
        const auto lido = gravarELer(c.sheets, &caminho);
        ASSERT_TRUE(lido);
        EXPECT_EQ(leitores::dadosDaEntrada(*lido, QStringLiteral("content.xml")),
            kInicio + c.tabelas + kFim);
        // An empty list means the helper found no malformed XML in the package.
        EXPECT_EQ(leitores::xmlMalFormado(caminho), QStringList());
        // unzip -t tests every entry, and exit code 0 means all passed.
        const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-t", caminho});
        EXPECT_EQ(t.codigo, 0) << t.saida.toStdString();
    }
}

// A content part far larger than the pieces it is written in: every row in its place, whichever
// piece it fell in, and the archive accepted by unzip and zipfile.
TEST(OdsPacote, ConteudoGrandeEscritoEmPedacos)
{
    Sheet sheet{QStringLiteral("Pontos"), {}};
    QByteArray esperado = "<table:table table:name=\"Pontos\">\n";
    // 25000 rows make content.xml far larger than one piece; toHtmlEscaped does not escape the
    // apostrophe, so it is replaced with &apos; to match the writer.
    for (int i = 0; i < 25000; ++i) {
        const QString nome = QStringLiteral("P%1 d'água — \"%2\"").arg(i).arg(i % 9);
        sheet.rows.push_back({nome, QString(), QString::number(i)});
        esperado += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
            + nome.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;")).toUtf8()
            + "</text:p></table:table-cell><table:table-cell/><table:table-cell "
              "office:value-type=\"string\"><text:p>"
            + QByteArray::number(i) + "</text:p></table:table-cell></table:table-row>\n";
    }
    esperado += "</table:table>\n";
    QString caminho;
    const auto lido = gravarELer({sheet}, &caminho);
    ASSERT_TRUE(lido);
    // A null "defeito" means the helper reported no defect in the archive.
    EXPECT_TRUE((*lido)[QStringLiteral("defeito")].isNull());
    EXPECT_EQ(leitores::dadosDaEntrada(*lido, QStringLiteral("content.xml")),
        kInicio + esperado + kFim);
    // -tqq runs the same test quietly, so output is shown only if it fails.
    const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-tqq", caminho});
    EXPECT_EQ(t.codigo, 0) << t.saida.toStdString() << t.erros.toStdString();
}

TEST(OdsPacote, LibreOfficeMostraOsMesmosTextos)
{
    QString caminho;
    // Rows of unequal length, an empty middle cell, markup characters and a comma inside a text.
    ASSERT_TRUE(gravarELer({Sheet{QStringLiteral("Pontos"),
                               {{QStringLiteral("Ponto"), QStringLiteral("Descrição")},
                                   {QStringLiteral("P1"), QStringLiteral("<&>\"'")},
                                   {QStringLiteral("P2"), QString(), QStringLiteral("1,5")}}}},
        &caminho));
    QString erro;
    const auto csv = leitores::csvDoLibreOffice(caminho, &erro);
    if (!csv)
        GTEST_SKIP() << "LibreOffice is not installed; conversion not checked";
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The second row has 2 cells and the third has 3, so rows one and two get a trailing empty
    // field. The embedded quote is doubled, and "1,5" is quoted because of its comma. Carriage
    // returns are dropped so line endings do not matter.
    EXPECT_EQ(QString::fromUtf8(*csv).remove(QLatin1Char('\r')),
        QStringLiteral("Ponto,Descrição,\nP1,\"<&>\"\"'\",\nP2,,\"1,5\"\n"));
}

TEST(OdsFalhas, MensagensDoArquivo)
{
    const QString pasta = leitores::novaPasta();
    QString erro;
    // Only the prefix is checked; the reason after it is covered by the save tests.
    EXPECT_FALSE(OdsWriter::writeSpreadsheet(pasta + QStringLiteral("/falta/a.ods"), {}, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();

    const QString caminho = pasta + QStringLiteral("/cheio.ods");
    // A 1000-byte limit against a 5000-character cell makes the write fail partway, inside a child
    // so the limit does not reach the test process.
    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(1000, [&](QString* e) {
        return OdsWriter::writeSpreadsheet(
            caminho, {Sheet{QStringLiteral("a"), {{QString(5000, 'x')}}}}, e);
    });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro,
        QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite de "
                       "tamanho permitido)")
            .arg(QDir::toNativeSeparators(caminho)));
    // QDir::Hidden also catches hidden temporaries, so neither the file nor any leftover may
    // remain.
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
