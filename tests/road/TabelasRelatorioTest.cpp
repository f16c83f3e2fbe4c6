// The road report tables: which tables the report holds and in which order, their rows on a
// small straight road (running sums against totals, positions against the axis), the rows of
// sections and notes that lack something, and the category, mass-haul, pavement, curve, grade
// and parameter tables on hand-made records.

#include "ApoioEixo.h"
#include "ApoioRelatorio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using apoio::celula;
using apoio::EstradaReta;
using apoio::linha;
using apoio::tabela;
using Perfil::Nota;
using Perfil::ParamSecao;
using Perfil::Secao;
using Perfil::Tabela;

// Tests the report tables built by Perfil::tabelasRelatorio and by the single-table builders
// tabelaCategorias, tabelaDistribuicao and tabelaPavimento. Some cases use the EstradaReta road
// from ApoioEixo: six notes 20 m apart on a straight axis, with a flat grade at 102. Others use
// Nota, Secao, Pvi and ParamSecao records filled in by hand. Cells are compared through the apoio
// helpers celula and linha. The expected strings show text cells as "t:", doubles as "d:",
// integers as "i:" and empty cells as "-". Tables are reached by their fixed position in the
// returned vector, or by title through apoio::tabela.
const QStringList kSempre{QStringLiteral("Estaqueamento"), QStringLiteral("Seções"),
    QStringLiteral("Volumes"), QStringLiteral("Notas de serviço"),
    QStringLiteral("Curvas horizontais"), QStringLiteral("Greide"), QStringLiteral("Parâmetros")};

// Collects the titles in table order, so a single comparison against kSempre plus the expected
// extras checks presence and order together.
QStringList titulos(const std::vector<Tabela>& ts)
{
    QStringList l;
    for (const Tabela& t : ts)
        l << t.titulo;
    return l;
}

// Builds a note that has only a label and a progressive distance. Every volume and elevation stays
// at the Nota default, so a test sets only the fields it reads.
Nota nota(const QString& rotulo, double d)
{
    Nota n;
    n.rotulo = rotulo;
    n.distancia = d;
    return n;
}

// Reads one cell as a double, with the row given by index into t.linhas and the column by index
// into that row.
double numeroEm(const Tabela& t, size_t linha, int coluna)
{
    return t.linhas.at(linha).at(coluna).toDouble();
}

// The sum of a column over the rows before the total row.
double somaDaColuna(const Tabela& t, int coluna, size_t rodape = 1)
{
    double s = 0;
    // The test k + rodape < size keeps the unsigned arithmetic from wrapping. A table with fewer
    // rows than rodape gives 0. With 5 rows and rodape 1, rows 0 to 3 are summed. The distribution
    // table passes 3 to leave out its TOTAL, Sobra and Falta rows.
    for (size_t k = 0; k + rodape < t.linhas.size(); ++k)
        s += numeroEm(t, k, coluna);
    return s;
}

