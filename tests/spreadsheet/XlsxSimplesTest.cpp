/*
 * Tests for the XlsxSimples writer that check its output from several sides. Most tests build
 * sheets in memory, call XlsxSimples::escrever, and hand the file to the external readers in
 * leitores: zipfile and openpyxl through leitores::python, unzip and xmllint through
 * leitores::executar, and LibreOffice where it is installed. The tests then compare exact bytes of
 * package parts and sheetData, the names and values those readers report, or the error message and
 * the untouched earlier file. The XlsxIdaEVolta fixture writes one shared workbook per suite, and
 * every test in it depends on SetUpTestSuite having run first.
 */
#include "XlsxSimples.h"
#include "Leitores.h"
#include "XlsxInterno.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using XlsxSimples::Aba;

// XML declaration with a CRLF that starts every fixed part compared byte for byte below.
const QByteArray kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Writes the workbook and reads the archive back with zipfile.
std::optional<QJsonObject> gravarELer(const std::vector<Aba>& abas, QString* caminho = nullptr)
{
    // Each call gets a fresh folder from leitores::novaPasta, so tests never share a file.
    const QString c = leitores::novaPasta() + QStringLiteral("/pasta.xlsx");
    // The path is handed back before writing, so a caller still has it when the write fails.
    if (caminho)
        *caminho = c;
    QString erro;
    // Failures are recorded with ADD_FAILURE and nullopt is returned, so the helper can run inside
    // any function; callers follow with ASSERT_TRUE to stop the test.
    if (!XlsxSimples::escrever(c, abas, &erro)) {
        ADD_FAILURE() << "escrever: " << erro.toStdString();
        return std::nullopt;
    }
    // The "zip" mode returns a JSON object with the archive's "entradas" (name, size, data) and a
    // "defeito" field that the tests expect to be null.
    auto lido = leitores::python(QStringLiteral("zip"), c, &erro);
    if (!lido)
        ADD_FAILURE() << erro.toStdString();
    return lido;
}

// Returns the bytes between <sheetData> and </sheetData>, dropping the tags themselves.
QByteArray sheetData(const QByteArray& planilha)
{
    const QByteArray inicio = "<sheetData>";
    const qsizetype a = planilha.indexOf(inicio);
    const qsizetype b = planilha.indexOf("</sheetData>");
    // If either tag is missing the result is empty, so a comparison fails and shows the whole
    // expected text instead of crashing.
    return a < 0 || b < 0 ? QByteArray() : planilha.mid(a + inicio.size(), b - a - inicio.size());
}

// Entry names in the order zipfile lists them; missing fields read as empty strings.
QStringList nomesDasEntradas(const QJsonObject& arquivo)
{
    QStringList nomes;
    for (const QJsonValue& e : arquivo[QStringLiteral("entradas")].toArray())
        nomes << e[QStringLiteral("nome")].toString();
    return nomes;
}

// Entries whose local header disagrees with their central one (version, flags, method, time,
// CRC-32, sizes or name): a writer that completes the local header after the data must leave
// the two alike, since readers take either.
QStringList cabecalhosLocaisDivergentes(const QByteArray& z)
{
    // 22 bytes is the fixed size of the ZIP end of central directory record, the smallest possible
    // archive.
    if (z.size() < 22)
        return {QStringLiteral("no end record")};
    // The end record is taken to be the last 22 bytes, which holds only when the archive has no
    // trailing comment.
    const qsizetype fim = z.size() - 22;
    QStringList divergentes;
    // Offset 16 of the end record holds where the central directory starts.
    qsizetype c = leitores::u32(z, fim + 16);
    // Offset 10 holds the total entry count; the c + 46 <= fim guard stops the walk when a fixed
    // 46-byte central header would run into the end record.
    for (int i = 0, n = leitores::u16(z, fim + 10); i < n && c + 46 <= fim; ++i) {
        // Offset 42 of a central header is the offset of that entry's local header.
        const qsizetype local = leitores::u32(z, c + 42);
        // Offset 28 is the file-name length; the name starts right after the 46 fixed bytes.
        const int nome = leitores::u16(z, c + 28);
        // The 26 bytes from offset 6 of the central header (version needed through uncompressed
        // size) line up with the 26 bytes from offset 4 of the local header, and the local name
        // starts at offset 30, so one mid() compare per range covers every field named above.
        if (z.mid(c + 6, 26) != z.mid(local + 4, 26)
            || z.mid(c + 46, nome) != z.mid(local + 30, nome))
            divergentes << QString::fromUtf8(z.mid(c + 46, nome));
        // The next central header follows the name, the extra field (length at offset 30) and the
        // comment (length at offset 32).
        c += 46 + nome + leitores::u16(z, c + 30) + leitores::u16(z, c + 32);
    }
    return divergentes;
}

// The fixed parts, byte for byte, for a workbook of two sheets.
TEST(XlsxPacote, PartesFixasByteAByte)
{
    // Both sheets have no header and no rows, so the second sheet's part shows the minimal
    // worksheet the writer produces.
    const auto lido = gravarELer(
        {Aba{QStringLiteral("Resumo"), {}, {}}, Aba{QStringLiteral("Estacas"), {}, {}}});
    ASSERT_TRUE(lido);
    // Entry order matters here: content types first, then the package and workbook relationships,
    // styles, and one part per sheet in sheet order.
    EXPECT_EQ(nomesDasEntradas(*lido),
        (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
            "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml",
            "xl/worksheets/sheet2.xml"}));
    // In the workbook, rId1 is the styles relationship and sheets take rId2 upward. In styles,
    // cellXfs index 0 is plain, 1 bold, 2 the four-decimal format 164, 3 built-in format 14 and 4
    // built-in format 1; the s= values in the cell tests refer to these indices.
    const std::pair<const char*, QByteArray> partes[] = {
        {"[Content_Types].xml",
            kDeclaracao
                + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" "
                  "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/xl/workbook.xml\" "
                  "ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                  "ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
                  "ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                  "<Override PartName=\"/xl/styles.xml\" "
                  "ContentType=\"application/"
                  "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>"},
        {"_rels/.rels",
            kDeclaracao
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
            kDeclaracao
                + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><sheets>"
                  "<sheet name=\"Resumo\" sheetId=\"1\" r:id=\"rId2\"/><sheet name=\"Estacas\" "
                  "sheetId=\"2\" r:id=\"rId3\"/>"
                  "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
            kDeclaracao
                + "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId2\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId3\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "worksheet\" Target=\"worksheets/sheet2.xml\"/>"
                  "<Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
            kDeclaracao
                + "<styleSheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts "
                  "count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.0000\"/></numFmts>"
                  "<fonts count=\"2\"><font><sz val=\"11\"/><name "
                  "val=\"Calibri\"/></font><font><b/><sz val=\"11\"/><name "
                  "val=\"Calibri\"/></font></fonts>"
                  "<fills count=\"2\"><fill><patternFill "
                  "patternType=\"none\"/></fill><fill><patternFill "
                  "patternType=\"gray125\"/></fill></fills>"
                  "<borders "
                  "count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                  "borderId=\"0\"/></cellStyleXfs>"
                  "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                  "borderId=\"0\" xfId=\"0\"/>"
                  "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyFont=\"1\"/>"
                  "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyNumberFormat=\"1\"/>"
                  "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyNumberFormat=\"1\"/>"
                  "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                  "applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet2.xml",
            kDeclaracao
                + "<worksheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols><col "
                  "min=\"1\" max=\"30\" width=\"18\" customWidth=\"1\"/></cols>"
                  "<sheetData><row r=\"1\"></row></sheetData></worksheet>"},
    };
    // SCOPED_TRACE names the part in each failure message, since the seven parts are checked in
    // one loop.
    for (const auto& [nome, esperado] : partes) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(leitores::dadosDaEntrada(*lido, QString::fromUtf8(nome)), esperado);
    }
}

