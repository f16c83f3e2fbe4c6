// Stake-out points of the cross-sections: positions and elevations on the straight road against
// hand formulas, the point groups a section gets or loses, the names, and the collector text
// and workbook.

#include "ApoioRelatorio.h"
#include "LeitorXlsx.h"
#include "Leitores.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Perfil::OpcoesLocacao;
using Perfil::PontoLocacao;
using Perfil::Secao;

// All three stake-out options are on. The cases below show that {true, false, false} keeps only
// the axis point, and that clearing comOffsets drops the OE/OD offset points.
const OpcoesLocacao kTudo{true, true, true};

// An axis along +x: a point at offset o of station d lies at (d, −o).
const Perfil::Eixo& eixoLeste()
{
    // The axis is a static, so it is built once and shared by every test. It is a straight line
    // from (0,0) to (1000,0), so station d maps to e = d, and offset o maps to n = −o.
    static const Perfil::Eixo e = Perfil::montarEixo({{0, 0}, {1000, 0}}, {}, {});
    return e;
}

// A fill section on level ground at 98.5: edges at 100.00 3.5 m out, toes 3.0 m further.
Secao secaoDeAterro()
{
    Secao s;
    // The expected names show the comma becoming a dot and the trailing "(PC1)" mark dropping out,
    // giving "E12+10.30-…". A mark at the start of a label stays, as the last case of
    // GruposDePontosPorSecao shows.
    s.rotulo = QStringLiteral("12+10,30 (PC1)");
    s.distancia = 250.3;
    s.temTerreno = true;
    s.cotaTerreno = 98.5;
    s.cotaProjeto = 100.07;
    // cotaSubleito equals cotaProjeto, so the axis keeps the plain description "eixo". The cases
    // that lower it get "eixo (subleito)" instead.
    s.cotaSubleito = 100.07;
    // The toes at ±6.5 land exactly on the 98.5 ground. Each toe is therefore 6.5 − 3.5 = 3.0 m
    // from its edge and 100.0 − 98.5 = 1.5 m below it.
    s.projeto = {{-6.5, 98.5}, {-3.5, 100.0}, {0, 100.07}, {3.5, 100.0}, {6.5, 98.5}};
    s.terreno = {{-20, 98.5}, {20, 98.5}};
    s.bordoEsquerdo = {-3.5, 100.0};
    s.bordoDireito = {3.5, 100.0};
    s.terrenoNoBordoEsquerdo = true;
    s.terrenoNoBordoDireito = true;
    return s;
}

// Joins the point codes with single spaces, so the order of the points can be compared in one
// string. An empty vector yields an empty QString.
QString codigos(const std::vector<PontoLocacao>& pontos)
{
    QStringList l;
    for (const PontoLocacao& p : pontos)
        l << p.codigo;
    return l.join(u' ');
}

// Returns the first point whose code matches.
const PontoLocacao& ponto(const std::vector<PontoLocacao>& pontos, const QString& codigo)
{
    for (const PontoLocacao& p : pontos) {
        if (p.codigo == codigo)
            return p;
    }
    // A missing code records a non-fatal failure and returns this static default point. The
    // lambdas can then keep reading fields without a dangling reference.
    static const PontoLocacao nenhum;
    ADD_FAILURE() << "no point " << codigo.toStdString();
    return nenhum;
}