TEST(Relatorio, TabelasNaOrdemEOpcionaisSoQuandoSeAplicam)
{
    const EstradaReta r;
    // Each case states whether the notes are passed, how the parameters are changed, and which
    // optional titles must follow kSempre. The cases show which tables depend on what. DMT appears
    // only when notes are given. Pavimento needs both comPavimento and at least one layer.
    // Categorias needs categories and notes. Expurgo e degraus appears on either of its options,
    // even with no notes.
    const struct {
        const char* nome;
        bool comNotas;
        std::function<void(ParamSecao&)> ajustar;
        QStringList depois;
    } casos[] = {
        {"projeto vazio", false, [](ParamSecao&) {}, {}},
        {"estrada sem opções", true, [](ParamSecao&) {}, {QStringLiteral("Distribuição (DMT)")}},
        {"pavimento sem camadas", true, [](ParamSecao& p) { p.comPavimento = true; },
            {QStringLiteral("Distribuição (DMT)")}},
        {"camadas sem pavimento", true,
            [](ParamSecao& p) {
                p.camadas = {{QStringLiteral("CBUQ"), 0.05}};
            },
            {QStringLiteral("Distribuição (DMT)")}},
        {"pavimento com camadas", true,
            [](ParamSecao& p) {
                p.comPavimento = true;
                p.camadas = {{QStringLiteral("CBUQ"), 0.05}};
            },
            {QStringLiteral("Pavimento"), QStringLiteral("Distribuição (DMT)")}},
        {"categorias sem notas", false,
            [](ParamSecao& p) {
                p.categorias = {{0, 50, 1, 0, 0}};
            },
            {}},
        {"categorias com notas", true,
            [](ParamSecao& p) {
                p.categorias = {{0, 50, 1, 0, 0}};
            },
            {QStringLiteral("Distribuição (DMT)"), QStringLiteral("Categorias do corte")}},
        {"só degraus, sem notas", false, [](ParamSecao& p) { p.comDegraus = true; },
            {QStringLiteral("Expurgo e degraus")}},
        {"tudo", true,
            [](ParamSecao& p) {
                p.comPavimento = true;
                p.camadas = {{QStringLiteral("CBUQ"), 0.05}, {QStringLiteral("Base"), 0.15}};
                p.categorias = {{0, 50, 1, 0, 0}};
                p.comExpurgo = true;
                p.espessuraExpurgo = 0.2;
            },
            {QStringLiteral("Pavimento"), QStringLiteral("Distribuição (DMT)"),
                QStringLiteral("Categorias do corte"), QStringLiteral("Expurgo e degraus")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ParamSecao p = r.param;
        c.ajustar(p);
        // Passing an empty note list, while the axis, sections and PVIs stay, isolates the tables
        // that are built from notes.
        const std::vector<Nota> notas = c.comNotas ? r.notas : std::vector<Nota>{};
        const std::vector<Tabela> ts
            = Perfil::tabelasRelatorio(r.eixo, r.secoes, notas, r.pvis, 20, p, 1.25);
        EXPECT_EQ(titulos(ts), kSempre + c.depois);
        for (const Tabela& t : ts) {
            SCOPED_TRACE(t.titulo.toStdString());
            // Every row must be exactly as wide as its header. Otherwise the report would put
            // cells under the wrong column.
            for (const QList<QVariant>& l : t.linhas)
                ASSERT_EQ(l.size(), t.cabecalho.size());
        }
    }
}

TEST(Relatorio, ProjetoVazioTemOsCabecalhosEOTotalDosVolumes)
{
    // With a default axis and nothing else, the fixed tables still carry their full headers.
    const std::vector<Tabela> ts
        = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, {}, 20, ParamSecao{}, 1);
    ASSERT_EQ(titulos(ts), kSempre);
    EXPECT_EQ(apoio::cabecalho(ts[0]),
        "Estaca | Progressiva (m) | E (m) | N (m) | Cota do terreno (m) | Cota de projeto (m) "
        "| Corte (+) / aterro (−) (m)");
    EXPECT_EQ(ts[1].cabecalho.size(), 15);
    EXPECT_EQ(apoio::cabecalho(ts[2]),
        "De (estaca) | Até (estaca) | Distância (m) | Volume de corte (m³) | Volume de aterro "
        "geométrico (m³) | Aterro corrigido × fator (m³) | Corte acumulado (m³) | Aterro "
        "corrigido acumulado (m³) | Brückner — saldo acumulado (m³)");
    EXPECT_EQ(apoio::cabecalho(ts[3]),
        "Estaca | Progressiva (m) | Cota terreno (m) | Cota greide (m) | Corte (+) / aterro (−) "
        "(m) | Offset esquerdo (m) | Offset direito (m)");
    // Stakes, sections, notes, curves and grade have no rows. Volumes keeps its TOTAL row, and
    // Parâmetros keeps its 15 fixed rows.
    for (int k : {0, 1, 3, 4, 5})
        EXPECT_TRUE(ts[size_t(k)].linhas.empty()) << ts[size_t(k)].titulo.toStdString();
    ASSERT_EQ(ts[2].linhas.size(), 1u);
    // With no notes at all, the distance and the Brückner cells of the total are empty, not zero.
    // Compare the one-note case below, where both are numbers.
    EXPECT_EQ(linha(ts[2].linhas[0]), "t:TOTAL | - | - | d:0 | d:0 | d:0 | - | - | -");
    EXPECT_EQ(ts[6].linhas.size(), 15u);
}

TEST(Relatorio, EstaqueamentoNaEstradaReta)
{
    const EstradaReta r;
    const std::vector<Tabela> ts = Perfil::tabelasRelatorio(
        r.eixo, r.secoes, r.notas, r.pvis, r.kIntervalo, r.param, r.kFator);
    const Tabela& t = ts[0];
    // Stakes 0 to 5 at 20 m, so 6 rows up to 100 m.
    ASSERT_EQ(t.linhas.size(), 6u);
    for (size_t k = 0; k < t.linhas.size(); ++k) {
        SCOPED_TRACE(k);
        const double d = 20.0 * double(k);
        const QList<QVariant>& l = t.linhas[k];
        // Every stake on this road falls on a whole interval, so the label is just its index.
        EXPECT_EQ(celula(l[0]), QStringLiteral("t:") + QString::number(k));
        EXPECT_EQ(l[1].toDouble(), d);
        // The axis leaves the origin along the unit direction (0.8, 0.6). At d = 40 that puts E at
        // origin.x + 32 and N at origin.y + 24.
        EXPECT_NEAR(l[2].toDouble(), r.origem.x() + 0.8 * d, 1e-6);
        EXPECT_NEAR(l[3].toDouble(), r.origem.y() + 0.6 * d, 1e-6);
        EXPECT_NEAR(l[4].toDouble(), EstradaReta::terreno(d), 1e-6);
        // The grade is flat at 102, so column 6 is terrain minus 102: positive in cut, negative in
        // fill.
        EXPECT_EQ(l[5].toDouble(), 102.0);
        EXPECT_NEAR(l[6].toDouble(), EstradaReta::terreno(d) - 102.0, 1e-6);
    }
}

// Every running sum, and the totals, against the same sums taken here over the notes, which
// also show that the first note's volumes stay out.
TEST(Relatorio, VolumesAcumuladosFecham)
{
    const EstradaReta r;
    std::vector<Nota> notas = r.notas;
    // Huge volumes on the first note would show up in any sum or row that used them. The checks
    // below expect none of them.
    notas[0].volumeCorte = 1e6;
    notas[0].volumeAterro = 2e6;
    notas[0].aterroCorrigido = 3e6;
    const Tabela t = Perfil::tabelasRelatorio(
        r.eixo, r.secoes, notas, r.pvis, r.kIntervalo, r.param, r.kFator)[2];
    // There is one row per pair of neighbouring notes plus the total. Five pairs and the total
    // make the six rows of this road.
    ASSERT_EQ(t.linhas.size(), notas.size());
    double corte = 0, aterro = 0, corrigido = 0;
    for (size_t k = 1; k < notas.size(); ++k) {
        SCOPED_TRACE(k);
        // Row k-1 runs from note k-1 to note k and carries note k's volumes. The first note only
        // opens the first stretch.
        const QList<QVariant>& l = t.linhas[k - 1];
        corte += notas[k].volumeCorte;
        aterro += notas[k].volumeAterro;
        corrigido += notas[k].aterroCorrigido;
        EXPECT_EQ(celula(l[0]), QStringLiteral("t:") + notas[k - 1].rotulo);
        EXPECT_EQ(celula(l[1]), QStringLiteral("t:") + notas[k].rotulo);
        EXPECT_DOUBLE_EQ(l[2].toDouble(), 20.0);
        EXPECT_EQ(l[3].toDouble(), notas[k].volumeCorte);
        EXPECT_EQ(l[4].toDouble(), notas[k].volumeAterro);
        EXPECT_EQ(l[5].toDouble(), notas[k].aterroCorrigido);
        EXPECT_DOUBLE_EQ(l[6].toDouble(), corte);
        EXPECT_DOUBLE_EQ(l[7].toDouble(), corrigido);
        EXPECT_EQ(l[8].toDouble(), notas[k].bruckner);
        // The running balance is what the running sums leave (nothing removed here).
        EXPECT_NEAR(l[8].toDouble(), l[6].toDouble() - l[7].toDouble(), 1e-9);
    }
    // The road both cuts and fills.
    EXPECT_GT(corte, 100);
    EXPECT_GT(aterro, 100);
    const QList<QVariant>& total = t.linhas.back();
    EXPECT_EQ(celula(total[0]), QStringLiteral("t:TOTAL"));
    EXPECT_EQ(celula(total[1]), QStringLiteral("-"));
    // Five stretches of 20 m.
    EXPECT_DOUBLE_EQ(total[2].toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(total[3].toDouble(), corte);
    EXPECT_DOUBLE_EQ(total[4].toDouble(), aterro);
    EXPECT_DOUBLE_EQ(total[5].toDouble(), corrigido);
    // The corrected fill total equals the compaction factor times the geometric fill total, within
    // EXPECT_DOUBLE_EQ tolerance.
    EXPECT_DOUBLE_EQ(total[5].toDouble(), r.kFator * total[4].toDouble());
    EXPECT_EQ(celula(total[6]), QStringLiteral("-"));
    EXPECT_EQ(celula(total[7]), QStringLiteral("-"));
    EXPECT_EQ(total[8].toDouble(), notas.back().bruckner);
    // The last running sums are the totals.
    EXPECT_DOUBLE_EQ(numeroEm(t, t.linhas.size() - 2, 6), total[3].toDouble());
    EXPECT_DOUBLE_EQ(numeroEm(t, t.linhas.size() - 2, 7), total[5].toDouble());
}

TEST(Relatorio, VolumesComUmaNotaSoTemOTotal)
{
    Nota n = nota(QStringLiteral("3"), 60);
    n.volumeCorte = 50;
    n.bruckner = 7.5;
    const std::vector<Tabela> ts
        = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {n}, {}, 20, ParamSecao{}, 1);
    ASSERT_EQ(ts[2].linhas.size(), 1u);
    EXPECT_EQ(linha(ts[2].linhas[0]), "t:TOTAL | - | d:0 | d:0 | d:0 | d:0 | - | - | d:7.5");
    // The notes table lists the one note, and the DMT table is still produced whenever a note is
    // given.
    EXPECT_EQ(ts[3].linhas.size(), 1u);
    EXPECT_NE(tabela(ts, QStringLiteral("Distribuição (DMT)")), nullptr);
}

// A 12.75 m wide section at stake 3 (60 m), 1 m above its grade, with cut on the left. Its profile
// runs from the left offset point (−6.25, 101.5) to the right one (6.5, 101.75). Both edges lie
// 3.5 m out at 99.93, and flat terrain at 101 reaches both edges. The cases below each change a
// few of these fields.
Secao secaoCompleta()
{
    Secao s;
    s.rotulo = QStringLiteral("3");
    s.distancia = 60;
    s.temTerreno = true;
    s.cotaTerreno = 101;
    s.cotaProjeto = 100;
    s.areaCorte = 5;
    s.offsetEsquerdo = 6.25;
    s.offsetDireito = 6.5;
    s.projeto = {{-6.25, 101.5}, {-3.5, 99.93}, {0, 100}, {3.5, 99.93}, {6.5, 101.75}};
    s.terreno = {{-20, 101}, {20, 101}};
    s.corteEsquerdo = true;
    s.bordoEsquerdo = {-3.5, 99.93};
    s.bordoDireito = {3.5, 99.93};
    s.terrenoNoBordoEsquerdo = true;
    s.terrenoNoBordoDireito = true;
    s.inclinacaoEsquerda = 0.02;
    s.inclinacaoDireita = 0.02;
    return s;
}

TEST(Relatorio, LinhasDasSecoes)
{
    // The whole section row is emptied apart from its label and the note.
    const std::string semTerreno
        = " | - | - | - | - | - | - | - | - | - | - | - | - | - | t:sem terreno";
    const struct {
        const char* nome;
        std::function<void(Secao&)> ajustar;
        std::string secoes;
        std::string estaqueamento;
    } casos[] = {
        {"completa", [](Secao&) {},
            "t:3 | d:1 | d:5 | d:0 | d:6.25 | d:101.5 | t:crista (corte) | d:99.930000000000007 "
            "| d:-2 | d:99.930000000000007 | d:-2 | d:6.5 | d:101.75 | t:pé (aterro) | -",
            "t:3 | d:60 | d:60 | d:0 | d:101 | d:100 | d:1"},
        {"incompleta",
            [](Secao& s) {
                s.incompleta = true;
                s.motivo = QStringLiteral("o terreno não alcança o offset direito");
            },
            "t:3 | d:1 | d:5 | d:0 | d:6.25 | d:101.5 | t:crista (corte) | d:99.930000000000007 "
            "| d:-2 | d:99.930000000000007 | d:-2 | d:6.5 | d:101.75 | t:pé (aterro) "
            "| t:incompleta: o terreno não alcança o offset direito",
            "t:3 | d:60 | d:60 | d:0 | d:101 | d:100 | d:1"},
        {"terreno aquém do bordo esquerdo",
            [](Secao& s) {
                // Terrain short of the left edge empties that edge's elevation cell. A right-hand
                // cut turns the right label into crista. The slope −0.06 shows as 6 where 0.02
                // showed as −2, so the cell holds −100 times the stored slope.
                s.terrenoNoBordoEsquerdo = false;
                s.corteDireito = true;
                s.inclinacaoDireita = -0.06;
            },
            "t:3 | d:1 | d:5 | d:0 | d:6.25 | d:101.5 | t:crista (corte) | - | d:-2 "
            "| d:99.930000000000007 | d:6 | d:6.5 | d:101.75 | t:crista (corte) | -",
            "t:3 | d:60 | d:60 | d:0 | d:101 | d:100 | d:1"},
        {"sem terreno", [](Secao& s) { s.temTerreno = false; }, "t:3" + semTerreno,
            "t:3 | d:60 | d:60 | d:0 | - | d:100 | -"},
        {"projeto de um ponto", [](Secao& s) { s.projeto.resize(1); }, "t:3" + semTerreno,
            "t:3 | d:60 | d:60 | d:0 | d:101 | d:100 | d:1"},
    };
    // A 100 m axis along x, so progressive 60 maps to E 60 and N 0 in the stake row.
    const Perfil::Eixo eixo = Perfil::montarEixo({{0, 0}, {100, 0}}, {}, {});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Secao s = secaoCompleta();
        c.ajustar(s);
        const std::vector<Tabela> ts
            = Perfil::tabelasRelatorio(eixo, {s}, {}, {}, 20, ParamSecao{}, 1);
        ASSERT_EQ(ts[1].linhas.size(), 1u);
        EXPECT_EQ(linha(ts[1].linhas[0]), c.secoes);
        EXPECT_EQ(linha(ts[0].linhas[0]), c.estaqueamento);
    }
}