// Header with an empty text, a row with a hole, an empty row, and one of each value kind:
//   row 1: "Nome" ""            (bold text cells, the empty one included)
//   row 2: 1.5  <empty>  "x"
//   row 3: (no cells)
//   row 4: "" true 7LL 7 7u 7ull 1-Jan-2024 0.25f
TEST(XlsxPlanilha, CelulasByteAByte)
{
    // An empty QString in the header still gets a bold cell (B1 below), unlike an empty text in a
    // data row.
    Aba aba{QStringLiteral("Dados"), {QStringLiteral("Nome"), QString()}, {}};
    // The QVariant() in the middle leaves no cell at B2, so the row goes straight from A2 to C2.
    aba.linhas.push_back({1.5, QVariant(), QStringLiteral("x")});
    // An empty row is still written as <row r="3"></row>, so later rows keep their numbers.
    aba.linhas.push_back({});
    // The QString() at A4 gives no cell. The bool and unsigned long long become text, and the
    // three integer kinds get style 4. The date becomes serial 45292 with style 3, and the float
    // gets style 2 like a double.
    aba.linhas.push_back({QString(), true, 7LL, 7, 7u, 7ull, QDate(2024, 1, 1), 0.25f});
    const auto lido = gravarELer({aba});
    ASSERT_TRUE(lido);
    // Shared prefix of an inline-string cell; the expected text appends the style number right
    // after it.
    const QByteArray texto = "\" t=\"inlineStr\" s=\"";
    const QByteArray esperado = "<row r=\"1\"><c r=\"A1" + texto
        + "1\"><is><t xml:space=\"preserve\">Nome</t></is></c>"
          "<c r=\"B1"
        + texto
        + "1\"><is><t xml:space=\"preserve\"></t></is></c></row>"
          "<row r=\"2\"><c r=\"A2\" s=\"2\"><v>1.500000</v></c>"
          "<c r=\"C2"
        + texto
        + "0\"><is><t xml:space=\"preserve\">x</t></is></c></row>"
          "<row r=\"3\"></row>"
          "<row r=\"4\"><c r=\"B4"
        + texto
        + "0\"><is><t xml:space=\"preserve\">true</t></is></c>"
          "<c r=\"C4\" s=\"4\"><v>7.000000</v></c><c r=\"D4\" s=\"4\"><v>7.000000</v></c>"
          "<c r=\"E4\" s=\"4\"><v>7.000000</v></c>"
          "<c r=\"F4"
        + texto
        + "0\"><is><t xml:space=\"preserve\">7</t></is></c>"
          "<c r=\"G4\" s=\"3\"><v>45292.000000</v></c><c r=\"H4\" "
          "s=\"2\"><v>0.250000</v></c></row>";
    // value_or("") turns a missing part into an empty text, so the comparison fails instead of
    // dereferencing nothing.
    EXPECT_EQ(sheetData(leitores::dadosDaEntrada(*lido, "xl/worksheets/sheet1.xml").value_or("")),
        esperado);
}

// A worksheet far larger than the pieces it is written in: every row in its place, whichever
// piece it fell in, the local headers completed with what the central directory holds, and the
// archive accepted by unzip and zipfile (which checks the CRC-32).
TEST(XlsxPacote, PlanilhaGrandeEscritaEmPedacos)
{
    // These three pieces give the inline-string cell markup so the expected sheet can be built row
    // by row in the loop.
    const QByteArray texto = "\" t=\"inlineStr\" s=\"";
    const QByteArray abre = "\"><is><t xml:space=\"preserve\">";
    const QByteArray fecha = "</t></is></c>";
    // The header gives row 1, so data row i is written to sheet row i + 2.
    Aba aba{QStringLiteral("Estacas"), {QStringLiteral("n"), QStringLiteral("nome")}, {}};
    QByteArray esperado = "<row r=\"1\"><c r=\"A1" + texto + "1" + abre + "n" + fecha + "<c r=\"B1"
        + texto + "1" + abre + "nome" + fecha + "</row>";
    // 30000 rows with escaped names make a sheet far larger than one write piece, so the loop
    // crosses many piece boundaries.
    for (int i = 0; i < 30000; ++i) {
        // Each name mixes a non-ASCII dash and accents with the quote, ampersand and angle
        // brackets, so escaping is checked at many offsets.
        const QString nome
            = QStringLiteral("E%1 — ação \"%2\" & <%3>").arg(i).arg(i % 7).arg(i % 3);
        // i is an int and gets style 4; i * 0.25 is a double and gets style 2 with six decimals,
        // e.g. i = 3 writes 0.750000.
        aba.linhas.push_back({i, nome, i * 0.25});
        const QByteArray r = QByteArray::number(i + 2);
        // toHtmlEscaped encodes the same four characters the writer is expected to escape, so its
        // result is the expected cell text.
        esperado += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"4\"><v>" + QByteArray::number(i)
            + ".000000</v></c><c r=\"B" + r + texto + "0" + abre + nome.toHtmlEscaped().toUtf8()
            + fecha + "<c r=\"C" + r + "\" s=\"2\"><v>" + QByteArray::number(i * 0.25, 'f', 6)
            + "</v></c></row>";
    }
    QString caminho;
    const auto lido = gravarELer({aba}, &caminho);
    ASSERT_TRUE(lido);
    // A null "defeito" means zipfile read every entry without complaint, CRC-32 included.
    EXPECT_TRUE((*lido)[QStringLiteral("defeito")].isNull());
    EXPECT_EQ(sheetData(leitores::dadosDaEntrada(*lido, "xl/worksheets/sheet1.xml").value_or("")),
        esperado);
    // An empty list means every local header matches its central copy byte for byte.
    EXPECT_EQ(cabecalhosLocaisDivergentes(leitores::lerBytes(caminho)), QStringList());
    // -tqq tests every entry quietly; only the exit code is checked, and the output is printed on
    // failure.
    const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-tqq", caminho});
    EXPECT_EQ(t.codigo, 0) << t.saida.toStdString() << t.erros.toStdString();
}

// One single-cell row case for conferirUmaPorLinha; nome is only used for SCOPED_TRACE.
struct CasoCelula {
    const char* nome;
    QVariant valor;
    QByteArray celula; // what follows the cell reference of column A, empty for no cell
};

// Opening of a plain (style 0) inline-string cell after the reference; the cases append the text
// and the closing tags.
const QByteArray kTexto = " t=\"inlineStr\" s=\"0\"><is><t xml:space=\"preserve\">";