TEST(LocacaoSecoes, AterroEmTerrenoPlanoCampoACampo)
{
    // Starting at −1 proves that pontosLocacao writes the count even when the count is zero.
    int incompletas = -1;
    const std::vector<PontoLocacao> p
        = Perfil::pontosLocacao(eixoLeste(), {secaoDeAterro()}, kTudo, &incompletas);
    EXPECT_EQ(incompletas, 0);
    // This is an ASSERT, not an EXPECT. It stops the test before the loop indexes esperado past
    // its five rows, in case the point list has a different length.
    ASSERT_EQ(codigos(p), QStringLiteral("OE BE EX BD OD"));
    const struct {
        const char* nome;
        const char* descricao;
        double afastamento, cotaProjeto, distanciaBordo, desnivelBordo;
    } esperado[] = {
        {"E12+10.30-OE", "pé do aterro (esquerda)", -6.5, 98.5, 3.0, 1.5},
        {"E12+10.30-BE", "bordo esquerdo", -3.5, 100.0, 0, 0},
        {"E12+10.30-EX", "eixo", 0, 100.07, 0, 0},
        {"E12+10.30-BD", "bordo direito", 3.5, 100.0, 0, 0},
        {"E12+10.30-OD", "pé do aterro (direita)", 6.5, 98.5, 3.0, 1.5},
    };
    for (size_t k = 0; k < p.size(); ++k) {
        SCOPED_TRACE(esperado[k].nome);
        EXPECT_EQ(p[k].nome, QString::fromUtf8(esperado[k].nome));
        EXPECT_EQ(p[k].descricao, QString::fromUtf8(esperado[k].descricao));
        EXPECT_EQ(p[k].estaca, QStringLiteral("12+10,30 (PC1)"));
        // The station distance is copied unchanged, so exact equality holds. Positions, which go
        // through the axis geometry, are only checked to 1e-9.
        EXPECT_EQ(p[k].distancia, 250.3);
        EXPECT_EQ(p[k].afastamento, esperado[k].afastamento);
        EXPECT_NEAR(p[k].e, 250.3, 1e-9);
        EXPECT_NEAR(p[k].n, -esperado[k].afastamento, 1e-9);
        // The design elevations come straight from the profile vertices, so no tolerance is used.
        EXPECT_EQ(p[k].cotaProjeto, esperado[k].cotaProjeto);
        EXPECT_TRUE(p[k].temTerreno);
        EXPECT_DOUBLE_EQ(p[k].cotaTerreno, 98.5);
        // A positive level difference means the offset lies below the edge (fill). The cut case
        // expects −1.5 for a crest 1.5 m above the edge.
        EXPECT_DOUBLE_EQ(p[k].distanciaBordo, esperado[k].distanciaBordo);
        EXPECT_DOUBLE_EQ(p[k].desnivelBordo, esperado[k].desnivelBordo);
    }
}