TEST(Relatorio, SecoesENotasNaEstradaReta)
{
    const EstradaReta r;
    const std::vector<Tabela> ts = Perfil::tabelasRelatorio(
        r.eixo, r.secoes, r.notas, r.pvis, r.kIntervalo, r.param, r.kFator);
    const Tabela& secoes = ts[1];
    const Tabela& notas = ts[3];
    ASSERT_EQ(secoes.linhas.size(), 6u);
    ASSERT_EQ(notas.linhas.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const double d = 20.0 * double(k);
        // Height of the axis above the flat grade: positive in cut.
        const double h = EstradaReta::terreno(d) - 102.0;
        const QList<QVariant>& s = secoes.linhas[k];
        EXPECT_NEAR(s[1].toDouble(), h, 1e-6);
        // Both edges fall 2 % from the axis.
        EXPECT_DOUBLE_EQ(s[8].toDouble(), -2.0);
        EXPECT_DOUBLE_EQ(s[10].toDouble(), -2.0);
        // Each edge is 3.5 m out at a 2 % fall, so it sits 0.07 below the axis at 102.
        EXPECT_NEAR(s[7].toDouble(), 102.0 - 0.07, 1e-9);
        // Near the balance point the crown alone decides; away from it the axis does.
        if (std::fabs(h) > 0.5) {
            EXPECT_EQ(celula(s[6]),
                h > 0 ? QStringLiteral("t:crista (corte)") : QStringLiteral("t:pé (aterro)"));
        }
        // The notes of EstradaReta leave every section complete, so the note column is empty.
        EXPECT_EQ(celula(s[14]), QStringLiteral("-"));
        const QList<QVariant>& n = notas.linhas[k];
        EXPECT_EQ(n[1].toDouble(), d);
        EXPECT_NEAR(n[2].toDouble(), EstradaReta::terreno(d), 1e-6);
        EXPECT_EQ(n[3].toDouble(), 102.0);
        EXPECT_NEAR(n[4].toDouble(), h, 1e-6);
        EXPECT_EQ(n[5].toDouble(), r.notas[k].offsetEsquerdo);
        EXPECT_EQ(n[6].toDouble(), r.notas[k].offsetDireito);
    }
    // Fill of 2 m at the start: the toe 3.5 + (2 − 0.07) · 1.5 out.
    EXPECT_NEAR(secoes.linhas[0][4].toDouble(), 3.5 + 1.93 * 1.5, 1e-6);
    EXPECT_NEAR(secoes.linhas[0][5].toDouble(), 100.0, 1e-6);
}