// Writes each case's value alone in column A, one case per row from row 2, and checks the rows.
template <std::size_t N> void conferirUmaPorLinha(const CasoCelula (&casos)[N])
{
    // The header is empty, so row 1 is empty and the cases start at row 2.
    Aba aba{QStringLiteral("T"), {}, {}};
    for (const CasoCelula& c : casos)
        aba.linhas.push_back({c.valor});
    const auto lido = gravarELer({aba});
    ASSERT_TRUE(lido);
    const QByteArray dados
        = sheetData(leitores::dadosDaEntrada(*lido, "xl/worksheets/sheet1.xml").value_or(""));
    // The search begins after the first </row>, skipping the empty header row; 6 is the length of
    // "</row>".
    qsizetype pos = dados.indexOf("</row>") + 6;
    int r = 2;
    for (const CasoCelula& c : casos) {
        SCOPED_TRACE(c.nome);
        // r++ numbers rows in case order, so the first case is expected in row 2.
        const QByteArray n = QByteArray::number(r++);
        const QByteArray esperado = "<row r=\"" + n + "\">"
            + (c.celula.isEmpty() ? QByteArray() : "<c r=\"A" + n + "\"" + c.celula) + "</row>";
        // Comparing a slice at a moving position checks both each row's content and that rows
        // follow with nothing in between.
        EXPECT_EQ(dados.mid(pos, esperado.size()), esperado);
        pos += esperado.size();
    }
    // After the last case the position must be at the end of sheetData, so no extra rows or cells
    // were written.
    EXPECT_EQ(pos, dados.size());
}

// Each QVariant type alone in column A: the type decides the kind, never the value.
TEST(XlsxPlanilha, OTipoDoValorDecideACelula)
{
    // NaN and the infinities give no cell: a spreadsheet number cannot hold them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Doubles and floats take style 2, int, unsigned int and long long take style 4, dates take
    // style 3. Unsigned long long, long, short, bool and date-time go to text. Invalid, null,
    // empty, non-finite, invalid-date and list values leave no cell. The large double shows that
    // 'f' with six decimals prints the stored binary value, 123456789012345.671875, not the
    // literal.
    const CasoCelula casos[] = {
        {"inválido", QVariant(), ""},
        {"texto nulo", QVariant(QString()), ""},
        {"texto vazio", QVariant(QStringLiteral("")), ""},
        {"double", 1234.5, " s=\"2\"><v>1234.500000</v></c>"},
        {"double negativo", -2.25, " s=\"2\"><v>-2.250000</v></c>"},
        {"double grande", 123456789012345.678, " s=\"2\"><v>123456789012345.671875</v></c>"},
        {"float", 0.1f, " s=\"2\"><v>0.100000</v></c>"},
        {"NaN", nan, ""},
        {"infinito", inf, ""},
        {"menos infinito", -inf, ""},
        {"float NaN", std::numeric_limits<float>::quiet_NaN(), ""},
        {"int", -42, " s=\"4\"><v>-42.000000</v></c>"},
        {"unsigned int", 4294967295u, " s=\"4\"><v>4294967295.000000</v></c>"},
        {"long long", qlonglong(1) << 40, " s=\"4\"><v>1099511627776.000000</v></c>"},
        {"unsigned long long", qulonglong(7), kTexto + "7</t></is></c>"},
        {"long", QVariant::fromValue(long(7)), kTexto + "7</t></is></c>"},
        {"short", QVariant::fromValue(short(7)), kTexto + "7</t></is></c>"},
        {"bool falso", false, kTexto + "false</t></is></c>"},
        {"texto de número", QStringLiteral("1.5"), kTexto + "1.5</t></is></c>"},
        {"data 30/12/1899", QDate(1899, 12, 30), " s=\"3\"><v>0.000000</v></c>"},
        {"data 01/01/1900", QDate(1900, 1, 1), " s=\"3\"><v>2.000000</v></c>"},
        {"data anterior", QDate(1899, 12, 29), " s=\"3\"><v>-1.000000</v></c>"},
        {"data inválida", QDate(), ""},
        {"data e hora", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
            kTexto + "2024-01-02T03:04:05.000</t></is></c>"},
        {"lista", QVariantList{1, 2}, ""},
    };
    // The array's size becomes the template argument N, so the helper needs no separate count.
    conferirUmaPorLinha(casos);
}

// Long texts are escaped a slice at a time: a surrogate pair where a slice would end stays whole,
// an unpaired one there still becomes U+FFFD, and the longest escapes fill a slice.
TEST(XlsxPlanilha, TextosLongosNoCorteDasFatias)
{
    // One emoji is two UTF-16 units, so the 16383 copies plus 'x' come to 32767 units, the
    // format's cell limit.
    const QString emoji = QStringLiteral("😀");
    QString emojis;
    for (int i = 0; i < 16383; ++i)
        emojis += emoji;
    emojis += QLatin1Char('x');
    // Builds the expected plain inline-string cell around bytes already escaped.
    const auto celula
        = [](const QByteArray& escrito) { return kTexto + escrito + "</t></is></c>"; };
    // For valid texts the expected bytes are the HTML-escaped UTF-8, the same rule the writer
    // follows.
    const auto escapado = [&](const QString& t) { return celula(t.toHtmlEscaped().toUtf8()); };
    // 4095 'a' put the emoji's two units at positions 4095 and 4096, across the slice boundary
    // this test targets.
    const QString parNoCorte = QString(4095, QLatin1Char('a')) + emoji + QStringLiteral("b");
    // 4096 'a' fill the first slice exactly, so the pair starts the next one.
    const QString parDepois = QString(4096, QLatin1Char('a')) + emoji;
    // Each quote grows to the six bytes of &quot;, the longest escape here, so 32767 of them give
    // 196602 bytes.
    const QString aspas(32767, QLatin1Char('"'));
    const CasoCelula casos[] = {
        {"par no fim da fatia", parNoCorte, escapado(parNoCorte)},
        {"par no começo da seguinte", parDepois, escapado(parDepois)},
        {"alta sozinha no fim da fatia", QString(4095, QLatin1Char('a')) + QChar(0xD800) + 'b',
            celula(QByteArray(4095, 'a') + "\xEF\xBF\xBD" + "b")},
        {"aspas do começo ao fim", aspas, escapado(aspas)},
        {"32.767 unidades de pares", emojis, escapado(emojis)},
    };
    conferirUmaPorLinha(casos);
}

