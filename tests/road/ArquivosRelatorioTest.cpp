// The road library's files: the report CSV files byte for byte and as Python's csv module
// reads them, their names, and their failures; the service-note and report workbooks as
// openpyxl and LibreOffice read them, and theirs.

#include "ApoioRelatorio.h"
#include "LeitorXlsx.h"
#include "Leitores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

using Perfil::Nota;
using Perfil::ParamSecao;
using Perfil::Tabela;

// NaN goes into cells to show that both writers leave a non-finite number as an empty field
// instead of printing it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The listing takes in hidden files and directories, without "." and "..", sorted by name. That
// way a leftover temporary dot-file or a directory that blocks a name shows up in comparisons.
QStringList arquivosEm(const QString& pasta)
{
    return QDir(pasta).entryList(
        QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The rows that Python's csv module reads from the file, with the byte-order mark taken off.
std::optional<std::vector<QStringList>> lerCsvPython(const QString& caminho, QString* erro)
{
    // encoding utf-8-sig strips the byte-order mark. newline='' lets the csv reader keep a quoted
    // CR or LF as field data. The rows go out as one JSON list of lists.
    const char* const script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    sys.stdout.write(json.dumps(list(csv.reader(f, delimiter=';'))))
)";
    // The interpreter must be at this exact path. The result carries whether the process started,
    // its exit code, stdout and stderr.
    const leitores::Processo p = leitores::executar(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(script), caminho});
    // A process that does not start or exits non-zero yields nullopt, with python's stderr text as
    // the reason.
    if (!p.iniciou || p.codigo != 0) {
        *erro = QStringLiteral("python3 csv failed: ") + QString::fromUtf8(p.erros);
        return std::nullopt;
    }
    std::vector<QStringList> linhas;
    // Output that is not valid JSON parses to an empty array, so the result is then an empty list
    // of rows rather than a failure.
    for (const QJsonValue& l : QJsonDocument::fromJson(p.saida).array()) {
        QStringList campos;
        for (const QJsonValue& c : l.toArray())
            campos << c.toString();
        linhas.push_back(campos);
    }
    return linhas;
}

// A table with every kind of cell the writer meets.
Tabela tabelaDeCelulas()
{
    Tabela t;
    t.titulo = QStringLiteral("Notas de serviço");
    t.cabecalho
        = {QStringLiteral("Estaca"), QStringLiteral("Cota; m"), QStringLiteral("Nota \"A\"")};
    // Rows differ in length from the header and from each other, and one is empty. The expected
    // files show that the writer writes each row as it is, without padding or trimming.
    t.linhas = {
        {QStringLiteral("12+5,30"), 12.5, -0.25},
        {7, true, QVariant(), QStringLiteral("x")},
        {QStringLiteral("a;b"), QStringLiteral("diz \"oi\""), QStringLiteral("só\rCR"),
            QStringLiteral("duas\nlinhas")},
        {qlonglong(1234567890123), 42u, 0.5f, kNaN, std::numeric_limits<double>::infinity()},
        {},
        {-1e-7, 1234567.123456, QString()},
    };
    return t;
}

