// Design-norm tables: display names, the class tables by class and relief, the speed tables
// with their interpolation, and the minimum radius of each standard.

#include "Perfil.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>

namespace {

using namespace Perfil;

// Quiet NaN used to check that a speed which is not a number comes back as NaN rather than as a
// table value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NomesDeNorma, TodasAsEntradasEForaDaLista)
{
    // Listed in the enum's order: the loop below casts each index 0 to 6 to Classe, so this order
    // must match the enum's.
    const char16_t* classes[] = {u"Classe 0", u"Classe I-A", u"Classe I-B", u"Classe II",
        u"Classe III", u"Classe IV-A", u"Classe IV-B"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(nomeClasse(static_cast<Classe>(c)), QString::fromUtf16(classes[c]));
    EXPECT_EQ(nomeRelevo(Plano), QStringLiteral("plano"));
    EXPECT_EQ(nomeRelevo(Ondulado), QStringLiteral("ondulado"));
    EXPECT_EQ(nomeRelevo(Montanhoso), QStringLiteral("montanhoso"));
    EXPECT_EQ(nomeNorma(Dnit),
        QStringLiteral("DNIT — Manual de Projeto Geométrico de Rodovias Rurais (1999) · DER/PR"));
    EXPECT_EQ(nomeNorma(DerSp), QStringLiteral("DER/SP — IP-DE-F00/001 (2005)"));

    // Outside the lists: the last entry, and DNIT for any standard but DER/SP.
    EXPECT_EQ(nomeClasse(static_cast<Classe>(7)), QStringLiteral("Classe IV-B"));
    // A negative value also falls back to the last entry, so both ends of the class list resolve
    // to IV-B.
    EXPECT_EQ(nomeClasse(static_cast<Classe>(-1)), QStringLiteral("Classe IV-B"));
    EXPECT_EQ(nomeRelevo(static_cast<Relevo>(3)), QStringLiteral("montanhoso"));
    EXPECT_EQ(nomeRelevo(static_cast<Relevo>(-5)), QStringLiteral("montanhoso"));
    // Any Norma value other than DerSp gets the DNIT name, including values past the enum.
    EXPECT_EQ(nomeNorma(static_cast<Norma>(2)), nomeNorma(Dnit));
}

TEST(TabelasDeClasse, PontosDasTabelas)
{
    // One row per class and relief, with the expected minimum speed, the maximum grade under each
    // standard, and the minimum lane and shoulder widths.
    struct Caso {
        Classe classe;
        Relevo relevo;
        double velocidade, rampaDnit, rampaDerSp, faixa, acostamento;
    };
    const Caso casos[] = {
        {Classe0, Plano, 120, 3, 3, 3.6, 3.5},
        {Classe0, Montanhoso, 80, 5, 5, 3.6, 3.0},
        {ClasseIA, Ondulado, 80, 4.5, 4.5, 3.6, 2.5},
        {ClasseIB, Ondulado, 80, 4.5, 4.5, 3.6, 2.5},
        {ClasseIB, Montanhoso, 60, 6, 6, 3.5, 2.5},
        {ClasseII, Plano, 100, 3, 3, 3.6, 2.5},
        {ClasseII, Ondulado, 70, 5, 5, 3.5, 2.5},
        {ClasseII, Montanhoso, 50, 7, 7, 3.3, 2.0},
        {ClasseIII, Ondulado, 60, 6, 6, 3.3, 2.0},
        {ClasseIII, Montanhoso, 40, 8, 8, 3.3, 1.5},
        {ClasseIVA, Plano, 60, 4, 4, 3.0, 1.3},
        {ClasseIVA, Montanhoso, 30, 8, 8, 3.0, 0.8},
        {ClasseIVB, Plano, 60, 6, 6, 2.5, 1.0},
        {ClasseIVB, Ondulado, 40, 8, 8, 2.5, 1.0},
        // DER/SP's one departure from the class table.
        {ClasseIVB, Montanhoso, 30, 8, 10, 2.5, 0.5},
        // Outside the lists: Classe IV-B, montanhoso.
        {static_cast<Classe>(9), Montanhoso, 30, 8, 10, 2.5, 0.5},
        {ClasseII, static_cast<Relevo>(7), 50, 7, 7, 3.3, 2.0},
    };
    for (const Caso& c : casos) {
        // Labels any failure with the class and relief names, so a bad row can be found without an
        // index.
        SCOPED_TRACE(nomeClasse(c.classe).toStdString() + " " + nomeRelevo(c.relevo).toStdString());
        // EXPECT_EQ compares exactly: the class tables must return stored values, with no
        // arithmetic on them.
        EXPECT_EQ(velocidadeMinimaClasse(c.classe, c.relevo), c.velocidade);
        EXPECT_EQ(rampaMaximaClasse(c.classe, c.relevo, Dnit), c.rampaDnit);
        EXPECT_EQ(rampaMaximaClasse(c.classe, c.relevo, DerSp), c.rampaDerSp);
        EXPECT_EQ(larguraFaixaMinima(c.classe, c.relevo), c.faixa);
        EXPECT_EQ(acostamentoMinimo(c.classe, c.relevo), c.acostamento);
    }
}

// Mixes speeds that sit on table nodes with speeds between them, for stopping sight distance and
// for the minimum K of crest and sag curves.
TEST(TabelasDeVelocidade, NosEInterpolacao)
{
    struct Caso {
        const char* nome;
        double valor, esperado;
    };
    // Each value is computed while the array is built, before the loop runs; the name only labels
    // the check.
    const Caso casos[] = {
        {"parada DNIT desejável a 65", distanciaVisibilidadeParada(65, true, Dnit), 97.5},
        {"parada DNIT mínima a 80", distanciaVisibilidadeParada(80, false, Dnit), 110},
        {"parada DNIT mínima a 150", distanciaVisibilidadeParada(150, false, Dnit), 205},
        {"parada DNIT desejável a 120", distanciaVisibilidadeParada(120, true, Dnit), 310},
        {"parada DER/SP a 10", distanciaVisibilidadeParada(10, false, DerSp), 35},
        {"parada DER/SP ignora desejável", distanciaVisibilidadeParada(90, true, DerSp), 160},
        {"parada DER/SP a 105", distanciaVisibilidadeParada(105, false, DerSp), 202.5},
        {"K convexo DNIT mínimo a 35", kMinimo(35, true, false, Dnit), 3.5},
        {"K convexo DNIT desejável a 80", kMinimo(80, true, true, Dnit), 48},
        {"K convexo DNIT mínimo a 80", kMinimo(80, true, false, Dnit), 29},
        {"K côncavo DNIT desejável a 95", kMinimo(95, false, true, Dnit), 46.5},
        {"K côncavo DNIT mínimo a 110", kMinimo(110, false, false, Dnit), 43},
        {"K côncavo DER/SP a 25", kMinimo(25, false, false, DerSp), 6},
        {"K convexo DER/SP a 125", kMinimo(125, true, true, DerSp), 95},
        {"K convexo DER/SP a 45", kMinimo(45, true, false, DerSp), 5.5},
        {"K côncavo DER/SP a 70", kMinimo(70, false, true, DerSp), 23},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so interpolated values such as
        // 97.5 or 46.5 must come out almost exact.
        EXPECT_DOUBLE_EQ(c.valor, c.esperado);
    }
    // NaN speed must carry through both the stopping-distance and the K lookups.
    EXPECT_TRUE(std::isnan(distanciaVisibilidadeParada(kNaN, false, Dnit)));
    EXPECT_TRUE(std::isnan(kMinimo(kNaN, true, false, DerSp)));
}

// DER/SP at exactly 8 % reads a radius table, interpolating between nodes (90 gives 312.5). Any
// other superelevation, and every DNIT case, uses v² / (127 · (e + f)). For example, DNIT at 60
// km/h and 8 % gives 3600 / (127 · 0.23), so friction 0.15.
TEST(RaioMinimoNorma, FormulaETabela)
{
    struct Caso {
        const char* nome;
        double velocidade, superelevacao;
        Norma norma;
        // A tolerance of 0 marks rows that must hit a table node exactly.
        double esperado, tolerancia;
    };
    const Caso casos[] = {
        {"DER/SP 8 % a 90", 90, 0.08, DerSp, 312.5, 1e-12},
        {"DER/SP 8 % a 110", 110, 0.08, DerSp, 530, 1e-12},
        {"DER/SP 8 % a 65", 65, 0.08, DerSp, 142.5, 1e-12},
        {"DER/SP 8 % num nó", 100, 0.08, DerSp, 395, 0},
        {"DER/SP 8 % a 25", 25, 0.08, DerSp, 20, 0},
        {"DER/SP 8 % a 130", 130, 0.08, DerSp, 665, 0},
        {"DER/SP 10 % a 60", 60, 0.10, DerSp, 3600 / (127 * 0.27), 1e-9},
        {"DER/SP 8,1 % a 80, pela fórmula", 80, 0.081, DerSp, 6400 / (127 * 0.221), 1e-9},
        {"DNIT 8 % a 60", 60, 0.08, Dnit, 3600 / (127 * 0.23), 1e-9},
        {"DNIT 8 % a 80", 80, 0.08, Dnit, 6400 / (127 * 0.22), 1e-9},
        // Friction 0.15 at 65 km/h, between the nodes 60 and 70.
        {"DNIT 10 % a 65", 65, 0.10, Dnit, 4225 / (127 * 0.25), 1e-9},
        {"DNIT a 25 usa o atrito de 30", 25, 0.08, Dnit, 625 / (127 * 0.28), 1e-9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(
            raioMinimoNorma(c.velocidade, c.superelevacao, c.norma), c.esperado, c.tolerancia);
    }
    // Rounded absolute values, checked independently of the formula rows above: 3600 / (127 ·
    // 0.23) ≈ 123.25.
    EXPECT_NEAR(raioMinimoNorma(60, 0.08, Dnit), 123.25, 0.005);
    EXPECT_NEAR(raioMinimoNorma(80, 0.08, Dnit), 229.06, 0.005);
    EXPECT_NEAR(raioMinimoNorma(60, 0.10, DerSp), 104.99, 0.005);
    // 8.1 % is not the table's 8 %, so DER/SP falls to the formula: 6400 / (127 · 0.221) ≈ 228.03.
    EXPECT_NEAR(raioMinimoNorma(80, 0.081, DerSp), 228.03, 0.005);
    // NaN speed yields NaN on both the DER/SP table path and the DNIT formula path.
    EXPECT_TRUE(std::isnan(raioMinimoNorma(kNaN, 0.08, DerSp)));
    EXPECT_TRUE(std::isnan(raioMinimoNorma(kNaN, 0.08, Dnit)));
}

} // namespace