// Numbers are written as QString::number(v, 'f', 6) does, whatever the application's and the C
// library's locale: a few hard cases and many random values over every magnitude.
TEST(XlsxPlanilha, NumerosNoFormatoCQualquerQueSejaALocale)
{
    // Both locales are saved so they can be restored; a comma decimal separator must not leak into
    // the cell values.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The C LC_NUMERIC name is copied into a std::string because the pointer setlocale returns may
    // be overwritten by the next call.
    const std::string numerico = std::setlocale(LC_NUMERIC, nullptr);
    // When pt_BR.UTF-8 is not installed the test still runs under the Qt default locale alone and
    // says so at the end.
    const bool temPtBr = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr;

    // Fixed cases for rounding at the sixth decimal, tiny and subnormal values, negative zero,
    // values near and past 2^52 and 2^53, and the largest finite double.
    std::vector<double> valores{0.0, -0.0, 0.0000005, 0.0000015, 2.5e-7, -2.5e-7, 1e-300,
        std::numeric_limits<double>::denorm_min(), 0.1, 1e15 - 0.5, 1e15, -1e15, 1e16 + 2, 1e20,
        1.7976931348623157e308, -123456.7890125, 4503599627370496.5, 9007199254740993.0};
    // A fixed seed makes the random values the same on every run.
    QRandomGenerator g(20240305);
    for (int i = 0; i < 20000; ++i) {
        // generateDouble is in [0, 1), so the mantissa is in [-1, 1); ldexp then scales it by
        // 2^-40 to 2^69.
        const double mantissa = g.generateDouble() * 2 - 1;
        valores.push_back(std::ldexp(mantissa, int(g.bounded(-40, 70))));
        // Floats near 1e5 are multiples of 1/128: halfway between two sixth decimals.
        valores.push_back(double(float(mantissa * 200000)));
        // Integers times 2^-7 are exact multiples of 1/128, so their sixth decimal falls on ties.
        valores.push_back(std::ldexp(double(g.bounded(-100000, 100000)), -7));
    }
    Aba aba{QStringLiteral("N"), {}, {}};
    for (double v : valores)
        aba.linhas.push_back({v});
    const auto lido = gravarELer({aba});
    // The locales are restored before ASSERT_TRUE, so a failed write cannot return with them still
    // changed.
    std::setlocale(LC_NUMERIC, numerico.c_str());
    QLocale::setDefault(anterior);
    ASSERT_TRUE(lido);

    const QString planilha = QString::fromUtf8(
        leitores::dadosDaEntrada(*lido, "xl/worksheets/sheet1.xml").value_or(""));
    // Every value here is a finite double, so each must appear as a style 2 cell; the groups
    // capture the row number and the written text.
    QRegularExpression celula(QStringLiteral("<c r=\"A(\\d+)\" s=\"2\"><v>([^<]*)</v></c>"));
    std::size_t vistos = 0;
    for (auto it = celula.globalMatch(planilha); it.hasNext(); ++vistos) {
        const auto m = it.next();
        // Row 2 holds valores[0], so the row number minus 2 gives the index, e.g. A5 maps to
        // valores[3].
        const std::size_t k = m.captured(1).toULongLong() - 2;
        // ASSERT_LT keeps an unexpected row number from indexing past the vector.
        ASSERT_LT(k, valores.size());
        // QString::number with 'f' and 6 does not use the default locale, so it is the reference
        // the writer must match.
        ASSERT_EQ(m.captured(2), QString::number(valores[k], 'f', 6)) << "valor " << valores[k];
    }
    // Every value must have been seen exactly once: fewer means a cell was missing or styled
    // otherwise.
    EXPECT_EQ(vistos, valores.size());
    if (!temPtBr)
        std::printf("note: pt_BR.UTF-8 C locale not installed; checked under the Qt locale only\n");
}

TEST(XlsxPlanilha, LetrasDasColunas)
{
    // The header is empty and one row is given, so the cells land in row 2; value j goes to column
    // j + 1.
    Aba aba{QStringLiteral("Larga"), {}, {{}}};
    // 703 columns reach the first three-letter column.
    for (int j = 0; j < 703; ++j)
        aba.linhas[0].push_back(j);
    const auto lido = gravarELer({aba});
    ASSERT_TRUE(lido);
    const QByteArray dados
        = sheetData(leitores::dadosDaEntrada(*lido, "xl/worksheets/sheet1.xml").value_or(""));
    // Letters run like a base-26 number without zero: index 25 is Z, 26 wraps to AA, 701 is ZZ and
    // 702 is AAA.
    const std::pair<int, const char*> casos[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {29, "AD"},
        {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [j, letras] : casos) {
        SCOPED_TRACE(j);
        // Each int value is written with style 4, so the value also confirms the cell sits in the
        // right column.
        EXPECT_TRUE(dados.contains("<c r=\"" + QByteArray(letras) + "2\" s=\"4\"><v>"
            + QByteArray::number(j) + ".000000</v></c>"));
    }
}

// Sheet names given to the writer and the names a reader reports back, in order.
struct CasoNome {
    const char* caso;
    std::vector<QString> dados;
    std::vector<QString> escritos; // as a reader sees them
};

// Cleaned, cut at 31 units on a code-point boundary, and made unique without regard to letter
// case, the way spreadsheet programs compare them.
TEST(XlsxNomes, NomesLimposCortadosEUnicos)
{
    const QString quarenta = QStringLiteral("Volumes de corte e aterro por estaca 12");
    const QString emoji = QStringLiteral("😀");
    const QString trinta(30, QLatin1Char('x'));
    const CasoNome casos[] = {
        {"caracteres especiais", {QStringLiteral("Corte/aterro: [A]")},
            {QStringLiteral("Corte aterro   A ")}},
        {"todos os sete", {QStringLiteral("a\\b/c?d*e[f]g:h")},
            {QStringLiteral("a b c d e f g h")}},
        {"quarenta", {quarenta}, {quarenta.left(31)}},
        {"e comercial", {QStringLiteral("P&D <\"'>")}, {QStringLiteral("P&D <\"'>")}},
        {"por cento", {QStringLiteral("%1 e %2")}, {QStringLiteral("%1 e %2")}},
        {"acentos", {QStringLiteral("Locação")}, {QStringLiteral("Locação")}},
        {"emoji no corte", {trinta + emoji}, {trinta}},
        {"emoji inteiro", {QString(29, QLatin1Char('x')) + emoji},
            {QString(29, QLatin1Char('x')) + emoji}},
        {"controle", {QStringLiteral("a\x01z")}, {QStringLiteral("a\uFFFDz")}},
        {"vazio", {QStringLiteral("Um"), QString()},
            {QStringLiteral("Um"), QStringLiteral("Planilha2")}},
        {"repetidos",
            {QStringLiteral("Dados"), QStringLiteral("Dados"), QStringLiteral("DADOS"),
                QStringLiteral("Dados (2)")},
            {QStringLiteral("Dados"), QStringLiteral("Dados (2)"), QStringLiteral("DADOS (3)"),
                QStringLiteral("Dados (2) (2)")}},
        {"iguais depois do corte", {quarenta, quarenta + QStringLiteral("x")},
            {quarenta.left(31), quarenta.left(27) + QStringLiteral(" (2)")}},
        {"iguais depois da limpeza", {QStringLiteral("a/b"), QStringLiteral("a:b")},
            {QStringLiteral("a b"), QStringLiteral("a b (2)")}},
    };
    // Every case is written first, then all files are read back in one reader process; its results
    // follow the order of caminhos.
    QStringList caminhos;
    for (const CasoNome& c : casos) {
        SCOPED_TRACE(c.caso);
        std::vector<Aba> abas;
        for (const QString& nome : c.dados)
            abas.push_back(Aba{nome, {QStringLiteral("h")}, {}});
        caminhos << leitores::novaPasta() + QStringLiteral("/nomes.xlsx");
        QString erro;
        // ASSERT here stops the whole test, since the batch read below needs every file.
        ASSERT_TRUE(XlsxSimples::escrever(caminhos.last(), abas, &erro)) << erro.toStdString();
    }
    QString erro;
    const auto livros = leitores::python(QStringLiteral("xlsx"), caminhos, &erro);
    ASSERT_TRUE(livros) << erro.toStdString();
    // One result per written file, so index i below matches casos[i].
    ASSERT_EQ(livros->size(), qsizetype(std::size(casos)));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].caso);
        std::vector<QString> lidos;
        for (const QJsonValue& f : (*livros)[qsizetype(i)][QStringLiteral("folhas")].toArray())
            lidos.push_back(f[QStringLiteral("nome")].toString());
        EXPECT_EQ(lidos, casos[i].escritos);
        // 31 is the format's limit, checked again on every name the reader reports.
        for (const QString& nome : lidos)
            EXPECT_LE(nome.size(), 31);
    }
    // The escaping itself, as the workbook part holds it.
    const auto lido = gravarELer({Aba{QStringLiteral("P&D"), {}, {}}});
    ASSERT_TRUE(lido);
    EXPECT_TRUE(leitores::dadosDaEntrada(*lido, "xl/workbook.xml")
                    .value_or("")
                    .contains("<sheet name=\"P&amp;D\" sheetId=\"1\" r:id=\"rId2\"/>"));
}