TEST(Relatorio, NotaSemTerrenoDeixaSoAsCotasDoTerrenoVazias)
{
    Nota n = nota(QStringLiteral("7+3,00"), 143);
    // Terrain elevation and height are given numbers here, yet their cells are expected empty,
    // while the grade elevation and the offsets still show.
    n.cotaTerreno = 55;
    n.altura = -47;
    n.cotaProjeto = 102;
    n.offsetEsquerdo = 4;
    n.offsetDireito = 5;
    const Tabela t = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {n}, {}, 20, ParamSecao{}, 1)[3];
    EXPECT_EQ(linha(t.linhas[0]), "t:7+3,00 | d:143 | - | d:102 | - | d:4 | d:5");
}

// Without PVIs the grade is NaN: the cells that show it stay numbers, NaN, and are not emptied.
TEST(Relatorio, GreideSemPviMostraNaN)
{
    EstradaReta r;
    // The PVIs are cleared and calcular() is run again before the tables are built from r's
    // sections and notes.
    r.pvis.clear();
    r.calcular();
    const std::vector<Tabela> ts = Perfil::tabelasRelatorio(
        r.eixo, r.secoes, r.notas, r.pvis, r.kIntervalo, r.param, r.kFator);
    const QList<QVariant>& e = ts[0].linhas.at(2);
    // Columns 5 and 6 of the stake table are the grade elevation and the cut/fill height.
    for (int coluna : {5, 6}) {
        EXPECT_EQ(e[coluna].typeId(), QMetaType::Double);
        EXPECT_TRUE(std::isnan(e[coluna].toDouble()));
    }
    const QList<QVariant>& n = ts[3].linhas.at(2);
    // In the notes table the grade elevation and the height are columns 3 and 4.
    for (int coluna : {3, 4}) {
        EXPECT_EQ(n[coluna].typeId(), QMetaType::Double);
        EXPECT_TRUE(std::isnan(n[coluna].toDouble()));
    }
}