// The table is run against a fresh fill section and kTudo. Each case's lambda changes the section
// or the options, then the codes, the incomplete count and any extra checks are compared.
TEST(LocacaoSecoes, GruposDePontosPorSecao)
{
    const struct {
        const char* nome;
        std::function<void(Secao&, OpcoesLocacao&)> ajustar;
        const char* codigos;
        int incompletas;
        std::function<void(const std::vector<PontoLocacao>&)> conferir;
    } casos[] = {
        {"tudo desligado",
            [](Secao& s, OpcoesLocacao& o) {
                // With every option off, nothing is produced. Even a section flagged incompleta
                // adds nothing to the count.
                o = {};
                s.incompleta = true;
            },
            "", 0, nullptr},
        {"só o eixo",
            [](Secao&, OpcoesLocacao& o) {
                o = {true, false, false};
            },
            "EX", 0, nullptr},
        {"sem terreno no eixo",
            [](Secao& s, OpcoesLocacao&) {
                // When the section has no terrain at the axis, it gives no points at all. It is
                // not counted as incomplete either.
                s.temTerreno = false;
                s.incompleta = true;
            },
            "", 0, nullptr},
        {"projeto de um ponto",
            [](Secao& s, OpcoesLocacao&) {
                // A design profile of a single vertex also yields no points.
                s.projeto.resize(1);
                s.incompleta = true;
            },
            "", 0, nullptr},
        {"incompleta com canteiro",
            [](Secao& s, OpcoesLocacao&) {
                // An incomplete section loses its offsets but keeps the edges and the axis. It is
                // counted once because offsets were requested; the next case shows it is not
                // counted when they were not.
                s.incompleta = true;
                s.meioCanteiro = 4;
            },
            "BE BIE EX BID BD", 1, nullptr},
        {"incompleta sem offsets pedidos",
            [](Secao& s, OpcoesLocacao& o) {
                s.incompleta = true;
                o.comOffsets = false;
            },
            "BE EX BD", 0, nullptr},
        {"terreno aquém do bordo esquerdo",
            [](Secao& s, OpcoesLocacao&) { s.terrenoNoBordoEsquerdo = false; }, "OE EX BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_EQ(ponto(p, QStringLiteral("OE")).distanciaBordo, 0.0);
                EXPECT_EQ(ponto(p, QStringLiteral("OE")).desnivelBordo, 0.0);
                EXPECT_DOUBLE_EQ(ponto(p, QStringLiteral("OD")).distanciaBordo, 3.0);
            }},
        {"bordo no eixo não é bordo",
            [](Secao& s, OpcoesLocacao&) {
                // An edge lying on the axis (offset 0) is not staked as BD. The right offset then
                // has no edge to measure from, so its distance is 0.
                s.bordoDireito = {0, 100};
            },
            "OE BE EX OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_EQ(ponto(p, QStringLiteral("OD")).distanciaBordo, 0.0);
            }},
        {"corte à esquerda",
            [](Secao& s, OpcoesLocacao&) {
                s.corteEsquerdo = true;
                // This raises the left end to 101.5, 1.5 m above the 100.0 edge. The left offset
                // becomes a cut crest with level −1.5, while the right side stays a fill toe.
                s.projeto.front() = {-6.5, 101.5};
            },
            "OE BE EX BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                const PontoLocacao& oe = ponto(p, QStringLiteral("OE"));
                EXPECT_EQ(oe.descricao, QStringLiteral("crista do corte (esquerda)"));
                EXPECT_DOUBLE_EQ(oe.desnivelBordo, -1.5);
                EXPECT_EQ(ponto(p, QStringLiteral("OD")).descricao,
                    QStringLiteral("pé do aterro (direita)"));
            }},
        {"pista dupla",
            [](Secao& s, OpcoesLocacao&) {
                // A median half-width of 4 adds the inner edges at ±4, placed at cotaSubleito
                // (99.9). The axis keeps 100.07 but is described as the middle of the median.
                s.meioCanteiro = 4;
                s.cotaSubleito = 99.9;
            },
            "OE BE BIE EX BID BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                const PontoLocacao& bie = ponto(p, QStringLiteral("BIE"));
                EXPECT_EQ(bie.afastamento, -4.0);
                EXPECT_EQ(bie.cotaProjeto, 99.9);
                EXPECT_EQ(bie.descricao, QStringLiteral("bordo interno esquerdo (canteiro)"));
                const PontoLocacao& bid = ponto(p, QStringLiteral("BID"));
                EXPECT_EQ(bid.afastamento, 4.0);
                EXPECT_EQ(bid.cotaProjeto, 99.9);
                EXPECT_NEAR(bid.n, -4.0, 1e-9);
                const PontoLocacao& ex = ponto(p, QStringLiteral("EX"));
                EXPECT_EQ(ex.descricao, QStringLiteral("eixo (meio do canteiro)"));
                EXPECT_EQ(ex.cotaProjeto, 100.07);
            }},
        {"pavimento sem canteiro", [](Secao& s, OpcoesLocacao&) { s.cotaSubleito = 99.52; },
            "OE BE EX BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_EQ(
                    ponto(p, QStringLiteral("EX")).descricao, QStringLiteral("eixo (subleito)"));
            }},
        {"duplicação",
            [](Secao& s, OpcoesLocacao&) {
                // In a widening, EXN replaces EX at the lateral shift of 9.5. Its elevation is
                // cotaEixoPistaNova less the gap cotaProjeto − cotaSubleito: 101.2 − 0.55 =
                // 100.65.
                s.duplicacao = true;
                s.cotaSubleito = 99.52;
                s.deslocamentoLateral = 9.5;
                s.cotaEixoPistaNova = 101.2;
            },
            "OE BE EXN BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                const PontoLocacao& exn = ponto(p, QStringLiteral("EXN"));
                EXPECT_EQ(exn.nome, QStringLiteral("E12+10.30-EXN"));
                EXPECT_EQ(exn.descricao, QStringLiteral("eixo da pista nova"));
                EXPECT_EQ(exn.afastamento, 9.5);
                EXPECT_NEAR(exn.cotaProjeto, 101.2 - (100.07 - 99.52), 1e-12);
                EXPECT_NEAR(exn.n, -9.5, 1e-9);
            }},
        {"offset fora do terreno",
            [](Secao& s, OpcoesLocacao&) {
                // The terrain now starts at −5. The left toe at −6.5 falls outside it, so it
                // reports no terrain with elevation 0, while the left edge at −3.5 still reads
                // 98.5.
                s.terreno = {{-5, 98.5}, {20, 98.5}};
            },
            "OE BE EX BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_FALSE(ponto(p, QStringLiteral("OE")).temTerreno);
                EXPECT_EQ(ponto(p, QStringLiteral("OE")).cotaTerreno, 0.0);
                EXPECT_TRUE(ponto(p, QStringLiteral("BE")).temTerreno);
            }},
        {"projeto sem o eixo",
            [](Secao& s, OpcoesLocacao&) {
                // With no design vertex at or left of the axis, the axis elevation falls back to
                // cotaSubleito, 99.6.
                s.projeto = {{0.5, 100.0}, {6.5, 98.5}};
                s.cotaSubleito = 99.6;
            },
            "OE BE EX BD OD", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_EQ(ponto(p, QStringLiteral("EX")).cotaProjeto, 99.6);
            }},
        {"rótulo começado pela marca",
            [](Secao& s, OpcoesLocacao& o) {
                // A label beginning with the mark keeps it in the name. Only the comma turns into
                // a dot, and the estaca field keeps the label verbatim.
                s.rotulo = QStringLiteral(" (PC1) 3,5");
                o = {true, false, false};
            },
            "EX", 0,
            [](const std::vector<PontoLocacao>& p) {
                EXPECT_EQ(p[0].nome, QStringLiteral("E (PC1) 3.5-EX"));
                EXPECT_EQ(p[0].estaca, QStringLiteral(" (PC1) 3,5"));
            }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Secao s = secaoDeAterro();
        OpcoesLocacao o = kTudo;
        c.ajustar(s, o);
        int incompletas = -1;
        const std::vector<PontoLocacao> p
            = Perfil::pontosLocacao(eixoLeste(), {s, s}, o, &incompletas);
        const QString um = QString::fromUtf8(c.codigos);
        // An empty expectation must stay an empty QString rather than become a lone space.
        EXPECT_EQ(codigos(p), um.isEmpty() ? QString() : um + u' ' + um);
        EXPECT_EQ(incompletas, 2 * c.incompletas);
        if (c.conferir)
            c.conferir(p);
    }
    // An empty section list yields no points, and a null count pointer is accepted.
    EXPECT_TRUE(Perfil::pontosLocacao(eixoLeste(), {}, kTudo, nullptr).empty());
}