TEST(RelatorioCsv, ArquivoByteAByte)
{
    const QString pasta = leitores::novaPasta();
    QList<QString> escritos;
    // The sentinel shows that a successful write leaves the error text untouched.
    QString erro = QStringLiteral("intocado");
    // The base "estrada.CSV" loses its extension whatever its case. The title "Notas de serviço"
    // is lowercased and its spaces become underscores, which gives estrada_notas_de_serviço.csv.
    ASSERT_TRUE(Perfil::escreverRelatorioCsv(
        pasta + QStringLiteral("/estrada.CSV"), {tabelaDeCelulas()}, &escritos, &erro));
    EXPECT_EQ(erro, QStringLiteral("intocado"));
    const QString arquivo = pasta + QStringLiteral("/estrada_notas_de_serviço.csv");
    EXPECT_EQ(escritos, QList<QString>{arquivo});
    // Each line ends in CRLF after a byte-order mark. Doubles and the float get four decimals with
    // a decimal comma, so 1234567.123456 becomes 1234567,1235, and -1e-7 rounds to "-0,0000" with
    // its sign kept. NaN and infinity become empty fields. A field is quoted only when it holds
    // ';', a quote, CR or LF, and quotes inside it are doubled. "12+5,30" stays unquoted because
    // the comma is not the separator.
    EXPECT_EQ(leitores::lerBytes(arquivo),
        QByteArray("\xEF\xBB\xBF"
                   "Estaca;\"Cota; m\";\"Nota \"\"A\"\"\"\r\n"
                   "12+5,30;12,5000;-0,2500\r\n"
                   "7;true;;x\r\n"
                   "\"a;b\";\"diz \"\"oi\"\"\";\"s\xC3\xB3\rCR\";\"duas\nlinhas\"\r\n"
                   "1234567890123;42;0,5000;;\r\n"
                   "\r\n"
                   "-0,0000;1234567,1235;\r\n"));
}