TEST(Relatorio, ExpurgoEDegrausSomamComoOsVolumes)
{
    std::vector<Nota> notas{nota(QStringLiteral("0"), 0), nota(QStringLiteral("1"), 20),
        nota(QStringLiteral("2+10,00"), 50)};
    // The 1000 on the first note would show in the first row if the first note were counted, and
    // the first row expects 12.
    notas[0].volumeExpurgoCorte = 1000;
    notas[1].volumeExpurgoCorte = 12;
    notas[1].volumeExpurgoAterro = 3;
    notas[1].volumeDegraus = 1.5;
    notas[2].volumeExpurgoAterro = 9;
    notas[2].volumeDegraus = 2.25;
    ParamSecao p;
    p.comDegraus = true;
    // Only comDegraus is on, which is enough for the Expurgo e degraus table to exist.
    const std::vector<Tabela> ts
        = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, notas, {}, 20, p, 1);
    const Tabela* t = tabela(ts, QStringLiteral("Expurgo e degraus"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(apoio::cabecalho(*t),
        "De (estaca) | Até (estaca) | Distância (m) | Expurgo sob o corte (m³) | Expurgo sob o "
        "aterro (m³) | Expurgo total — bota-fora (m³) | Degraus — escavação e reaterro (m³)");
    ASSERT_EQ(t->linhas.size(), 3u);
    // Removal under cut plus removal under fill gives the waste total: 12 + 3 = 15, and in the
    // next row 0 + 9 = 9.
    EXPECT_EQ(linha(t->linhas[0]), "t:0 | t:1 | d:20 | d:12 | d:3 | d:15 | d:1.5");
    EXPECT_EQ(linha(t->linhas[1]), "t:1 | t:2+10,00 | d:30 | d:0 | d:9 | d:9 | d:2.25");
    // Totals: distance 20 + 30 = 50, and steps 1.5 + 2.25 = 3.75.
    EXPECT_EQ(linha(t->linhas[2]), "t:TOTAL | - | d:50 | d:12 | d:12 | d:24 | d:3.75");

    p.comDegraus = false;
    // The other option alone, with no notes, still gives the table with its total only, with an
    // empty distance like the empty volumes table.
    p.comExpurgo = true;
    const std::vector<Tabela> vazio
        = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, {}, 20, p, 1);
    t = tabela(vazio, QStringLiteral("Expurgo e degraus"));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->linhas.size(), 1u);
    EXPECT_EQ(linha(t->linhas[0]), "t:TOTAL | - | - | d:0 | d:0 | d:0 | d:0");
}

// Stretch A [10, 40] with shares 2:1:1, stretch B given as [70, 60] with 0:1:0.
//   pair     middle  cut  removal  usable  shares
//   0 → 1    10      400  40       360     A: 50/25/25
//   1 → 2    35      100  150      0       A
//   2 → 3    65      200  0        200     B: 0/100/0
//   3 → 4    90      50   10       40      none: 100/0/0
TEST(TabelaCategorias, CorteAproveitavelRepartidoNoMeioDoTrecho)
{
    std::vector<Nota> notas{nota(QStringLiteral("0"), 0), nota(QStringLiteral("1"), 20),
        nota(QStringLiteral("2+10,00"), 50), nota(QStringLiteral("4"), 80),
        nota(QStringLiteral("5"), 100)};
    // This 999 is set again to the same value by the loop below, since the first note's cut never
    // enters a row.
    notas[0].volumeCorte = 999;
    const double corte[] = {999, 400, 100, 200, 50};
    const double expurgo[] = {0, 40, 150, 0, 10};
    for (size_t k = 0; k < notas.size(); ++k) {
        notas[k].volumeCorte = corte[k];
        notas[k].volumeExpurgoCorte = expurgo[k];
    }
    ParamSecao p;
    // Each category stretch is {start, end, 1st, 2nd, 3rd share}. Stretch B ends before it starts
    // and still catches the pair whose middle is 65, so the order of its ends does not matter.
    p.categorias = {{10, 40, 2, 1, 1}, {70, 60, 0, 1, 0}};
    const Tabela t = Perfil::tabelaCategorias(notas, p);
    EXPECT_EQ(t.titulo, QStringLiteral("Categorias do corte"));
    EXPECT_EQ(apoio::cabecalho(t),
        "De (estaca) | Até (estaca) | Corte aproveitável (m³) | 1ª categoria (m³) | 2ª categoria "
        "(m³) | 3ª categoria (m³)");
    ASSERT_EQ(t.linhas.size(), 5u);
    EXPECT_EQ(linha(t.linhas[0]), "t:0 | t:1 | d:360 | d:180 | d:90 | d:90");
    // Removal 150 exceeds cut 100, so the usable cut is 0 and not −50.
    EXPECT_EQ(linha(t.linhas[1]), "t:1 | t:2+10,00 | d:0 | d:0 | d:0 | d:0");
    EXPECT_EQ(linha(t.linhas[2]), "t:2+10,00 | t:4 | d:200 | d:0 | d:200 | d:0");
    // No stretch covers 90, so the whole 40 goes to the 1st category.
    EXPECT_EQ(linha(t.linhas[3]), "t:4 | t:5 | d:40 | d:40 | d:0 | d:0");
    EXPECT_EQ(linha(t.linhas[4]), "t:TOTAL | - | d:600 | d:220 | d:290 | d:90");
    for (int coluna = 2; coluna < 6; ++coluna)
        EXPECT_DOUBLE_EQ(somaDaColuna(t, coluna), numeroEm(t, 4, coluna));

    // Empty and one-note lists have no pair, so only a total of zeros is left.
    for (const std::vector<Nota>& poucas : {std::vector<Nota>{}, std::vector<Nota>{notas[1]}}) {
        const Tabela u = Perfil::tabelaCategorias(poucas, p);
        ASSERT_EQ(u.linhas.size(), 1u);
        EXPECT_EQ(linha(u.linhas[0]), "t:TOTAL | - | d:0 | d:0 | d:0 | d:0");
    }
}