// The oblique road at survey coordinates: at station 0, 2 m of fill (edges at 101.93, toes
// 1.93 · 1.5 beyond them); at station 5, 3 m of cut (terrain 105, crests 3.07 · 1 beyond the
// edges). A point at offset o of the axis point P lies at P + o · (0.6, −0.8).
TEST(LocacaoSecoes, EstradaRetaContraAsFormulas)
{
    const apoio::EstradaReta r;
    int incompletas = -1;
    const std::vector<PontoLocacao> p
        = Perfil::pontosLocacao(r.eixo, r.secoes, kTudo, &incompletas);
    EXPECT_EQ(incompletas, 0);
    // Thirty points are six sections of the five fill/cut codes. Index 25 is the first point of
    // the sixth section (E5, at 100 m) and 29 is its last.
    ASSERT_EQ(p.size(), 30u);
    const QPointF normal(0.6, -0.8);
    const struct {
        size_t indice;
        const char* nome;
        double d, afastamento, cotaProjeto, cotaTerreno, distanciaBordo, desnivelBordo;
        const char* descricao;
    } esperado[] = {
        {0, "E0-OE", 0, -(3.5 + 1.93 * 1.5), 100, 100, 1.93 * 1.5, 1.93, "pé do aterro (esquerda)"},
        {1, "E0-BE", 0, -3.5, 101.93, 100, 0, 0, "bordo esquerdo"},
        {2, "E0-EX", 0, 0, 102, 100, 0, 0, "eixo"},
        {3, "E0-BD", 0, 3.5, 101.93, 100, 0, 0, "bordo direito"},
        {4, "E0-OD", 0, 3.5 + 1.93 * 1.5, 100, 100, 1.93 * 1.5, 1.93, "pé do aterro (direita)"},
        {25, "E5-OE", 100, -(3.5 + 3.07), 105, 105, 3.07, -3.07, "crista do corte (esquerda)"},
        {29, "E5-OD", 100, 3.5 + 3.07, 105, 105, 3.07, -3.07, "crista do corte (direita)"},
    };
    for (const auto& c : esperado) {
        SCOPED_TRACE(c.nome);
        const PontoLocacao& q = p[c.indice];
        // This is the axis point at the row's station, from the road's origin and unit direction.
        const QPointF P = r.origem + c.d * r.direcao;
        EXPECT_EQ(q.nome, QString::fromUtf8(c.nome));
        EXPECT_EQ(q.descricao, QString::fromUtf8(c.descricao));
        EXPECT_NEAR(q.afastamento, c.afastamento, 1e-6);
        // The expected position is the axis point moved along the normal by the signed offset. For
        // example, E0-OE at −6.395 lies 3.837 east and 5.116 north of the origin.
        EXPECT_NEAR(q.e, P.x() + c.afastamento * normal.x(), 1e-6);
        EXPECT_NEAR(q.n, P.y() + c.afastamento * normal.y(), 1e-6);
        EXPECT_NEAR(q.cotaProjeto, c.cotaProjeto, 1e-6);
        EXPECT_TRUE(q.temTerreno);
        EXPECT_NEAR(q.cotaTerreno, c.cotaTerreno, 1e-6);
        EXPECT_NEAR(q.distanciaBordo, c.distanciaBordo, 1e-6);
        EXPECT_NEAR(q.desnivelBordo, c.desnivelBordo, 1e-6);
    }
    // The left lies to the left of the direction of travel.
    const QPointF P = r.origem;
    // This is the 2-D cross product of the direction with the vector from the origin to the first
    // point. A positive value puts the left toe on the left-hand side of travel.
    const double ladoOE = r.direcao.x() * (p[0].n - P.y()) - r.direcao.y() * (p[0].e - P.x());
    EXPECT_GT(ladoOE, 0);
}