TEST(XlsxPacote, ListaVaziaGravaUmaPlanilhaVazia)
{
    QString caminho;
    // With no sheets at all the writer still produces a workbook with one empty sheet.
    const auto lido = gravarELer({}, &caminho);
    ASSERT_TRUE(lido);
    // Six entries, the fixed parts plus a single worksheet.
    EXPECT_EQ(nomesDasEntradas(*lido).size(), 6);
    EXPECT_TRUE(leitores::dadosDaEntrada(*lido, "xl/workbook.xml")
                    .value_or("")
                    .endsWith("<sheets><sheet name=\"Planilha1\" sheetId=\"1\" "
                              "r:id=\"rId2\"/></sheets></workbook>"));
    QString erro;
    const auto livro = leitores::python(QStringLiteral("xlsx"), caminho, &erro);
    ASSERT_TRUE(livro) << erro.toStdString();
    const QJsonArray folhas = (*livro)[QStringLiteral("folhas")].toArray();
    ASSERT_EQ(folhas.size(), 1);
    EXPECT_EQ(folhas[0][QStringLiteral("nome")].toString(), QStringLiteral("Planilha1"));
    EXPECT_TRUE(folhas[0][QStringLiteral("celulas")].toArray().isEmpty());
    // xmlMalFormado lists the XML parts that fail to parse; none may appear.
    EXPECT_TRUE(leitores::xmlMalFormado(caminho).isEmpty());
}

// A workbook of everything awkward, read back by openpyxl, unzip and xmllint.
class XlsxIdaEVolta : public testing::Test {
protected:
    // Runs once for the suite, so every test reads the same file and the readers run only once.
    static void SetUpTestSuite()
    {
        // The space in the file name checks that paths reach the external tools as one argument.
        caminho_ = new QString(leitores::novaPasta() + QStringLiteral("/ida e volta.xlsx"));
        Aba resumo{QStringLiteral("Resumo"),
            {QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Unidade")}, {}};
        // The rows hold one of each awkward case that ValoresTiposEFormatos checks by cell
        // reference: accents, markup characters, tab and newline, controls, an emoji, a date, an
        // unpaired surrogate, non-finite numbers, an empty row and a row starting with two empty
        // cells.
        resumo.linhas.push_back(
            {QStringLiteral("Área de corte"), 1234.56789, QStringLiteral("m²")});
        resumo.linhas.push_back(
            {QStringLiteral("Símbolos <&>\"'"), -0.5, QStringLiteral("a\tb\nc")});
        resumo.linhas.push_back(
            {QStringLiteral("Controle \x01\x1F fim"), 42, QStringLiteral("😀 ação")});
        resumo.linhas.push_back(
            {QStringLiteral("Data"), QDate(2024, 3, 5), QString(QChar(0xD800))});
        resumo.linhas.push_back({QStringLiteral("Não finito"),
            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()});
        resumo.linhas.push_back({});
        resumo.linhas.push_back({QVariant(), QVariant(), QStringLiteral("fim")});
        // One row of 31 doubles, so the last cell lands in column AE, past the 30 columns the
        // default width covers.
        Aba larga{QStringLiteral("Larga"), {}, {{}}};
        for (int j = 0; j < 31; ++j)
            larga.linhas[0].push_back(j * 1.25);
        // The empty name makes this the third sheet, Planilha3.
        Aba vazia{QString(), {}, {}};
        QString erro;
        // resumo appears twice, so the fourth sheet must come back renamed as Resumo (2) with the
        // same cells.
        ok_ = XlsxSimples::escrever(*caminho_, {resumo, larga, vazia, resumo}, &erro);
        if (ok_)
            livro_ = new std::optional<QJsonObject>(
                leitores::python(QStringLiteral("xlsx"), *caminho_, &erro));
        // The error text is kept for SetUp, since every test stops on its assertions when writing
        // or reading failed.
        erro_ = new QString(erro);
    }
    static void TearDownTestSuite()
    {
        delete caminho_;
        delete livro_;
        delete erro_;
    }
    void SetUp() override
    {
        // ASSERT in SetUp stops each test before it dereferences livro_.
        ASSERT_TRUE(ok_) << erro_->toStdString();
        ASSERT_TRUE(livro_ && *livro_) << erro_->toStdString();
    }
    // Sheets in workbook order as the reader reports them.
    static QJsonArray folhas() { return (**livro_)[QStringLiteral("folhas")].toArray(); }
    // Returns the cell with the given reference from sheet number folha, or an empty object when
    // the reader reports no cell there.
    static QJsonObject celula(int folha, const QString& ref)
    {
        for (const QJsonValue& c : folhas()[folha][QStringLiteral("celulas")].toArray())
            if (c[QStringLiteral("ref")].toString() == ref)
                return c.toObject();
        return {};
    }

    static inline QString* caminho_ = nullptr;
    static inline bool ok_ = false;
    static inline std::optional<QJsonObject>* livro_ = nullptr;
    static inline QString* erro_ = nullptr;
};

TEST_F(XlsxIdaEVolta, LeitoresDeZipEXmlAceitam)
{
    // Unlike the quiet tests elsewhere, -t prints a line per entry, which is shown on failure.
    const leitores::Processo t = leitores::executar(QStringLiteral("unzip"), {"-t", *caminho_});
    EXPECT_EQ(t.codigo, 0) << t.saida.toStdString();
    EXPECT_EQ(leitores::xmlMalFormado(*caminho_), QStringList());
}

TEST_F(XlsxIdaEVolta, NomesEColunas)
{
    const QJsonArray f = folhas();
    // Four sheets, including the one with the empty name.
    ASSERT_EQ(f.size(), 4);
    const char* nomes[] = {"Resumo", "Larga", "Planilha3", "Resumo (2)"};
    // Every sheet, even the empty one, must carry one column definition covering 1 to 30 with
    // custom width 18.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i][QStringLiteral("nome")].toString(), QString::fromUtf8(nomes[i]));
        const QJsonArray colunas = f[i][QStringLiteral("colunas")].toArray();
        ASSERT_EQ(colunas.size(), 1);
        EXPECT_EQ(colunas[0][QStringLiteral("min")].toInt(), 1);
        EXPECT_EQ(colunas[0][QStringLiteral("max")].toInt(), 30);
        EXPECT_EQ(colunas[0][QStringLiteral("largura")].toDouble(), 18.0);
        EXPECT_TRUE(colunas[0][QStringLiteral("personalizada")].toBool());
    }
    // Index 30 holds 30 * 1.25 = 37.5, in column AE of row 2.
    EXPECT_EQ(celula(1, QStringLiteral("AE2"))[QStringLiteral("valor")].toDouble(), 30 * 1.25);
    // The sheet with no header and no rows has no cells.
    EXPECT_TRUE(f[2][QStringLiteral("celulas")].toArray().isEmpty());
}

TEST_F(XlsxIdaEVolta, ValoresTiposEFormatos)
{
    struct Esperado {
        const char* ref;
        const char* tipo;
        QJsonValue valor;
        bool negrito;
        const char* formato;
    };
    // Header cells are bold; doubles use the four-decimal format, ints format "0" and dates
    // built-in format 14, which the reader names mm-dd-yy. Both controls in A4 and the unpaired
    // surrogate in C5 come back as U+FFFD, while tab and newline are kept.
    const Esperado esperados[] = {
        {"A1", "texto", QStringLiteral("Descrição"), true, "General"},
        {"C1", "texto", QStringLiteral("Unidade"), true, "General"},
        {"A2", "texto", QStringLiteral("Área de corte"), false, "General"},
        {"B2", "numero", 1234.56789, false, "#,##0.0000"},
        {"C2", "texto", QStringLiteral("m²"), false, "General"},
        {"A3", "texto", QStringLiteral("Símbolos <&>\"'"), false, "General"},
        {"B3", "numero", -0.5, false, "#,##0.0000"},
        {"C3", "texto", QStringLiteral("a\tb\nc"), false, "General"},
        {"A4", "texto", QStringLiteral("Controle \uFFFD\uFFFD fim"), false, "General"},
        {"B4", "numero", 42.0, false, "0"},
        {"C4", "texto", QStringLiteral("😀 ação"), false, "General"},
        {"B5", "data", QStringLiteral("2024-03-05T00:00:00"), false, "mm-dd-yy"},
        {"C5", "texto", QStringLiteral("\uFFFD"), false, "General"},
        {"A6", "texto", QStringLiteral("Não finito"), false, "General"},
        {"C8", "texto", QStringLiteral("fim"), false, "General"},
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.ref);
        const QJsonObject c = celula(0, QString::fromUtf8(e.ref));
        EXPECT_EQ(c[QStringLiteral("tipo")].toString(), QString::fromUtf8(e.tipo));
        EXPECT_EQ(c[QStringLiteral("valor")], e.valor);
        EXPECT_EQ(c[QStringLiteral("negrito")].toBool(), e.negrito);
        EXPECT_EQ(c[QStringLiteral("formato")].toString(), QString::fromUtf8(e.formato));
    }
    // Non-finite numbers and null values leave their cells empty; so does the empty row.
    for (const char* ref : {"B6", "C6", "A7", "A8", "B8"})
        EXPECT_TRUE(celula(0, QString::fromUtf8(ref)).isEmpty()) << ref;
    // The renamed copy must hold exactly as many cells as the first sheet.
    EXPECT_EQ(folhas()[0][QStringLiteral("celulas")].toArray().size(),
        folhas()[3][QStringLiteral("celulas")].toArray().size());
}