TEST(RelatorioCsv, PythonLeOsCamposComoForam)
{
    Tabela a = tabelaDeCelulas();
    a.titulo = QStringLiteral("Cortes/aterros: 1ª fase");
    Tabela b;
    b.titulo = QStringLiteral("Vazia");
    b.cabecalho = {QStringLiteral("Só o cabeçalho")};
    const QString pasta = leitores::novaPasta();
    QList<QString> escritos;
    ASSERT_TRUE(
        Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/r"), {a, b}, &escritos, nullptr));
    // '/', ':' and the space each become one '_', so "Cortes/aterros: 1ª fase" turns into
    // cortes_aterros__1ª_fase, with two underscores where ": " stood.
    const QString arquivoA = pasta + QStringLiteral("/r_cortes_aterros__1ª_fase.csv");
    const QString arquivoB = pasta + QStringLiteral("/r_vazia.csv");
    EXPECT_EQ(escritos, (QList<QString>{arquivoA, arquivoB}));
    EXPECT_EQ(arquivosEm(pasta),
        (QStringList{
            QStringLiteral("r_cortes_aterros__1ª_fase.csv"), QStringLiteral("r_vazia.csv")}));

    QString erro;
    const auto lido = lerCsvPython(arquivoA, &erro);
    ASSERT_TRUE(lido) << erro.toStdString();
    // Python reads the empty row as an empty list and the quoted CR and LF back as data. NaN and
    // infinity come back as empty strings.
    const std::vector<QStringList> esperado{
        {QStringLiteral("Estaca"), QStringLiteral("Cota; m"), QStringLiteral("Nota \"A\"")},
        {QStringLiteral("12+5,30"), QStringLiteral("12,5000"), QStringLiteral("-0,2500")},
        {QStringLiteral("7"), QStringLiteral("true"), QString(), QStringLiteral("x")},
        {QStringLiteral("a;b"), QStringLiteral("diz \"oi\""), QStringLiteral("só\rCR"),
            QStringLiteral("duas\nlinhas")},
        {QStringLiteral("1234567890123"), QStringLiteral("42"), QStringLiteral("0,5000"), QString(),
            QString()},
        {},
        {QStringLiteral("-0,0000"), QStringLiteral("1234567,1235"), QString()},
    };
    EXPECT_EQ(*lido, esperado);

    // A table with only a header still gets its own file: the mark, the header and one CRLF.
    EXPECT_EQ(leitores::lerBytes(arquivoB),
        QByteArray("\xEF\xBB\xBF"
                   "S\xC3\xB3 o cabe\xC3\xA7"
                   "alho\r\n"));
}

// The base loses a final ".csv" in any case and keeps any other ending; the title becomes a
// suffix that stays inside the folder whatever it holds.
TEST(RelatorioCsv, NomesDosArquivos)
{
    const struct {
        const char* nome;
        QString base;
        QString titulo;
        QString arquivo;
    } casos[] = {
        {"extensão minúscula", "estrada.csv", "Volumes", "estrada_volumes.csv"},
        {"extensão maiúscula", "estrada.CSV", "Volumes", "estrada_volumes.csv"},
        {"outra extensão", "estrada.txt", "Volumes", "estrada.txt_volumes.csv"},
        {"acentos e parênteses", "estrada", "Distribuição (DMT)", "estrada_distribuição_(dmt).csv"},
        {"barra e dois-pontos", "estrada", "Cortes/aterros: fase 2",
            "estrada_cortes_aterros__fase_2.csv"},
        {"subir de pasta", "estrada", "..\\../fora", "estrada_.._.._fora.csv"},
        {"reservados", "estrada", "a*b?c\"d<e>f|g", "estrada_a_b_c_d_e_f_g.csv"},
        {"controle", "estrada", QStringLiteral("tab\tnova\nlinha"), "estrada_tab_nova_linha.csv"},
        {"nulo", "estrada", QStringLiteral("nu") + QChar(0) + QStringLiteral("lo"),
            "estrada_nu_lo.csv"},
        {"título vazio", "estrada", "", "estrada_.csv"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a fresh folder, so the listing shows only that case's file.
        const QString pasta = leitores::novaPasta();
        Tabela t;
        t.titulo = c.titulo;
        t.cabecalho = {QStringLiteral("a")};
        QList<QString> escritos;
        ASSERT_TRUE(Perfil::escreverRelatorioCsv(pasta + u'/' + c.base, {t}, &escritos, nullptr));
        EXPECT_EQ(escritos, QList<QString>{pasta + u'/' + c.arquivo});
        EXPECT_EQ(arquivosEm(pasta), QStringList{c.arquivo});
    }
}

TEST(RelatorioCsv, SemTabelasNadaEscrito)
{
    const QString pasta = leitores::novaPasta();
    QList<QString> escritos{QStringLiteral("anterior")};
    QString erro = QStringLiteral("intocado");
    EXPECT_TRUE(
        Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/r.csv"), {}, &escritos, &erro));
    EXPECT_EQ(escritos, QList<QString>{QStringLiteral("anterior")});
    EXPECT_EQ(erro, QStringLiteral("intocado"));
    EXPECT_TRUE(arquivosEm(pasta).isEmpty());
}

// The second file cannot be created: the first stays written and listed, the third is never
// tried, and the reason is the system's own text.
TEST(RelatorioCsv, FalhaAoCriarParaNaTabela)
{
    const QString pasta = leitores::novaPasta();
    // A directory that holds the second table's file name makes that file impossible to create.
    ASSERT_TRUE(QDir(pasta).mkdir(QStringLiteral("r_b.csv")));
    Tabela a, b, c;
    a.titulo = QStringLiteral("A");
    b.titulo = QStringLiteral("B");
    c.titulo = QStringLiteral("C");
    QList<QString> escritos;
    QString erro;
    EXPECT_FALSE(
        Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/r"), {a, b, c}, &escritos, &erro));
    EXPECT_EQ(escritos, QList<QString>{pasta + QStringLiteral("/r_a.csv")});
    EXPECT_FALSE(erro.isEmpty());
    // The reason must be the system's text, not the writer's own message that starts this way.
    EXPECT_FALSE(erro.startsWith(QStringLiteral("Não foi possível"))) << erro.toStdString();
    EXPECT_EQ(
        arquivosEm(pasta), (QStringList{QStringLiteral("r_a.csv"), QStringLiteral("r_b.csv")}));

    // A missing folder: the text the system gives any file opened there.
    erro.clear();
    EXPECT_FALSE(
        Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/falta/r"), {a}, nullptr, &erro));
    // Opening the same path with QFile gives the expected text, so the test does not hard-code the
    // platform's wording.
    QFile outro(pasta + QStringLiteral("/falta/r_a.csv"));
    ASSERT_FALSE(outro.open(QIODevice::WriteOnly));
    EXPECT_EQ(erro, outro.errorString());
    // Both out-parameters may be null, and the failure is still reported through the return value.
    EXPECT_FALSE(
        Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/falta/r"), {a}, nullptr, nullptr));
}

// A file-size limit that cuts the write short: the save fails with the writers' text and the
// earlier file of that name is as it was, with no temporary file left beside it.
TEST(RelatorioCsv, GravacaoInterrompidaPreservaOArquivoAnterior)
{
    const QString pasta = leitores::novaPasta();
    const QString arquivo = pasta + QStringLiteral("/r_grande.csv");
    ASSERT_TRUE(leitores::gravarBytes(arquivo, "relatório anterior"));
    Tabela t;
    t.titulo = QStringLiteral("Grande");
    t.cabecalho = {QStringLiteral("n"), QStringLiteral("texto")};
    // Each row is about 20 bytes, for example "9999,5000;linha 19999" plus CRLF. 20,000 rows come
    // to roughly 400 kB, far past the 100,000-byte limit below.
    for (int i = 0; i < 20000; ++i)
        t.linhas.push_back({i * 0.5, QStringLiteral("linha %1").arg(i)});
    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(100000, [&](QString* e) {
        return Perfil::escreverRelatorioCsv(pasta + QStringLiteral("/r"), {t}, nullptr, e);
    });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro,
        QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite de "
                       "tamanho permitido)")
            .arg(QDir::toNativeSeparators(arquivo)));
    // The old contents survive, so the writer puts its bytes somewhere else and replaces the file
    // only when the write succeeds.
    EXPECT_EQ(leitores::lerBytes(arquivo), QByteArray("relatório anterior"));
    // The listing includes hidden files, so this also shows that no temporary file was left
    // behind.
    EXPECT_EQ(arquivosEm(pasta), QStringList{QStringLiteral("r_grande.csv")});
}

// openpyxl's view of a cell against the report cell it came from: text as text, numbers to the
// micrometre (the writer keeps six decimals), empty for a null cell and for NaN.
void esperarCelula(const teste::CelulaLida& lida, const QVariant& v)
{
    // A null cell and a non-finite double must both read back as a cell with no type.
    if (!v.isValid() || v.isNull()
        || (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble()))) {
        EXPECT_EQ(lida.tipo, QString());
        return;
    }
    if (v.typeId() == QMetaType::QString) {
        EXPECT_EQ(lida.tipo, QStringLiteral("str"));
        EXPECT_EQ(lida.valor.toString(), v.toString());
        return;
    }
    // Either numeric type is accepted. The 1e-6 tolerance covers the writer's six decimals, whose
    // rounding moves a value by at most 5e-7.
    EXPECT_TRUE(lida.tipo == QStringLiteral("float") || lida.tipo == QStringLiteral("int"))
        << lida.tipo.toStdString();
    EXPECT_NEAR(lida.valor.toDouble(), v.toDouble(), 1e-6);
}

// A sheet as openpyxl read it against a header and rows; openpyxl pads every row to the
// sheet's width with empty cells.
void esperarAba(const teste::AbaLida& aba, const QList<QString>& cabecalho,
    const std::vector<QList<QVariant>>& linhas)
{
    // One header row plus one row per data row.
    ASSERT_EQ(aba.linhas.size(), linhas.size() + 1);
    ASSERT_GE(aba.linhas[0].size(), size_t(cabecalho.size()));
    for (qsizetype j = 0; j < cabecalho.size(); ++j)
        EXPECT_EQ(aba.linhas[0][size_t(j)].valor.toString(), cabecalho[j]);
    for (size_t i = 0; i < linhas.size(); ++i) {
        const std::vector<teste::CelulaLida>& lida = aba.linhas[i + 1];
        ASSERT_GE(lida.size(), size_t(linhas[i].size()));
        // The loop runs over the padded width, so cells past a row's own length must read as
        // empty. The TOTAL row's 10 cells leave columns 11 to 16 to be checked as empty.
        for (size_t j = 0; j < lida.size(); ++j) {
            SCOPED_TRACE(testing::Message() << "linha " << i + 2 << ", coluna " << j + 1);
            esperarCelula(
                lida[j], j < size_t(linhas[i].size()) ? linhas[i][qsizetype(j)] : QVariant());
        }
    }
}

// Three notes: one with terrain, one without, one incomplete with no reason given.
std::vector<Nota> tresNotas()
{
    std::vector<Nota> n(3);
    n[0].rotulo = QStringLiteral("0");
    n[0].temTerreno = true;
    n[0].cotaTerreno = 101.25;
    n[0].cotaProjeto = 100;
    n[0].altura = 1.25;
    n[0].areaCorte = 8;
    n[0].inclinacaoEsquerda = 0.02;
    n[0].inclinacaoDireita = -0.06;
    n[0].offsetEsquerdo = 5.5;
    n[0].offsetDireito = 6;
    // temTerreno stays at its default here. The expected sheet shows this note's cotaTerreno 99
    // and altura -1 as blank, so those values are set only to prove they are not written.
    n[1].rotulo = QStringLiteral("1 (PC1)");
    n[1].distancia = 20;
    n[1].cotaTerreno = 99;
    n[1].altura = -1;
    n[1].cotaProjeto = 100;
    n[1].areaAterro = 4;
    n[1].volumeCorte = 80;
    n[1].volumeAterro = 40;
    n[1].aterroCorrigido = 50;
    n[1].bruckner = 30;
    n[2].rotulo = QStringLiteral("2");
    n[2].distancia = 40;
    n[2].temTerreno = true;
    n[2].cotaTerreno = 98;
    n[2].cotaProjeto = 100;
    n[2].altura = -2;
    n[2].volumeAterro = 60;
    n[2].aterroCorrigido = 75;
    n[2].bruckner = -45;
    n[2].incompleta = true;
    return n;
}

TEST(RelatorioXlsx, NotasDeServicoLidasPeloOpenpyxl)
{
    const QString caminho = leitores::novaPasta() + QStringLiteral("/notas.xlsx");
    ParamSecao p;
    p.larguraPlataforma = 7;
    p.taludeCorte = 1;
    p.taludeAterro = 1.5;
    QString erro;
    // The single PVI at 10 m with 20 m stations is written as station "0+10,00".
    ASSERT_TRUE(Perfil::escreverXlsx(caminho, tresNotas(), {{10, 100, 0}}, 20, p, 1.25, &erro))
        << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 3u);
    EXPECT_EQ(abas[0].nome, QStringLiteral("Notas de serviço"));
    EXPECT_EQ(abas[1].nome, QStringLiteral("Greide"));
    EXPECT_EQ(abas[2].nome, QStringLiteral("Parâmetros"));

    const QList<QString> cabecalho{QStringLiteral("Estaca"), QStringLiteral("Distância (m)"),
        QStringLiteral("Cota terreno (m)"), QStringLiteral("Cota greide (m)"),
        QStringLiteral("Corte (+) / aterro (−) (m)"), QStringLiteral("Área de corte (m²)"),
        QStringLiteral("Área de aterro (m²)"), QStringLiteral("Volume de corte (m³)"),
        QStringLiteral("Volume de aterro (m³)"), QStringLiteral("Brückner — acumulado (m³)"),
        QStringLiteral("Offset esquerdo (m)"), QStringLiteral("Offset direito (m)"),
        QStringLiteral("Inclinação esquerda (%; − desce do eixo)"),
        QStringLiteral("Inclinação direita (%; − desce do eixo)"),
        QStringLiteral("Aterro corrigido (m³)"), QStringLiteral("Observação")};
    const QVariant v;
    // Slopes appear in percent with their sign turned around: 0.02 shows as -2 and -0.06 as 6. The
    // TOTAL row sums the volumes, 80 for cut (0+80+0) and 100 for fill (0+40+60), and repeats the
    // last Brückner value, -45. A note marked incomplete with no reason gets the bare "seção
    // incompleta: ".
    esperarAba(abas[0], cabecalho,
        {
            {QStringLiteral("0"), 0.0, 101.25, 100.0, 1.25, 8.0, 0.0, 0.0, 0.0, 0.0, 5.5, 6.0, -2.0,
                6.0, 0.0, v},
            {QStringLiteral("1 (PC1)"), 20.0, v, 100.0, v, 0.0, 4.0, 80.0, 40.0, 30.0, 0.0, 0.0,
                0.0, 0.0, 50.0, v},
            {QStringLiteral("2"), 40.0, 98.0, 100.0, -2.0, 0.0, 0.0, 0.0, 60.0, -45.0, 0.0, 0.0,
                0.0, 0.0, 75.0, QStringLiteral("seção incompleta: ")},
            {QStringLiteral("TOTAL"), v, v, v, v, v, v, 80.0, 100.0, -45.0},
        });
    // With one PVI there is no following grade, so that cell stays empty.
    esperarAba(abas[1],
        {QStringLiteral("PVI"), QStringLiteral("Estaca"), QStringLiteral("Distância (m)"),
            QStringLiteral("Cota (m)"), QStringLiteral("Curva vertical L (m)"),
            QStringLiteral("Rampa seguinte (%)")},
        {{0, QStringLiteral("0+10,00"), 10.0, 100.0, 0.0, v}});
    esperarAba(abas[2], {QStringLiteral("Item"), QStringLiteral("Valor")},
        {{QStringLiteral("Estaqueamento (m)"), 20.0},
            {QStringLiteral("Largura da plataforma (m)"), 7.0},
            {QStringLiteral("Talude de corte (H:V)"), 1.0},
            {QStringLiteral("Talude de aterro (H:V)"), 1.5},
            {QStringLiteral("Fator de compactação"), 1.25}});
}

TEST(RelatorioXlsx, SemNotasFicaOTotalZerado)
{
    const QString caminho = leitores::novaPasta() + QStringLiteral("/vazio.xlsx");
    QString erro;
    // No notes and no PVIs: the sheets still get their headers.
    ASSERT_TRUE(Perfil::escreverXlsx(caminho, {}, {}, 20, ParamSecao{}, 1, &erro))
        << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 3u);
    const QVariant v;
    ASSERT_EQ(abas[0].linhas.size(), 2u);
    // The header row sets the sheet's 16-column width, and the TOTAL row is padded to it.
    EXPECT_EQ(abas[0].linhas[0].size(), 16u);
    esperarAba(abas[0], {}, {{QStringLiteral("TOTAL"), v, v, v, v, v, v, 0.0, 0.0, 0.0}});
    EXPECT_EQ(abas[1].linhas.size(), 1u);
}

// The report of the straight road with a table whose title a sheet cannot hold as it is.
std::vector<Tabela> relatorioDaEstrada()
{
    // The extra title holds '/' and ':' and is longer than the 31 characters a sheet name can
    // have. Its NaN cell and its short second row, with ';', a newline and quotes in it, go
    // through the sheet writer as well.
    const apoio::EstradaReta r;
    std::vector<Tabela> ts = Perfil::tabelasRelatorio(
        r.eixo, r.secoes, r.notas, r.pvis, r.kIntervalo, r.param, r.kFator);
    Tabela extra;
    extra.titulo = QStringLiteral("Cortes/aterros: resumo de uma estrada longa demais");
    extra.cabecalho = {QStringLiteral("a"), QStringLiteral("b")};
    extra.linhas = {{kNaN, 3}, {QStringLiteral("x;y\n\"z\"")}};
    ts.push_back(extra);
    return ts;
}

TEST(RelatorioXlsx, RelatorioUmaAbaPorTabela)
{
    const std::vector<Tabela> ts = relatorioDaEstrada();
    const QString caminho = leitores::novaPasta() + QStringLiteral("/relatorio.xlsx");
    QString erro;
    ASSERT_TRUE(Perfil::escreverRelatorioXlsx(caminho, ts, &erro)) << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), ts.size());
    // All tables but the extra one keep their titles as sheet names.
    for (size_t k = 0; k + 1 < ts.size(); ++k)
        EXPECT_EQ(abas[k].nome, ts[k].titulo);
    // '/' and ':' become spaces, and the name is cut to 31 characters, ending at "uma e".
    EXPECT_EQ(abas.back().nome, QStringLiteral("Cortes aterros  resumo de uma e"));
    for (size_t k = 0; k < ts.size(); ++k) {
        SCOPED_TRACE(ts[k].titulo.toStdString());
        esperarAba(abas[k], ts[k].cabecalho, ts[k].linhas);
    }

    // No table: one empty sheet, as the writer makes of an empty workbook.
    const QString vazio = leitores::novaPasta() + QStringLiteral("/vazio.xlsx");
    ASSERT_TRUE(Perfil::escreverRelatorioXlsx(vazio, {}, &erro)) << erro.toStdString();
    ASSERT_TRUE(teste::lerXlsx(vazio, abas, erro)) << erro.toStdString();
    // An empty list of tables still gives one sheet.
    EXPECT_EQ(abas.size(), 1u);
}

