// Stake-out angles, distances, orders and angle texts.

#include "Locacao.h"

#include "TestSupport.h"
#include "TopoCalculo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace {

using Locacao::Alvo;
using Locacao::Linha;

// Survey magnitudes: UTM east and north of southern Brazil.
const QPointF kEstacao(702345.123, 7401234.567);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Alvo alvo(const QString& nome, const QPointF& pos, double cota = 0.0, bool temCota = false)
{
    return Alvo{nome, pos, cota, temCota};
}

std::vector<Linha> semRe(
    const std::vector<Alvo>& alvos, Locacao::Ordem ordem = Locacao::ComoNaLista)
{
    return Locacao::calcular(kEstacao, 0.0, false, QPointF(), false, alvos, ordem);
}

QStringList nomes(const std::vector<Linha>& linhas)
{
    QStringList n;
    for (const Linha& l : linhas)
        n << l.nome;
    return n;
}

// Difference of two angles in degrees, folded into [0, 180].
double distanciaAngular(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Python's math module on the same inputs: per target, the azimuth, the angle from the backsight
// and the distance, each as repr() of the float.
std::vector<std::array<double, 3>> oraculoPython(
    const QPointF& estacao, const QPointF& re, const std::vector<QPointF>& alvos, QString& erro)
{
    static const char* const kScript = R"(
import math, sys
def az(de, dn):
    a = math.atan2(de, dn) * 180 / math.pi
    if a < 0: a += 360
    if a >= 360: a -= 360
    return a
linhas = open(sys.argv[1]).read().split()
e0, n0, er, nr = map(float, linhas[:4])
azre = az(er - e0, nr - n0)
v = list(map(float, linhas[4:]))
for i in range(0, len(v), 2):
    de, dn = v[i] - e0, v[i + 1] - n0
    a = az(de, dn)
    print(repr(a), repr(math.fmod(a - azre + 720, 360)), repr(math.hypot(de, dn)))
)";
    QString entrada;
    const auto num = [](double v) { return QString::number(v, 'g', 17) + QLatin1Char('\n'); };
    entrada += num(estacao.x()) + num(estacao.y()) + num(re.x()) + num(re.y());
    for (const QPointF& p : alvos)
        entrada += num(p.x()) + num(p.y());
    const QString caminho = QDir(teste::pastaTemporaria()).filePath(QStringLiteral("alvos.txt"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(entrada.toUtf8()) < 0) {
        erro = QStringLiteral("cannot write ") + caminho;
        return {};
    }
    arquivo.close();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), kScript, caminho});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        erro = QStringLiteral("python3 failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    std::vector<std::array<double, 3>> r;
    for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> campos = linha.split(' ');
        if (campos.size() == 3)
            r.push_back({campos[0].toDouble(), campos[1].toDouble(), campos[2].toDouble()});
    }
    return r;
}

TEST(LocacaoCalculo, AgreesWithPythonAtSurveyMagnitudes)
{
    QRandomGenerator g(20250611);
    std::vector<QPointF> pontos;
    std::vector<Alvo> alvos;
    for (int i = 0; i < 400; ++i) {
        // Near targets, far ones, and some on the axes through the station.
        const double alcance = i % 4 == 0 ? 50000.0 : 800.0;
        double dE = (g.generateDouble() * 2 - 1) * alcance;
        double dN = (g.generateDouble() * 2 - 1) * alcance;
        if (i % 25 == 0)
            dE = 0;
        if (i % 25 == 1)
            dN = 0;
        pontos.emplace_back(kEstacao.x() + dE, kEstacao.y() + dN);
        alvos.push_back(alvo(QString::number(i), pontos.back()));
    }
    const QPointF re(kEstacao.x() - 312.5, kEstacao.y() + 97.25);
    QString erro;
    const auto esperado = oraculoPython(kEstacao, re, pontos, erro);
    ASSERT_EQ(esperado.size(), pontos.size()) << erro.toStdString();

    const std::vector<Linha> linhas
        = Locacao::calcular(kEstacao, 0.0, false, re, true, alvos, Locacao::ComoNaLista);
    ASSERT_EQ(linhas.size(), alvos.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(linhas[i].azimute, esperado[i][0], 1e-10);
        EXPECT_NEAR(linhas[i].angulo, esperado[i][1], 1e-10);
        EXPECT_NEAR(linhas[i].distancia, esperado[i][2], 1e-9);
        EXPECT_NEAR(Locacao::azimute(kEstacao, pontos[i]), esperado[i][0], 1e-10);
        EXPECT_GE(linhas[i].azimute, 0.0);
        EXPECT_LT(linhas[i].azimute, 360.0);
        EXPECT_GE(linhas[i].angulo, 0.0);
        EXPECT_LT(linhas[i].angulo, 360.0);
        EXPECT_EQ(linhas[i].pos, pontos[i]);
    }
}