TEST(TabelaDistribuicao, TrechosEmEstacasMomentosEmQuilometros)
{
    Perfil::Distribuicao d;
    // Each stretch is {start, end, volume, moment in m³·m, DMT, forward}. The moment of 500 prints
    // as 0.5 m³·km, and the start 45 with a 20 m interval prints as stake 2+5,00.
    d.trechos = {{0, 45, 300, 500, 5.0 / 3.0, true}, {45, 100, 200, 8000, 40, false}};
    d.volumeTotal = 500;
    d.momentoTotal = 8500;
    d.dmtMedia = 17;
    d.sobra = 12.5;
    const Tabela t = Perfil::tabelaDistribuicao(d, 20);
    EXPECT_EQ(t.titulo, QStringLiteral("Distribuição (DMT)"));
    EXPECT_EQ(apoio::cabecalho(t),
        "De (estaca) | Até (estaca) | Sentido | Volume compensado (m³) | Momento de transporte "
        "(m³·km) | DMT (m)");
    ASSERT_EQ(t.linhas.size(), 5u);
    EXPECT_EQ(linha(t.linhas[0]),
        "t:0 | t:2+5,00 | t:para a frente → | d:300 | d:0.5 | d:1.6666666666666667");
    EXPECT_EQ(linha(t.linhas[1]), "t:2+5,00 | t:5 | t:← para trás | d:200 | d:8 | d:40");
    // The total row shows volumeTotal, momentoTotal divided by 1000 (8.5) and dmtMedia. It does
    // not average the rows.
    EXPECT_EQ(linha(t.linhas[2]), "t:TOTAL | - | - | d:500 | d:8.5 | d:17");
    EXPECT_EQ(linha(t.linhas[3]), "t:Sobra (bota-fora) | - | - | d:12.5 | - | -");
    // No shortfall was set, so Falta shows its default 0.
    EXPECT_EQ(linha(t.linhas[4]), "t:Falta (empréstimo) | - | - | d:0 | - | -");

    // A default Distribuicao keeps the three closing rows and no stretch rows.
    const Tabela vazia = Perfil::tabelaDistribuicao(Perfil::Distribuicao{}, 20);
    ASSERT_EQ(vazia.linhas.size(), 3u);
    EXPECT_EQ(linha(vazia.linhas[0]), "t:TOTAL | - | - | d:0 | d:0 | d:0");
}

TEST(TabelaDistribuicao, NaEstradaRetaOsTrechosSomamOTotal)
{
    const EstradaReta r;
    const Perfil::Distribuicao d = Perfil::distribuicao(r.notas);
    ASSERT_GE(d.trechos.size(), 1u);
    const Tabela t = Perfil::tabelaDistribuicao(d, r.kIntervalo);
    // The total is followed by the Sobra and Falta rows, which is why 3 rows are left out of the
    // sums.
    const size_t total = t.linhas.size() - 3;
    EXPECT_DOUBLE_EQ(somaDaColuna(t, 3, 3), numeroEm(t, total, 3));
    EXPECT_DOUBLE_EQ(somaDaColuna(t, 4, 3), numeroEm(t, total, 4));
    // What is left over or missing is the final balance.
    EXPECT_NEAR(
        numeroEm(t, total + 1, 3) - numeroEm(t, total + 2, 3), r.notas.back().bruckner, 1e-9);
}

TEST(TabelaPavimento, CamadasNoCabecalhoESomas)
{
    std::vector<Nota> notas{nota(QStringLiteral("0"), 0), nota(QStringLiteral("1"), 20),
        nota(QStringLiteral("2+10,00"), 50)};
    // Pavement rows ignore the first note, as volumes do, so its 1e6 area must not reach any row.
    notas[0].areaPavimentada = 1e6;
    notas[1].areaPavimentada = 140;
    notas[1].volumesCamadas = {7, 21};
    notas[2].areaPavimentada = 210;
    // This note has a volume for the first layer only. The missing second layer shows as 0.
    notas[2].volumesCamadas = {10.5};
    ParamSecao p;
    p.comPavimento = true;
    p.camadas = {{QStringLiteral("CBUQ"), 0.05}, {QStringLiteral("Base granular"), 0.15}};
    const Tabela t = Perfil::tabelaPavimento(notas, p);
    EXPECT_EQ(t.titulo, QStringLiteral("Pavimento"));
    // Layer headers show the name and the thickness in centimetres with a comma decimal: 0.05
    // prints as 5,0 cm.
    EXPECT_EQ(apoio::cabecalho(t),
        "De (estaca) | Até (estaca) | Distância (m) | Área pavimentada (m²) | CBUQ — 5,0 cm (m³) "
        "| Base granular — 15,0 cm (m³)");
    ASSERT_EQ(t.linhas.size(), 3u);
    EXPECT_EQ(linha(t.linhas[0]), "t:0 | t:1 | d:20 | d:140 | d:7 | d:21");
    EXPECT_EQ(linha(t.linhas[1]), "t:1 | t:2+10,00 | d:30 | d:210 | d:10.5 | d:0");
    EXPECT_EQ(linha(t.linhas[2]), "t:TOTAL | - | d:50 | d:350 | d:17.5 | d:21");

    p.camadas.clear();
    const Tabela sem = Perfil::tabelaPavimento(notas, p);
    // With no layers, only the four fixed columns are left.
    EXPECT_EQ(sem.cabecalho.size(), 4);
    EXPECT_EQ(linha(sem.linhas.back()), "t:TOTAL | - | d:50 | d:350");
    const Tabela poucas = Perfil::tabelaPavimento({notas[1]}, ParamSecao{});
    ASSERT_EQ(poucas.linhas.size(), 1u);
    // One note with default parameters gives the total alone, with distance 0 instead of an empty
    // cell.
    EXPECT_EQ(linha(poucas.linhas[0]), "t:TOTAL | - | d:0 | d:0");
}