TEST(LocacaoSecoes, TextoDaColetoraByteAByte)
{
    PontoLocacao a;
    a.nome = QStringLiteral("E12+10.30-OE");
    a.n = 7400000.12346;
    a.e = -0.5;
    a.cotaProjeto = 12.3456789;
    PontoLocacao b;
    b.nome = QStringLiteral("E13-EX");
    b.e = 1e6;
    // Each line holds the name, then N, E and design elevation with four decimals, ending in CRLF.
    // For example, 7400000.12346 rounds to 7400000.1235, and 1e6 prints in full rather than in
    // exponent form.
    EXPECT_EQ(Perfil::csvLocacao({a, b}),
        QStringLiteral("E12+10.30-OE,7400000.1235,-0.5000,12.3457\r\n"
                       "E13-EX,0.0000,1000000.0000,0.0000\r\n"));
    // No points yield an empty text, with no header line.
    EXPECT_EQ(Perfil::csvLocacao({}), QString());
}

TEST(LocacaoSecoes, PlanilhaLidaPeloOpenpyxl)
{
    // The second section's terrain stops 5 m left of the axis, short of its left edge.
    Secao curta = secaoDeAterro();
    curta.rotulo = QStringLiteral("13");
    curta.distancia = 260;
    // Terrain starting at −5 with terrainNoBordoEsquerdo off drops BE from the second section.
    // This leaves nine points.
    curta.terreno = {{-5, 98.5}, {20, 98.5}};
    curta.terrenoNoBordoEsquerdo = false;
    const std::vector<PontoLocacao> pontos
        = Perfil::pontosLocacao(eixoLeste(), {secaoDeAterro(), curta}, kTudo, nullptr);
    ASSERT_EQ(codigos(pontos), QStringLiteral("OE BE EX BD OD OE EX BD OD"));
    // Both the workbook written here and the later unwritable path sit under a folder from
    // leitores::novaPasta.
    const QString caminho = leitores::novaPasta() + QStringLiteral("/locacao.xlsx");
    QString erro;
    ASSERT_TRUE(Perfil::escreverXlsxLocacao(caminho, pontos, &erro)) << erro.toStdString();
    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].nome, QStringLiteral("Locação"));
    const auto& l = abas[0].linhas;
    // One header row plus the nine points.
    ASSERT_EQ(l.size(), 10u);
    const QStringList cabecalho{QStringLiteral("Ponto"), QStringLiteral("Estaca"),
        QStringLiteral("Código"), QStringLiteral("Descrição"),
        QStringLiteral("Offset (m; − esq. / + dir.)"), QStringLiteral("E (m)"),
        QStringLiteral("N (m)"), QStringLiteral("Cota de projeto (m)"),
        QStringLiteral("Cota do terreno (m)"), QStringLiteral("Corte (+) / aterro (−) (m)"),
        QStringLiteral("Offset → bordo: distância (m)"),
        QStringLiteral("Offset → bordo: desnível (m)")};
    ASSERT_EQ(l[0].size(), 12u);
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(l[0][size_t(j)].valor.toString(), cabecalho[j]);

    // A cell as "tipo:valor" ("" for empty), numbers rounded to the micrometre.
    const auto v = [&](size_t i, size_t j) {
        const teste::CelulaLida& c = l[i][j];
        if (c.tipo.isEmpty())
            return QString();
        if (c.tipo == QStringLiteral("str"))
            return c.valor.toString();
        return QString::number(c.valor.toDouble(), 'f', 6);
    };
    const struct {
        size_t linha;
        const char* celulas[12];
    } esperado[] = {
        {1,
            {"E12+10.30-OE", "12+10,30 (PC1)", "OE", "pé do aterro (esquerda)", "-6.500000",
                "250.300000", "6.500000", "98.500000", "98.500000", "", "3.000000", "1.500000"}},
        {2,
            {"E12+10.30-BE", "12+10,30 (PC1)", "BE", "bordo esquerdo", "-3.500000", "250.300000",
                "3.500000", "100.000000", "98.500000", "-1.500000", "", ""}},
        {6,
            {"E13-OE", "13", "OE", "pé do aterro (esquerda)", "-6.500000", "260.000000", "6.500000",
                "98.500000", "", "", "0.000000", "0.000000"}},
        {7,
            {"E13-EX", "13", "EX", "eixo", "0.000000", "260.000000", "0.000000", "100.070000",
                "98.500000", "-1.570000", "", ""}},
    };
    for (const auto& e : esperado) {
        for (size_t j = 0; j < 12; ++j) {
            // Row and column are reported one-based, as a spreadsheet shows them.
            SCOPED_TRACE(testing::Message() << "linha " << e.linha + 1 << ", coluna " << j + 1);
            EXPECT_EQ(v(e.linha, j), QString::fromUtf8(e.celulas[j]));
        }
    }

    // Rewriting the same path with no points still produces the sheet with its header row alone.
    ASSERT_TRUE(Perfil::escreverXlsxLocacao(caminho, {}, &erro)) << erro.toStdString();
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].linhas.size(), 1u);

    // Clearing the text lets the check below see only the message from this failed write.
    erro.clear();
    // The subfolder "falta" is never created, so opening the file fails and the writer returns
    // false.
    EXPECT_FALSE(Perfil::escreverXlsxLocacao(
        leitores::novaPasta() + QStringLiteral("/falta/l.xlsx"), pontos, &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
}

} // namespace