TEST(RelatorioXlsx, LibreOfficeAbreORelatorio)
{
    const std::vector<Tabela> ts = relatorioDaEstrada();
    const QString caminho = leitores::novaPasta() + QStringLiteral("/relatorio.xlsx");
    QString erro;
    ASSERT_TRUE(Perfil::escreverRelatorioXlsx(caminho, ts, &erro)) << erro.toStdString();
    const auto csv = leitores::csvDoLibreOffice(caminho, &erro);
    // Without a CSV the check is skipped rather than failed.
    if (!csv)
        GTEST_SKIP() << "LibreOffice is not installed; conversion not checked";
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QStringList linhas = QString::fromUtf8(*csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // LibreOffice converts the first sheet. The axis is 100 m with stations every 20 m, which
    // gives 6 rows plus the header.
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0].trimmed(), QStringList(ts[0].cabecalho).join(u','));
    // Station 0 is at the origin, with terrain at 100 m and grade at 102 m, so a height of -2
    // (fill).
    EXPECT_EQ(linhas[1].trimmed(), QStringLiteral("0,0,500000,7400000,100,102,-2"));
    // Station 5 is 100 m along (0.8, 0.6), that is 80 m east and 60 m north, with terrain at 105
    // m. The fields after it are not pinned.
    EXPECT_TRUE(linhas[6].startsWith(QStringLiteral("5,100,500080,7400060,105,102,")))
        << linhas[6].toStdString();
}