// LibreOffice, where installed, opens the workbook and shows the same values.
TEST_F(XlsxIdaEVolta, LibreOfficeMostraOsMesmosValores)
{
    QString erro;
    // A nullopt result means LibreOffice is not available, which skips the test rather than
    // failing it.
    const auto csv = leitores::csvDoLibreOffice(*caminho_, &erro);
    if (!csv)
        GTEST_SKIP() << "LibreOffice is not installed; conversion not checked";
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Only the first sheet is converted: the header and data rows are compared.
    const QStringList linhas = QString::fromUtf8(*csv).split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 8);
    EXPECT_EQ(linhas[0].trimmed(), QStringLiteral("Descrição,Valor,Unidade"));
    // startsWith leaves room for how LibreOffice writes the rest of the row.
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Área de corte,1234.56789,m²")))
        << linhas[1].toStdString();
    // CSV quoting doubles the inner quote, and the tab keeps the field quoted; the newline splits
    // the line, so only up to "a\tb" is compared.
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("\"Símbolos <&>\"\"'\",-0.5,\"a\tb")))
        << linhas[2].toStdString();
    // LibreOffice may or may not quote the field with the emoji, so both forms are accepted.
    EXPECT_TRUE(QString::fromUtf8(*csv).contains(QStringLiteral(",42,\"😀 ação\""))
        || QString::fromUtf8(*csv).contains(QStringLiteral(",42,😀 ação")))
        << csv->toStdString();
}

TEST(XlsxFalhas, MensagensDoArquivo)
{
    const QString pasta = leitores::novaPasta();
    QString erro;
    // The folder "falta" does not exist, so the file cannot be created and the message starts with
    // this prefix.
    EXPECT_FALSE(XlsxSimples::escrever(pasta + QStringLiteral("/falta/a.xlsx"), {}, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
    // With nullptr for the error text the call still just returns false.
    EXPECT_FALSE(XlsxSimples::escrever(pasta + QStringLiteral("/falta/a.xlsx"), {}, nullptr));

    const QString caminho = pasta + QStringLiteral("/cheio.xlsx");
    // An earlier file of the same name must survive a write that fails partway.
    ASSERT_TRUE(leitores::gravarBytes(caminho, "pasta anterior"));
    Aba aba{QStringLiteral("Grande"), {QStringLiteral("n")}, {}};
    for (int i = 0; i < 20000; ++i)
        aba.linhas.push_back({i * 0.5, QStringLiteral("texto %1").arg(i)});
    // comLimiteDeArquivo runs the write in a child process limited to 100000 bytes of file size;
    // terminou says the child finished and reported back.
    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(
        100000, [&](QString* e) { return XlsxSimples::escrever(caminho, {aba}, e); });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    // The message names the file with native separators and explains the size-limit failure.
    EXPECT_EQ(r.erro,
        QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite de "
                       "tamanho permitido)")
            .arg(QDir::toNativeSeparators(caminho)));
    // The earlier content is intact after the failure.
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("pasta anterior"));
    // Hidden files are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("cheio.xlsx")});
}