struct CasoGeometrico {
    const char* nome;
    QPointF deslocamento; // from the station: east, north
    double azimute;
    double distancia;
};

TEST(LocacaoCalculo, RightTrianglesAndCardinalDirections)
{
    const double r3 = std::sqrt(3.0);
    const double atan34 = std::atan2(3.0, 4.0) * 180.0 / kPi; // 36.8698976...°
    const CasoGeometrico casos[] = {
        {"3-4-5 north-east", {3, 4}, atan34, 5},
        {"3-4-5 south-west", {-3, -4}, 180 + atan34, 5},
        {"4-3-5 north-east", {4, 3}, 90 - atan34, 5},
        {"3-4-5 north-west", {-3, 4}, 360 - atan34, 5},
        {"30-60-90 at 30°", {50, 50 * r3}, 30, 100},
        {"30-60-90 at 60°", {50 * r3, 50}, 60, 100},
        {"30-60-90 at 150°", {50, -50 * r3}, 150, 100},
        {"30-60-90 at 300°", {-50 * r3, 50}, 300, 100},
        {"north", {0, 12}, 0, 12},
        {"east", {12, 0}, 90, 12},
        {"south", {0, -12}, 180, 12},
        {"west", {-12, 0}, 270, 12},
    };
    for (const CasoGeometrico& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<Linha> l = semRe({alvo(c.nome, kEstacao + c.deslocamento)});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_NEAR(l[0].azimute, c.azimute, 1e-7);
        EXPECT_NEAR(l[0].distancia, c.distancia, 1e-9);
        // Without a backsight the instrument is zeroed on grid north (the angle passes through
        // a sum with 720, so it agrees to rounding).
        EXPECT_NEAR(l[0].angulo, l[0].azimute, 1e-12);
    }
    EXPECT_EQ(Locacao::azimute(kEstacao, kEstacao), 0.0);
}

TEST(LocacaoCalculo, AnglesTurnFromTheBacksight)
{
    const std::vector<Alvo> alvos{alvo("N", kEstacao + QPointF(0, 10)),
        alvo("L", kEstacao + QPointF(10, 0)), alvo("S", kEstacao + QPointF(0, -10))};
    // Backsight due east: north is three quarters of a turn clockwise away.
    const QPointF reLeste = kEstacao + QPointF(250, 0);
    const std::vector<Linha> l
        = Locacao::calcular(kEstacao, 0, false, reLeste, true, alvos, Locacao::ComoNaLista);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_NEAR(l[0].angulo, 270, 1e-9);
    EXPECT_NEAR(l[0].azimute, 0, 1e-9);
    EXPECT_NEAR(l[1].angulo, 0, 1e-9);
    EXPECT_NEAR(l[2].angulo, 90, 1e-9);

    // A backsight read only when used, and one on the station zeroes on north.
    for (const bool usa : {false, true}) {
        SCOPED_TRACE(usa);
        const QPointF re = usa ? kEstacao : QPointF(kNaN, kNaN);
        for (const Linha& s :
            Locacao::calcular(kEstacao, 0, false, re, usa, alvos, Locacao::ComoNaLista))
            EXPECT_NEAR(s.angulo, s.azimute, 1e-12);
    }
}