// Two curves: C1 circular, 30° to the left, R 200; C2 with 40 m spirals, 40° to the right,
// R 300.
TEST(TabelaCurvas, CircularEComEspiral)
{
    const std::vector<QPointF> v
        = apoio::poligonal({1000, 1000}, 0, {{400, 30}, {500, -40}, {400, 0}});
    // Radii and spiral lengths go per vertex. The two end vertices carry 0, and only the second
    // curve has a 40 m spiral.
    const Perfil::Eixo eixo = Perfil::montarEixo(v, {0, 200, 300, 0}, {0, 0, 40, 0});
    ASSERT_EQ(eixo.curvas.size(), 2u);
    ParamSecao p;
    p.velocidadeDiretriz = 60;
    p.superelevacaoMaxima = 0.08;
    p.caimentoTransversal = 0.02;
    p.entreEixos = 6.1;
    p.faixas = 2;
    const std::vector<Tabela> ts = Perfil::tabelasRelatorio(eixo, {}, {}, {}, 20, p, 1);
    const Tabela& t = ts[4];
    EXPECT_EQ(apoio::cabecalho(t),
        "Curva | PI | Deflexão (°) | Lado | Raio (m) | Espiral Lc (m) | T (m) | D total (m) | "
        "Arco Dc (m) | E (m) | PC/TS (estaca) | SC (estaca) | CS (estaca) | PT/ST (estaca) | "
        "Superelevação (%) | Superlargura (m)");
    ASSERT_EQ(t.linhas.size(), 2u);
    const auto texto = [](const QString& s) { return QStringLiteral("t:") + s; };
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Perfil::CurvaHorizontal& c = eixo.curvas[k];
        const QList<QVariant>& l = t.linhas[k];
        EXPECT_EQ(celula(l[0]), texto(QStringLiteral("C%1").arg(k + 1)));
        EXPECT_EQ(celula(l[1]), texto(QStringLiteral("PI%1").arg(k + 1)));
        // The deflection column shows the size of the turn. Its direction goes to the Lado column.
        EXPECT_NEAR(l[2].toDouble(), k == 0 ? 30 : 40, 1e-9);
        EXPECT_EQ(
            celula(l[3]), texto(k == 0 ? QStringLiteral("esquerda") : QStringLiteral("direita")));
        EXPECT_EQ(l[4].toDouble(), c.raio);
        EXPECT_EQ(l[6].toDouble(), c.tangente);
        EXPECT_EQ(l[7].toDouble(), c.desenvolvimento);
        EXPECT_EQ(l[8].toDouble(), c.dc);
        EXPECT_EQ(l[9].toDouble(), c.externa);
        EXPECT_EQ(celula(l[10]), texto(Perfil::nomeEstaca(c.estacaTs, 20)));
        EXPECT_EQ(celula(l[13]), texto(Perfil::nomeEstaca(c.estacaSt, 20)));
        // Both options off.
        EXPECT_EQ(celula(l[14]), QStringLiteral("-"));
        EXPECT_EQ(celula(l[15]), QStringLiteral("-"));
    }
    // A circular curve has no spiral, so Lc, SC and CS are empty.
    EXPECT_EQ(celula(t.linhas[0][5]), QStringLiteral("-"));
    EXPECT_EQ(celula(t.linhas[0][11]), QStringLiteral("-"));
    EXPECT_EQ(celula(t.linhas[0][12]), QStringLiteral("-"));
    EXPECT_EQ(t.linhas[1][5].toDouble(), 40.0);
    EXPECT_EQ(celula(t.linhas[1][11]), texto(Perfil::nomeEstaca(eixo.curvas[1].estacaSc, 20)));
    EXPECT_EQ(celula(t.linhas[1][12]), texto(Perfil::nomeEstaca(eixo.curvas[1].estacaCs, 20)));
    // With a spiral, SC follows TS by the spiral length, so the two stake names differ.
    EXPECT_NE(celula(t.linhas[1][11]), celula(t.linhas[1][10]));

    p.comSuperelevacao = true;
    p.comSuperlargura = true;
    const Tabela com = Perfil::tabelasRelatorio(eixo, {}, {}, {}, 20, p, 1)[4];
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const double raio = eixo.curvas[k].raio;
        const double e = Perfil::superelevacaoParaRaio(raio, 60, 0.08, 0.02);
        // Both radii call for more than the 2 % crown, and the cell shows the rate as a
        // percentage.
        EXPECT_GT(e, 0.02);
        EXPECT_DOUBLE_EQ(com.linhas[k][14].toDouble(), 100 * e);
        EXPECT_EQ(com.linhas[k][15].toDouble(), Perfil::superlarguraParaRaio(raio, 60, 6.1, 2));
    }
    // A wheelbase longer than the radius gives no widening: the number 0, not an empty cell.
    p.entreEixos = 500;
    // The curve tables are rebuilt with the new wheelbase.
    const Tabela zero = Perfil::tabelasRelatorio(eixo, {}, {}, {}, 20, p, 1)[4];
    EXPECT_EQ(celula(zero.linhas[0][15]), QStringLiteral("d:0"));
}

TEST(TabelaCurvas, DeflexaoNulaEhDireita)
{
    Perfil::Eixo eixo;
    eixo.curvas.resize(1);
    // The PI label takes its number from the pi field and not from the curve's place in the list.
    eixo.curvas[0].pi = 4;
    eixo.curvas[0].raio = 100;
    const Tabela t = Perfil::tabelasRelatorio(eixo, {}, {}, {}, 20, ParamSecao{}, 1)[4];
    EXPECT_EQ(celula(t.linhas[0][1]), QStringLiteral("t:PI4"));
    // A zero deflection, the default here, is reported as a right-hand curve.
    EXPECT_EQ(celula(t.linhas[0][3]), QStringLiteral("t:direita"));
}

TEST(TabelaGreide, NumeradoDeZeroComARampaSeguinte)
{
    // Each PVI is {progressive, elevation, vertical curve length}.
    const std::vector<Perfil::Pvi> pvis{{0, 100, 0}, {125, 102.5, 40}, {125, 103.5, 0}};
    const Tabela t = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, pvis, 20, ParamSecao{}, 1)[5];
    EXPECT_EQ(apoio::cabecalho(t),
        "PVI | Estaca | Progressiva (m) | Cota (m) | Curva vertical L (m) | Rampa seguinte (%)");
    ASSERT_EQ(t.linhas.size(), 3u);
    // The grade after PVI 0 is 100 · (102.5 − 100) / 125 = 2 %.
    EXPECT_EQ(linha(t.linhas[0]), "i:0 | t:0 | d:0 | d:100 | d:0 | d:2");
    // Two PVIs at one distance: the grade over 1e-9 m.
    EXPECT_EQ(celula(t.linhas[1][0]), QStringLiteral("i:1"));
    EXPECT_EQ(celula(t.linhas[1][1]), QStringLiteral("t:6+5,00"));
    EXPECT_DOUBLE_EQ(t.linhas[1][5].toDouble(), 100 * (103.5 - 102.5) / 1e-9);
    // The last PVI has no next grade, so that cell is empty.
    EXPECT_EQ(linha(t.linhas[2]), "i:2 | t:6+5,00 | d:125 | d:103.5 | d:0 | -");

    const Tabela um
        = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, {{50, 10, 0}}, 20, ParamSecao{}, 1)[5];
    ASSERT_EQ(um.linhas.size(), 1u);
    EXPECT_EQ(linha(um.linhas[0]), "i:0 | t:2+10,00 | d:50 | d:10 | d:0 | -");
}