// A sheet past the format's limits is refused with its reason, nothing is written, and an
// earlier file of that name stays; one at the limits is written.
TEST(XlsxLimites, AbaForaDosLimitesERecusada)
{
    const QString pasta = leitores::novaPasta();
    const QString caminho = pasta + QStringLiteral("/limites.xlsx");
    // Every refusal below must leave this content unchanged.
    ASSERT_TRUE(leitores::gravarBytes(caminho, "planilha anterior"));

    Aba linhas{QStringLiteral("Linhas"), {QStringLiteral("n")}, {}};
    // 1048575 data rows plus the header come to 1048576 rows, the format's maximum.
    linhas.linhas.resize(1048575, QList<QVariant>{1.0});
    // One row of 16384 columns, the format's column maximum.
    Aba colunas{QStringLiteral("Colunas"), {}, {QList<QVariant>(16384, QVariant(2))}};
    // A cell of 32767 units, the format's maximum text length.
    Aba celula{
        QStringLiteral("Célula"), {QStringLiteral("texto")}, {{QString(32767, QLatin1Char('a'))}}};

    Aba linhaDemais = linhas;
    // One more row makes 1048577 with the header, one past the limit.
    linhaDemais.linhas.push_back({1.0});
    Aba colunaDemais = colunas;
    colunaDemais.linhas.push_back(QList<QVariant>(16385, QVariant(QStringLiteral("x"))));
    Aba celulaDemais = celula;
    // The limit counts characters, not UTF-8 bytes: 32768 ç is refused although 32767 would pass.
    // The cell is at row 3 (header, first row, this row) and column 2.
    celulaDemais.linhas.push_back({1.0, QString(32768, QChar(0x00E7))});
    // An oversized header cell is reported as row 1, column 1.
    Aba cabecalhoDemais{QStringLiteral("Cabeçalho"), {QString(40000, QLatin1Char('c'))}, {}};

    struct Caso {
        const char* nome;
        Aba aba;
        QString mensagem;
    };
    // Numbers in the messages use the dot thousands separator of the messages' language.
    const Caso recusadas[] = {
        {"1,048,577 rows with the header", linhaDemais,
            QStringLiteral(
                "A aba \"Linhas\" tem 1.048.577 linhas com o cabeçalho; uma planilha XLSX "
                "admite no máximo 1.048.576.")},
        {"16,385 columns", colunaDemais,
            QStringLiteral("A aba \"Colunas\" tem 16.385 colunas; uma planilha XLSX admite no "
                           "máximo 16.384.")},
        {"32,768 characters", celulaDemais,
            QStringLiteral("A aba \"Célula\" tem uma célula de 32.768 caracteres (linha 3, coluna "
                           "2); uma célula XLSX admite no máximo 32.767.")},
        {"a header of 40,000 characters", cabecalhoDemais,
            QStringLiteral("A aba \"Cabeçalho\" tem uma célula de 40.000 caracteres (linha 1, "
                           "coluna 1); uma célula XLSX admite no máximo 32.767.")},
    };
    for (const Caso& c : recusadas) {
        SCOPED_TRACE(c.nome);
        QString erro;
        // A valid first sheet shows the checks run on every sheet and the message names the one at
        // fault.
        const Aba resumo{QStringLiteral("Resumo"), {QStringLiteral("x")}, {{1.0}}};
        EXPECT_FALSE(XlsxSimples::escrever(caminho, {resumo, c.aba}, &erro));
        EXPECT_EQ(erro, c.mensagem);
        // The same refusal happens when no error text is wanted.
        EXPECT_FALSE(XlsxSimples::escrever(caminho, {c.aba}, nullptr));
        // Nothing was written: the earlier content is still there after each refusal.
        EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("planilha anterior"));
    }
    // The three sheets exactly at the limits must be written.
    for (const Aba& aba : {linhas, colunas, celula}) {
        SCOPED_TRACE(aba.nome.toStdString());
        QString erro;
        EXPECT_TRUE(XlsxSimples::escrever(caminho, {aba}, &erro)) << erro.toStdString();
    }
}

// A workbook past the ZIP format's 4 GiB is refused before a byte is written, with the archive's
// message (not the one of a write that failed), and an earlier file of that name stays. The
// cells share one text, so the sheet takes little memory though its part would take 4.3 GB.
TEST(XlsxLimites, PastaAlemDe4GiBRecusadaAntesDeGravar)
{
    const QString pasta = leitores::novaPasta();
    const QString caminho = pasta + QStringLiteral("/grande.xlsx");
    ASSERT_TRUE(leitores::gravarBytes(caminho, "planilha anterior"));
    // Each cell is 196,602 bytes of "&quot;" and about 60 of markup.
    const QVariant aspas(QString(32767, QLatin1Char('"')));
    Aba aba{QStringLiteral("Aspas"), {}, {}};
    // All 22000 rows copy one QVariant, so they share one string buffer. About 196660 bytes per
    // row times 22000 rows is about 4.33 GB, past the 4294967295 a ZIP size field can hold.
    aba.linhas.resize(22000, {aspas, 1.5});
    QString erro;
    EXPECT_FALSE(XlsxSimples::escrever(caminho, {aba}, &erro));
    // The ZIP limit message, not a write failure: the size is known before anything is written.
    EXPECT_EQ(erro,
        QStringLiteral("O arquivo excede os limites do formato ZIP (4 GiB, 65.535 entradas ou "
                       "nomes de 65.535 bytes)."));
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("planilha anterior"));
    // No partial or temporary file was left beside the earlier one.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("grande.xlsx")});
}