// Turning the targets and the backsight together about the station changes azimuths but not the
// angles from the backsight nor the distances.
TEST(LocacaoCalculo, AnglesFromTheBacksightDoNotChangeWhenEverythingTurns)
{
    QRandomGenerator g(77);
    std::vector<QPointF> desl;
    for (int i = 0; i < 60; ++i)
        desl.emplace_back((g.generateDouble() * 2 - 1) * 900, (g.generateDouble() * 2 - 1) * 900);
    const QPointF reDesl(-140.0, 415.0);
    const auto girado = [](const QPointF& p, double graus) {
        const double t = graus * kPi / 180.0;
        return QPointF(
            p.x() * std::cos(t) - p.y() * std::sin(t), p.x() * std::sin(t) + p.y() * std::cos(t));
    };
    const auto linhas = [&](double graus) {
        std::vector<Alvo> alvos;
        for (const QPointF& d : desl)
            alvos.push_back(alvo(QString(), kEstacao + girado(d, graus)));
        return Locacao::calcular(kEstacao, 0, false, kEstacao + girado(reDesl, graus), true, alvos,
            Locacao::ComoNaLista);
    };
    const std::vector<Linha> base = linhas(0);
    ASSERT_EQ(base.size(), desl.size());
    for (const double graus : {17.0, 90.0, 181.5, 333.3}) {
        SCOPED_TRACE(graus);
        const std::vector<Linha> l = linhas(graus);
        ASSERT_EQ(l.size(), base.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            EXPECT_LT(distanciaAngular(l[i].angulo, base[i].angulo), 1e-8);
            EXPECT_NEAR(l[i].distancia, base[i].distancia, 1e-8);
            // Counter-clockwise turn of the plan: azimuths fall by the same amount.
            EXPECT_LT(distanciaAngular(l[i].azimute, base[i].azimute - graus), 1e-8);
        }
    }
}

TEST(LocacaoCalculo, TargetsAtTheStationOrNotFiniteAreSkipped)
{
    const std::vector<Alvo> alvos{
        alvo("meio micrometro", kEstacao + QPointF(0.5e-6, 0)),
        alvo("um milimetro", kEstacao + QPointF(0, -0.001)),
        alvo("na estacao", kEstacao),
        alvo("NaN", QPointF(kNaN, kEstacao.y())),
        alvo("infinito", QPointF(kInf, kEstacao.y())),
        alvo("infinito e NaN", QPointF(kInf, kNaN)),
        alvo("estouro", QPointF(-1.7e308, 1.7e308)),
        alvo("ok", kEstacao + QPointF(1, 1)),
    };
    const std::vector<Linha> l = semRe(alvos);
    EXPECT_EQ(nomes(l), QStringList({"um milimetro", "ok"}));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NEAR(l[0].azimute, 180, 1e-9);
    EXPECT_NEAR(l[0].distancia, 0.001, 1e-9); // a northing near 7.4e6 moves in steps of 1e-9 m

    EXPECT_TRUE(semRe({}).empty());
    EXPECT_TRUE(semRe({alvo("a", kEstacao), alvo("b", kEstacao)}).empty());
    // No station, or a backsight in use that is nowhere: nothing can be set out.
    EXPECT_TRUE(
        Locacao::calcular(QPointF(kNaN, 0), 0, false, {}, false, alvos, Locacao::PeloNome).empty());
    EXPECT_TRUE(
        Locacao::calcular(kEstacao, 0, false, QPointF(0, kInf), true, alvos, Locacao::PeloNome)
            .empty());
}