// Renders every row through linha, so a whole table can be compared with a list of expected
// strings.
std::vector<std::string> itens(const Tabela& t)
{
    std::vector<std::string> l;
    for (const QList<QVariant>& c : t.linhas)
        l.push_back(linha(c));
    return l;
}

TEST(TabelaParametros, QuinzeLinhasFixasComTudoDesligado)
{
    Perfil::Eixo eixo;
    eixo.comprimento = 1234.5;
    // tipoSimples(7) gives a platform of 7 m. The left width shows half of it, 3.5, while the
    // right width is set explicitly to 4.
    ParamSecao p = apoio::tipoSimples(7);
    p.larguraDireita = 4;
    p.velocidadeDiretriz = 60;
    p.superelevacaoMaxima = 0.08;
    p.comprimentoTransicao = 30;
    p.entreEixos = 6;
    // A layer is given but comPavimento is off, so no pavement row appears.
    p.camadas = {{QStringLiteral("CBUQ"), 0.05}};
    // The last argument, 1.3, is the compaction factor, which the parameters table lists as such.
    const Tabela t = Perfil::tabelasRelatorio(eixo, {}, {}, {}, 20, p, 1.3)[6];
    EXPECT_EQ(apoio::cabecalho(t), "Item | Valor");
    const std::vector<std::string> esperado{
        "t:Comprimento do eixo (m) | d:1234.5",
        "t:Estaqueamento (m) | d:20",
        "t:Largura à esquerda (m) | d:3.5",
        "t:Largura à direita (m) | d:4",
        "t:Caimento transversal (%) | d:2",
        "t:Talude de corte (H:V) | d:1",
        "t:Talude de aterro (H:V) | d:1.5",
        "t:Superelevação | t:não",
        "t:Velocidade diretriz (km/h) | d:60",
        "t:Superelevação máxima (%) | d:8",
        "t:Transição (m) | d:30",
        "t:Fator de compactação | d:1.3",
        "t:Superlargura | t:não",
        "t:Sarjeta (nos cortes) | t:não",
        "t:Banqueta (nos cortes) | t:não",
    };
    EXPECT_EQ(itens(t), esperado);
}

TEST(TabelaParametros, OpcoesLigadasNaOrdem)
{
    ParamSecao p;
    p.larguraPlataforma = 7;
    // With both widths at −1, the widths are left to the builder. Only the rows from index 12 on
    // are checked below.
    p.larguraEsquerda = -1;
    p.larguraDireita = -1;
    p.comSuperelevacao = true;
    p.comSuperlargura = true;
    p.entreEixos = 6.1;
    p.faixas = 2;
    p.comSarjeta = true;
    p.larguraSarjeta = 0.5;
    p.profundidadeSarjeta = 0.15;
    p.comBanqueta = true;
    p.larguraBanqueta = 3;
    p.alturaBanqueta = 8;
    p.comExpurgo = true;
    p.espessuraExpurgo = 0.25;
    p.comDegraus = true;
    p.alturaDegrau = 0.5;
    p.inclinacaoDegraus = 0.25;
    p.duplicacao = true;
    p.ladoDuplicacao = 0;
    p.afastamentoDuplicacao = 2;
    p.pistaDupla = true;
    p.larguraCanteiro = 6;
    p.rebaixoCanteiro = 0.5;
    p.comPavimento = true;
    p.camadas = {{QStringLiteral("CBUQ"), 0.05}, {QStringLiteral("Base"), 0.25}};
    // Width stretches are {start, end, left, right, transition}. A negative width prints as
    // "mantém". The ends print as stakes in the order given, even when the second lies before the
    // first.
    p.trechosLargura = {{120, 200, 3.5, -1, 10}, {250.5, 230, -2, 4, 0}};
    const Tabela t = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, {}, 20, p, 1)[6];
    const std::vector<std::string> todas = itens(t);
    // 12 fixed rows before Superlargura, then 14 rows for the options turned on.
    ASSERT_EQ(todas.size(), 26u);
    const std::vector<std::string> depoisDasFixas(todas.begin() + 12, todas.end());
    const std::vector<std::string> esperado{
        "t:Superlargura | t:sim — entre-eixos 6,10 m, 2 faixa(s)",
        "t:Sarjeta (nos cortes) | t:sim — 0,50 m × 0,15 m",
        "t:Banqueta (nos cortes) | t:sim — 3,00 m de largura a cada 8,00 m de altura",
        "t:Expurgo — espessura (m) | d:0.25",
        "t:Degraus — altura (m) | d:0.5",
        "t:Degraus — a partir da inclinação do terreno (%) | d:25",
        "t:Duplicação — pista nova | t:à direita do eixo existente",
        "t:Duplicação — eixo existente → bordo interno da pista nova (m) | d:2",
        "t:Pista dupla — canteiro central (m) | d:6",
        "t:Canteiro — rebaixo no meio (m) | d:0.5",
        "t:Pavimento — CBUQ (cm) | d:5",
        "t:Pavimento — Base (cm) | d:25",
        "t:Trecho de largura 1 | t:est. 6 a 10 · esquerda 3,50 m · direita mantém · transição "
        "10,0 m",
        "t:Trecho de largura 2 | t:est. 12+10,50 a 11+10,00 · esquerda mantém · direita 4,00 m · "
        "transição 0,0 m",
    };
    EXPECT_EQ(depoisDasFixas, esperado);
    EXPECT_EQ(todas[7], "t:Superelevação | t:sim");

    // Side −1 puts the new carriageway on the left. Its row stays at index 18, since the rows
    // before it do not change.
    p.ladoDuplicacao = -1;
    const Tabela esquerda = Perfil::tabelasRelatorio(Perfil::Eixo{}, {}, {}, {}, 20, p, 1)[6];
    EXPECT_EQ(
        linha(esquerda.linhas[18]), "t:Duplicação — pista nova | t:à esquerda do eixo existente");
}

} // namespace