// Random sheets of every kind of value: the size promised to the archive is the size of the part
// in the file, and the files are read by zipfile (which checks the CRC-32), unzip and openpyxl.
// The texts carry accents, emoji, escapes, controls, the characters XML forbids, unpaired
// surrogates, up to the format's 32,767 units, and columns that repeat one text (one QString
// copied down, as tables do) besides equal texts in buffers of their own; the numbers are every
// class the writer tells apart: doubles of every magnitude, halfway cases, -0, the extremes,
// NaN and the infinities (no cell), floats, ints, dates.
TEST(XlsxPacote, TamanhoPrometidoEOEscritoEmPlanilhasAleatorias)
{
    // Fixed seed, so the twelve workbooks are the same on every run.
    QRandomGenerator g(20251217);
    const double kInf = std::numeric_limits<double>::infinity();
    // Hand-picked doubles, including both zeros, the subnormal minimum, the extremes, NaN and the
    // infinities, values at the sixth-decimal tie, multiples of 1/128 and values past 2^53.
    const double numeros[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, -5e-324, 1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 0.0000005, 0.9999995, 9.9999996,
        -99999.9999996, 1.0 / 128, -3.0 / 128, 2.5e15, 9007199254740993.0, 123456.7890125};
    // These are reused by reference to the same QString, so cells share one buffer, as table
    // columns do.
    const QString repetidos[]
        = {QStringLiteral("m³"), QStringLiteral("corte & aterro"), QString(300, QLatin1Char('<'))};
    // The two longest texts the format takes: quotes that each escape to six bytes, and ç, two
    // bytes each in UTF-8.
    const QString maiores[] = {QString(32767, QLatin1Char('"')), QString(32767, QChar(0x00E7))};
    // One text in 50 has 3000 pieces; the others have 0 to 11. left(32767) keeps every text within
    // the cell limit, even if the cut splits a surrogate pair.
    const auto texto = [&g]() {
        // Each piece is at most four UTF-16 units plus the terminator, hence [5]; the emoji takes
        // two units, and the others include the characters XML forbids and lone surrogates.
        const char16_t pedacos[][5] = {u"ação", u"<&>", u"\"'", u"\t\n\r", u"\x01\x1F", u"\xFFFE",
            u"\xFFFF", u"\xD800", u"\xDC00", u"😀", u"é", u" "};
        QString t;
        const int n = g.bounded(50) == 0 ? 3000 : int(g.bounded(12));
        for (int i = 0; i < n; ++i)
            t += QString::fromUtf16(pedacos[g.bounded(int(std::size(pedacos)))]);
        return t.left(32767);
    };
    const QString pasta = leitores::novaPasta();
    QStringList caminhos;
    std::vector<std::vector<std::uint64_t>> prometidos;
    for (int caso = 0; caso < 12; ++caso) {
        std::vector<Aba> abas;
        std::vector<std::uint64_t> tamanhos;
        for (int a = 0, nAbas = 1 + int(g.bounded(3)); a < nAbas; ++a) {
            Aba aba{QStringLiteral("Aba %1").arg(a), {}, {}};
            // Case 0 allows up to 40 columns, the others up to 9.
            const int colunas = 1 + int(g.bounded(caso == 0 ? 40 : 9));
            // The header loop stops at the first draw of 0, so a header may be empty or shorter
            // than the rows.
            for (int j = 0; j < colunas && g.bounded(3) != 0; ++j)
                aba.cabecalho << (j % 2 ? texto() : QStringLiteral("Coluna %1").arg(j));
            // The longest texts the format takes, once a sheet.
            aba.linhas.push_back({maiores[0], QVariant(), maiores[1]});
            // Cases 0, 4 and 8 get up to 2000 rows, the others up to 80.
            for (int i = 0, linhas = int(g.bounded(caso % 4 == 0 ? 2000 : 80)); i < linhas; ++i) {
                QList<QVariant> l;
                // A row has from 0 to colunas cells, so rows of different lengths follow each
                // other.
                for (int j = 0, n = int(g.bounded(colunas + 1)); j < n; ++j) {
                    // Every third column (j % 3 == 2) always goes to the default branch, so those
                    // columns mostly repeat one shared text.
                    switch (j % 3 == 2 ? 9 : g.bounded(9)) {
                    case 0:
                        l << numeros[g.bounded(int(std::size(numeros)))];
                        break;
                    case 1:
                        // Values from about 5e-23 to 5e21, of either sign.
                        l << (g.generateDouble() - 0.5) * std::pow(10.0, int(g.bounded(44)) - 22);
                        break;
                    case 2:
                        // int(g.generate()) turns the 32-bit draw into a signed int, so negatives
                        // appear too.
                        l << int(g.generate());
                        break;
                    case 3:
                        // Shifting by 0 to 63 bits gives long long values of every size, including
                        // values that read as negative.
                        l << qlonglong(g.generate64() >> g.bounded(64));
                        break;
                    case 4:
                        l << float(g.generateDouble() * 1e6 - 5e5);
                        break;
                    case 5:
                        // Dates from the year 1800 to 2099, some before the day-count epoch and so
                        // with negative serials.
                        l << QDate(1800 + int(g.bounded(300)), 1 + int(g.bounded(12)), 1);
                        break;
                    case 6:
                        l << QVariant();
                        break;
                    case 7:
                        // An equal text in a buffer of its own.
                        l << QString(repetidos[j % 3].constData(), repetidos[j % 3].size());
                        break;
                    case 8:
                        l << texto();
                        break;
                    default:
                        // One time in eight a fresh random text, otherwise the shared text for
                        // this column.
                        l << (g.bounded(8) == 0 ? QVariant(texto()) : QVariant(repetidos[j % 3]));
                    }
                }
                aba.linhas.push_back(l);
            }
            // The size the writer promises for this sheet's part, taken before writing.
            const std::optional<std::uint64_t> tamanho = XlsxSimples::tamanhoDaPlanilha(aba);
            ASSERT_TRUE(tamanho) << caso;
            tamanhos.push_back(*tamanho);
            abas.push_back(std::move(aba));
        }
        caminhos << pasta + QStringLiteral("/caso%1.xlsx").arg(caso);
        QString erro;
        ASSERT_TRUE(XlsxSimples::escrever(caminhos.back(), abas, &erro)) << erro.toStdString();
        prometidos.push_back(tamanhos);
        const leitores::Processo t
            = leitores::executar(QStringLiteral("unzip"), {"-t", "-q", caminhos.back()});
        EXPECT_EQ(t.codigo, 0) << caso << t.saida.toStdString();
    }

    QString erro;
    // All files go to zipfile in one call and to openpyxl in another; both results follow the
    // order of caminhos.
    const auto arquivos = leitores::python(QStringLiteral("zip"), caminhos, &erro);
    ASSERT_TRUE(arquivos) << erro.toStdString();
    const auto livros = leitores::python(QStringLiteral("xlsx"), caminhos, &erro);
    ASSERT_TRUE(livros) << erro.toStdString();
    for (int caso = 0; caso < caminhos.size(); ++caso) {
        SCOPED_TRACE(caso);
        const QJsonObject arquivo = (*arquivos)[caso].toObject();
        EXPECT_TRUE(arquivo[QStringLiteral("defeito")].isNull());
        for (std::size_t a = 0; a < prometidos[std::size_t(caso)].size(); ++a) {
            const QString nome = QStringLiteral("xl/worksheets/sheet%1.xml").arg(a + 1);
            // -1 stays if no entry has this name, so a missing part fails the comparison below.
            double escrito = -1;
            for (const QJsonValue& e : arquivo[QStringLiteral("entradas")].toArray())
                if (e[QStringLiteral("nome")].toString() == nome)
                    escrito = e[QStringLiteral("tamanho")].toDouble();
            // The promised size must equal the size zipfile reports for the entry.
            EXPECT_EQ(escrito, double(prometidos[std::size_t(caso)][a])) << nome.toStdString();
        }
        // openpyxl must read back as many sheets as were written.
        EXPECT_EQ((*livros)[caso][QStringLiteral("folhas")].toArray().size(),
            qsizetype(prometidos[std::size_t(caso)].size()));
    }
}

// With the time stamp given, the same sheets give the same bytes.
TEST(XlsxPacote, MesmaHoraMesmosBytes)
{
    const QString pasta = leitores::novaPasta();
    // With the time stamp fixed, nothing in the archive depends on the moment of writing.
    const QDateTime quando(QDate(2024, 3, 15), QTime(14, 30, 12));
    const Aba aba{QStringLiteral("Volumes"), {QStringLiteral("Área"), QStringLiteral("Volume")},
        {{12.5, 100.25}, {QStringLiteral("total"), 3}}};
    // The optional fourth argument to escrever gives that time stamp.
    ASSERT_TRUE(XlsxSimples::escrever(pasta + QStringLiteral("/a.xlsx"), {aba}, nullptr, quando));
    ASSERT_TRUE(XlsxSimples::escrever(pasta + QStringLiteral("/b.xlsx"), {aba}, nullptr, quando));
    const QByteArray a = leitores::lerBytes(pasta + QStringLiteral("/a.xlsx"));
    EXPECT_EQ(a, leitores::lerBytes(pasta + QStringLiteral("/b.xlsx")));
    // 14:30:12 and 2024-03-15 in the first local header's DOS fields.
    EXPECT_EQ(leitores::u16(a, 10), (14 << 11) | (30 << 5) | 6);
    // The DOS date at offset 12 packs (year - 1980) << 9, month << 5 and day.
    EXPECT_EQ(leitores::u16(a, 12), ((2024 - 1980) << 9) | (3 << 5) | 15);
}

} // namespace