TEST(LocacaoCalculo, ElevationDifferenceOnlyWhenBothElevationsAreKnown)
{
    const std::vector<Alvo> alvos{
        alvo("acima", kEstacao + QPointF(5, 0), 812.5, true),
        alvo("abaixo", kEstacao + QPointF(6, 0), 798.25, true),
        alvo("sem cota", kEstacao + QPointF(7, 0), 0.0, false),
        alvo("cota NaN", kEstacao + QPointF(8, 0), kNaN, true),
    };
    const std::vector<Linha> com
        = Locacao::calcular(kEstacao, 800.0, true, {}, false, alvos, Locacao::ComoNaLista);
    ASSERT_EQ(com.size(), 4u);
    EXPECT_TRUE(com[0].temDCota);
    EXPECT_DOUBLE_EQ(com[0].dCota, 12.5);
    EXPECT_EQ(com[0].cota, 812.5);
    EXPECT_TRUE(com[1].temDCota);
    EXPECT_DOUBLE_EQ(com[1].dCota, -1.75);
    for (const int i : {2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(com[i].temDCota);
        EXPECT_EQ(com[i].dCota, 0.0);
    }

    // A station without elevation: no difference anywhere, the targets' elevations still copied.
    const std::vector<Linha> sem
        = Locacao::calcular(kEstacao, 800.0, false, {}, false, alvos, Locacao::ComoNaLista);
    ASSERT_EQ(sem.size(), 4u);
    for (const Linha& l : sem) {
        EXPECT_FALSE(l.temDCota);
        EXPECT_EQ(l.dCota, 0.0);
    }
    EXPECT_EQ(sem[1].cota, 798.25);
}

TEST(LocacaoOrdem, ByNameIsNaturalAndKeepsNamesThatCollateEqual)
{
    const std::vector<Alvo> alvos{alvo("E10", kEstacao + QPointF(1, 0)),
        alvo("p1", kEstacao + QPointF(2, 0)), alvo("E2", kEstacao + QPointF(3, 0)),
        alvo("P1", kEstacao + QPointF(4, 0)), alvo("e3", kEstacao + QPointF(5, 0))};
    EXPECT_EQ(nomes(semRe(alvos, Locacao::PeloNome)), QStringList({"E2", "e3", "E10", "p1", "P1"}));
    std::vector<Alvo> invertidos(alvos.rbegin(), alvos.rend());
    EXPECT_EQ(
        nomes(semRe(invertidos, Locacao::PeloNome)), QStringList({"E2", "e3", "E10", "P1", "p1"}));
}

TEST(LocacaoOrdem, ClockwiseFromTheBacksightIsStable)
{
    // Backsight due north-east; B and C lie on one bearing.
    const QPointF re = kEstacao + QPointF(10, 10);
    const std::vector<Alvo> alvos{alvo("A", kEstacao + QPointF(-10, 10)),
        alvo("B", kEstacao + QPointF(0, -5)), alvo("D", kEstacao + QPointF(20, 20)),
        alvo("C", kEstacao + QPointF(0, -50)), alvo("E", kEstacao + QPointF(10, 0))};
    const std::vector<Linha> l
        = Locacao::calcular(kEstacao, 0, false, re, true, alvos, Locacao::SentidoHorario);
    EXPECT_EQ(nomes(l), QStringList({"D", "E", "B", "C", "A"}));
    ASSERT_EQ(l.size(), 5u);
    EXPECT_NEAR(l[0].angulo, 0, 1e-9);
    EXPECT_NEAR(l[1].angulo, 45, 1e-9);
    EXPECT_NEAR(l[4].angulo, 270, 1e-9);
}

TEST(LocacaoOrdem, ListOrderForTwoAndEveryOtherValue)
{
    const std::vector<Alvo> alvos{alvo("P10", kEstacao + QPointF(0, -1)),
        alvo("P2", kEstacao + QPointF(0, 1)), alvo("P1", kEstacao + QPointF(1, 0))};
    for (const int valor : {2, 7, -1}) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(nomes(semRe(alvos, Locacao::Ordem(valor))), QStringList({"P10", "P2", "P1"}));
    }
}