TEST(RelatorioXlsx, FalhasDeixamOArquivoAnterior)
{
    const QString pasta = leitores::novaPasta();
    QString erro;
    // The writer does not create a missing folder; it fails with its own message instead.
    EXPECT_FALSE(Perfil::escreverRelatorioXlsx(
        pasta + QStringLiteral("/falta/r.xlsx"), relatorioDaEstrada(), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
    erro.clear();
    EXPECT_FALSE(Perfil::escreverXlsx(
        pasta + QStringLiteral("/falta/n.xlsx"), tresNotas(), {}, 20, ParamSecao{}, 1, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();

    const QString caminho = pasta + QStringLiteral("/r.xlsx");
    ASSERT_TRUE(leitores::gravarBytes(caminho, "relatório anterior"));
    const std::vector<Tabela> ts = relatorioDaEstrada();
    const leitores::ResultadoFilho r = leitores::comLimiteDeArquivo(
        4000, [&](QString* e) { return Perfil::escreverRelatorioXlsx(caminho, ts, e); });
    ASSERT_TRUE(r.terminou);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro,
        QStringLiteral("Falha ao gravar o conteúdo do arquivo: %1 (o arquivo passou do limite de "
                       "tamanho permitido)")
            .arg(QDir::toNativeSeparators(caminho)));
    // As with the CSV writer, the earlier file keeps its bytes and no temporary file remains.
    EXPECT_EQ(leitores::lerBytes(caminho), QByteArray("relatório anterior"));
    EXPECT_EQ(arquivosEm(pasta), QStringList{QStringLiteral("r.xlsx")});
}

} // namespace