TEST(LocacaoOrdem, NaturalNameComparison)
{
    struct Caso {
        const char* a;
        const char* b;
        bool menor;
        bool maior;
    };
    const Caso casos[] = {
        {"P2", "P10", true, false},
        {"P10", "P10", false, false},
        {"p1", "P1", false, false},
        {"a", "B", true, false},
        {"Árvore", "Casa", true, false}, // a code-unit comparison puts Á after C
        {"E2", "E2A", true, false},
        {"", "A", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Locacao::menorNome(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.menor);
        EXPECT_EQ(Locacao::menorNome(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.maior);
    }
}

// The order of ordemPorNome against the stable sort by the pairwise comparison, on lists that mix
// letter case, accents, digit runs (leading zeros too), blanks and repeats; and on point numbers,
// which it orders by value, alone, among a few other names and among as many: numbers of one to
// twenty digits (past eighteen they take the collator's way), "0", leading zeros, repeats, and
// names that hold a number and more ("12 ", "+5", "٣", "１２").
TEST(LocacaoOrdem, OrderIsThePairwiseStableOrder)
{
    QRandomGenerator gerador(151);
    const auto deUmaPeca = [&gerador](const QStringList& pecas) {
        return pecas[gerador.bounded(int(pecas.size()))];
    };
    const auto nome = [&](const QStringList& pecas, int maximo) {
        QString n;
        const int partes = gerador.bounded(maximo + 1);
        for (int k = 0; k < partes; ++k)
            n += deUmaPeca(pecas);
        return n;
    };
    const QStringList pecas = {"P", "p", "E", "é", "Á", "a", "-", " ", "0", "1", "2", "9", "10",
        "007", "B", "ç", "Ç", "+", "_", "Z"};
    const QStringList digitos = {"0", "1", "2", "3", "5", "7", "9"};
    const QStringList vizinhos = {"0", "00", "01", "1", "12 ", " 12", "+5", "1.5", "1,5", "E1",
        "e1", "٣", "１２", "99999999999999999999", "", "Z", "á"};
    const auto numero = [&] {
        // Of one to twenty digits, now and then with leading zeros.
        const int digitosDoNumero = 1 + gerador.bounded(gerador.bounded(4) == 0 ? 20 : 7);
        QString n;
        for (int k = 0; k < digitosDoNumero; ++k)
            n += deUmaPeca(digitos);
        return n;
    };
    struct Caso {
        const char* nome;
        int numeros;
        int outros;
    };
    const Caso casos[] = {
        {"pedaços", 0, 3000},
        {"só números", 3000, 0},
        {"números e poucos outros", 3000, 40},
        {"números e outros tantos", 1500, 1500},
        {"poucos números entre outros", 30, 3000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<QString> nomes;
        for (int i = 0; i < c.numeros; ++i)
            nomes.push_back(numero());
        for (int i = 0; i < c.outros; ++i)
            nomes.push_back(gerador.bounded(3) == 0 ? deUmaPeca(vizinhos) : nome(pecas, 4));
        std::shuffle(nomes.begin(), nomes.end(), std::mt19937(gerador.generate()));
        // Repeats, also of numbers.
        for (size_t i = 0; i + 7 < nomes.size(); i += 53)
            nomes[i + 7] = nomes[i];
        std::vector<size_t> esperada(nomes.size());
        std::iota(esperada.begin(), esperada.end(), size_t(0));
        std::stable_sort(esperada.begin(), esperada.end(),
            [&nomes](size_t a, size_t b) { return Locacao::menorNome(nomes[a], nomes[b]); });
        EXPECT_EQ(Locacao::ordemPorNome(nomes), esperada);
    }
    EXPECT_TRUE(Locacao::ordemPorNome({}).empty());
}

TEST(LocacaoTexto, DegreesMinutesSeconds)
{
    struct Caso {
        double graus;
        const char* texto;
    };
    const Caso casos[] = {
        {45.5, "45°30'00\""}, {-90, "270°00'00\""}, {5.051944, "5°03'07\""}, {0, "0°00'00\""},
        {-0.0, "0°00'00\""}, {10.999999, "11°00'00\""}, // carries through seconds and minutes
        {59.0 / 60.0 + 59.6 / 3600.0, "1°00'00\""}, {359.9998, "359°59'59\""},
        {359.99999, "0°00'00\""}, // never 360°
        {359.9999999, "0°00'00\""}, {-0.5, "359°30'00\""}, {-1e-20, "0°00'00\""},
        {720.25, "0°15'00\""}, {-720, "0°00'00\""},
        {123.0 + 4.0 / 60.0 + 5.5 / 3600.0, "123°04'06\""}, // halves away from zero
        {1e15 + 0.5, "280°30'00\""},                        // fmod of a large turn count, exactly
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.graus);
        EXPECT_EQ(Locacao::dms(c.graus), QString::fromUtf8(c.texto));
    }
    for (const double v : {kNaN, kInf, -kInf})
        EXPECT_EQ(Locacao::dms(v), QString());
}

TEST(LocacaoTexto, TypedAngles)
{
    struct Caso {
        const char* texto;
        double graus;
        bool ok;
    };
    const Caso casos[] = {
        {"45°30'15\"", 45.50416666666667, true},
        {"45º 30’", 45.5, true},
        {"45°30’15”", 45.50416666666667, true},
        {"12 30", 12.5, true},
        {"  45° ", 45, true},
        {"12,5", 12.5, true},
        {"12.5", 12.5, true},
        {"-12,5", -12.5, true},
        {"12,5° 30", 13, true},
        {"10 90", 11.5, true}, // minutes are not held below 60
        {"1°2'3,6\"", 1 + 2 / 60.0 + 3.6 / 3600.0, true},
        {"-45°30'", 0, false}, // no sign in the degree form
        {"abc", 0, false},
        {"", 0, false},
        {"45°30′", 0, false}, // U+2032 is not one of the minute marks
        {"nan", 0, false},
        {"inf", 0, false},
        {"-inf", 0, false},
        {"1e400", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        bool ok = !c.ok;
        EXPECT_NEAR(Locacao::paraGraus(QString::fromUtf8(c.texto), &ok), c.graus, 1e-12);
        EXPECT_EQ(ok, c.ok);
        // `ok` may be left out.
        EXPECT_NEAR(Locacao::paraGraus(QString::fromUtf8(c.texto)), c.graus, 1e-12);
    }
    // Degrees too long for a double, in the degree form.
    bool ok = true;
    EXPECT_EQ(Locacao::paraGraus(QString(400, QLatin1Char('9')) + QStringLiteral("°"), &ok), 0.0);
    EXPECT_FALSE(ok);
}

// dms then paraGraus gives the angle back to within half a second, also written with a comma or
// the masculine ordinal.
TEST(LocacaoTexto, RoundTripThroughTheText)
{
    QRandomGenerator g(4242);
    for (int i = 0; i < 5000; ++i) {
        const double a = g.generateDouble() * 360.0;
        const QString texto = Locacao::dms(a);
        SCOPED_TRACE(texto.toStdString());
        bool ok = false;
        const double lido = Locacao::paraGraus(texto, &ok);
        ASSERT_TRUE(ok);
        EXPECT_LE(distanciaAngular(lido, a), 0.5 / 3600 + 1e-9);
        const double ordinal = Locacao::paraGraus(QString(texto).replace(u'°', u'º'), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ordinal, lido);
    }
    bool ok = false;
    EXPECT_DOUBLE_EQ(Locacao::paraGraus(QStringLiteral("12°30,5'"), &ok), 12 + 30.5 / 60);
    EXPECT_TRUE(ok);
}

} // namespace
