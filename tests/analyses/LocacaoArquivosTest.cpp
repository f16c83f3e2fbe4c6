// Stake-out collector texts and workbook, read back as bytes and by openpyxl.

#include "Locacao.h"

#include "LeitorXlsx.h"
#include "TestSupport.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

using Locacao::Linha;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Joins the name to the test temporary folder, so every workbook in this file is written there and
// never beside the sources.
QString caminho(const QString& nome)
{
    return QDir(teste::pastaTemporaria()).filePath(nome);
}

// The process switched to Brazilian Portuguese, in the C library and in Qt's default locale, for
// the life of the object: where a number written with a locale would get a decimal comma.
class LocalePtBr {
public:
    // Saves Qt's default locale and the C library's current locale name before switching. The C
    // name is copied into a std::string because the pointer setlocale returns may be overwritten
    // by the next setlocale call.
    LocalePtBr() : qt_(QLocale()), c_(std::setlocale(LC_ALL, nullptr))
    {
        // False when pt_BR.UTF-8 is not installed; Qt's default is switched anyway, so tests check
        // ativa() before relying on the comma.
        ativa_ = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    // Restores both locales, so later tests in the same process run under the locale they started
    // with.
    ~LocalePtBr()
    {
        std::setlocale(LC_ALL, c_.c_str());
        QLocale::setDefault(qt_);
    }
    // Copying is deleted because each copy's destructor would restore the saved locales again.
    LocalePtBr(const LocalePtBr&) = delete;
    LocalePtBr& operator=(const LocalePtBr&) = delete;

    // Both locales really write a decimal comma.
    bool ativa() const
    {
        // Asks both libraries what they now print as the decimal point, rather than trusting the
        // setlocale result alone.
        return ativa_ && std::string(std::localeconv()->decimal_point) == ","
            && QLocale().decimalPoint() == QStringLiteral(",");
    }

private:
    QLocale qt_;
    std::string c_;
    bool ativa_ = false;
};

// Only name, position and elevation are set; every other field keeps Linha's defaults, which is
// all the collector writers read here.
Linha linha(const QString& nome, double e, double n, double cota = 0.0)
{
    Linha l;
    l.nome = nome;
    l.pos = QPointF(e, n);
    l.cota = cota;
    return l;
}

// A stake-out of three lines from a station with elevation, computed and not made up, so that
// the files show what the tool would write.
std::vector<Linha> tresLinhas()
{
    // Station coordinates at UTM size, so the files show full-width eastings and northings.
    const QPointF estacao(702345.123, 7401234.567);
    const std::vector<Locacao::Alvo> alvos{
        {QStringLiteral("P1"), estacao + QPointF(30, 40), 812.125, true},
        {QStringLiteral("P2"), estacao + QPointF(-1234.5, -0.25), 0.0, false},
        {QStringLiteral("P3"), estacao + QPointF(0, -10), 799.5, true},
    };
    // Station elevation 800 is known and the backsight lies 100 m due east. So P1 (30 E, 40 N)
    // gets distance 50 and Δ cota 812.125 − 800 = 12.125. P2 has no elevation, so it gets no Δ
    // cota. P3, 10 m south, gets 799.5 − 800 = −0.5.
    return Locacao::calcular(
        estacao, 800.0, true, estacao + QPointF(100, 0), true, alvos, Locacao::ComoNaLista);
}

TEST(LocacaoColetora, RtkBytesUnderTheBrazilianLocale)
{
    std::vector<Linha> linhas{linha("B", 702375.123, 7401274.567),
        linha("A", -12.34567, 1234567.89012), linha("C", 0.00004, -0.5)};
    QByteArray bytes;
    {
        // The locale object dies at the end of this block, so only the writing runs under pt_BR;
        // the comparison below runs under the restored locale.
        const LocalePtBr br;
        ASSERT_TRUE(br.ativa()) << "pt_BR.UTF-8 is missing: run scripts/setup";
        // Coordinates get four decimals and the base elevation three. So 800.0626 becomes 800.063,
        // −12.34567 becomes −12.3457, and 0.00004 becomes 0.0000, all with a point despite the
        // locale.
        bytes = Locacao::txtColetoraRtk(QPointF(702345.123, 7401234.567), 800.0626, true, linhas)
                    .toUtf8();
    }
    // Numbered in list order, not by name; north before east; no names, no elevations.
    EXPECT_EQ(bytes,
        QByteArray("Base,7401234.5670,702345.1230,800.063\r\n"
                   "1,7401274.5670,702375.1230\r\n"
                   "2,1234567.8901,-12.3457\r\n"
                   "3,-0.5000,0.0000\r\n"));
}

TEST(LocacaoColetora, RtkTextBaseLineAndNumbering)
{
    const QPointF base(200, 100);
    EXPECT_EQ(Locacao::txtColetoraRtk(base, 50, true, {}),
        QStringLiteral("Base,100.0000,200.0000,50.000\r\n"));
    EXPECT_EQ(
        Locacao::txtColetoraRtk(base, 50, false, {}), QStringLiteral("Base,100.0000,200.0000\r\n"));
    // An elevation that is no number is no known elevation.
    EXPECT_EQ(Locacao::txtColetoraRtk(base, kNaN, true, {}),
        QStringLiteral("Base,100.0000,200.0000\r\n"));
    EXPECT_EQ(Locacao::txtColetoraRtk(base, 0, false, {linha("X", 205.25, 110)}),
        QStringLiteral("Base,100.0000,200.0000\r\n1,110.0000,205.2500\r\n"));

    std::vector<Linha> doze;
    // Names run P12 down to P1, so list order and name order disagree. Line k must carry point
    // number k and east 13 − k.
    for (int i = 12; i >= 1; --i)
        doze.push_back(linha(QStringLiteral("P%1").arg(i), i, 0));
    const QStringList linhas
        = Locacao::txtColetoraRtk(base, 0, false, doze).split(QStringLiteral("\r\n"));
    // Splitting on CR LF leaves an empty piece after the final terminator, hence 1 + 12 + 1.
    ASSERT_EQ(linhas.size(), 14); // base, twelve points, and the empty rest after the last CR LF
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(linhas[k], QStringLiteral("%1,0.0000,%2.0000").arg(k).arg(13 - k));
    EXPECT_TRUE(linhas.last().isEmpty());
}

TEST(LocacaoColetora, PointList)
{
    {
        const LocalePtBr br;
        ASSERT_TRUE(br.ativa()) << "pt_BR.UTF-8 is missing: run scripts/setup";
        // Semicolon-separated with LF endings. A ';' inside a name becomes ',', values get three
        // decimals, and −0.0004 rounds to a printed −0.000.
        EXPECT_EQ(Locacao::csvColetora({linha("P;1", 702345.1236, 7401234.5, -3.25),
                      linha("sem cota", -0.0004, 1, 0)}),
            QStringLiteral("nome;E;N;cota\n"
                           "P,1;702345.124;7401234.500;-3.250\n"
                           "sem cota;-0.000;1.000;0.000\n"));
    }
    // With no points, only the header line is written.
    EXPECT_EQ(Locacao::csvColetora({}), QStringLiteral("nome;E;N;cota\n"));
}

// The sheet as openpyxl reads it: each row as [type, value] pairs, trailing empty cells dropped
// so that a row reads as the writer built it.
std::vector<std::vector<teste::CelulaLida>> lerAba(const QString& arquivo)
{
    std::vector<teste::AbaLida> abas;
    QString erro;
    EXPECT_TRUE(teste::lerXlsx(arquivo, abas, erro)) << erro.toStdString();
    // Any sheet count other than one returns no rows, so the callers' size checks fail too.
    if (abas.size() != 1) {
        ADD_FAILURE() << "sheets: " << abas.size();
        return {};
    }
    EXPECT_EQ(abas[0].nome, QStringLiteral("Locação"));
    // openpyxl pads rows to the sheet width; the empty tail is popped so row lengths show where
    // the writer stopped.
    std::vector<std::vector<teste::CelulaLida>> linhas = abas[0].linhas;
    for (auto& l : linhas)
        while (!l.empty() && l.back().tipo.isEmpty())
            l.pop_back();
    return linhas;
}

void esperarTexto(const teste::CelulaLida& c, const QString& texto)
{
    EXPECT_EQ(c.tipo, QStringLiteral("str"));
    EXPECT_EQ(c.valor.toString(), texto);
}

void esperarNumero(const teste::CelulaLida& c, double valor)
{
    // A whole value such as 50 may come back typed as int, so either numeric type is accepted.
    EXPECT_TRUE(c.tipo == QStringLiteral("float") || c.tipo == QStringLiteral("int"))
        << c.tipo.toStdString();
    // The writer keeps six decimals.
    EXPECT_NEAR(c.valor.toDouble(), valor, 5e-7);
}

TEST(LocacaoPlanilha, SheetReadBackByOpenpyxl)
{
    const std::vector<Linha> linhas = tresLinhas();
    ASSERT_EQ(linhas.size(), 3u);
    const QString arquivo = caminho(QStringLiteral("locacao.xlsx"));
    QString erro;
    {
        // The workbook is written under pt_BR to show that its numbers do not take the decimal
        // comma.
        const LocalePtBr br;
        ASSERT_TRUE(Locacao::escreverXlsx(
            arquivo, QStringLiteral("EST-A"), QStringLiteral("RÉ-1"), linhas, &erro))
            << erro.toStdString();
    }
    const auto aba = lerAba(arquivo);
    // A header row, the station and backsight row, then one row per line.
    ASSERT_EQ(aba.size(), 1u + 1u + 3u);

    const QStringList cabecalho{"Ponto", "Azimute", "Azimute (graus)",
        QStringLiteral("Ângulo horário a partir da ré"), QStringLiteral("Ângulo (graus)"),
        QStringLiteral("Distância horizontal (m)"), QStringLiteral("Δ cota (m)"), "E (m)", "N (m)",
        "Cota (m)"};
    ASSERT_EQ(aba[0].size(), 10u);
    for (int i = 0; i < 10; ++i)
        esperarTexto(aba[0][i], cabecalho[i]);

    // Station label in the first cell and backsight label in the fourth, with two empty cells
    // between.
    ASSERT_EQ(aba[1].size(), 4u);
    esperarTexto(aba[1][0], QStringLiteral("Estação: EST-A"));
    EXPECT_TRUE(aba[1][1].tipo.isEmpty());
    EXPECT_TRUE(aba[1][2].tipo.isEmpty());
    esperarTexto(aba[1][3], QStringLiteral("Ré: RÉ-1"));

    for (std::size_t i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        const Linha& l = linhas[i];
        const auto& r = aba[2 + i];
        // Nine cells at least; the tenth, the elevation, exists only for lines with Δ cota.
        ASSERT_GE(r.size(), 9u);
        esperarTexto(r[0], l.nome);
        esperarTexto(r[1], Locacao::dms(l.azimute));
        esperarNumero(r[2], l.azimute);
        esperarTexto(r[3], Locacao::dms(l.angulo));
        esperarNumero(r[4], l.angulo);
        esperarNumero(r[5], l.distancia);
        if (l.temDCota)
            esperarNumero(r[6], l.dCota);
        else
            EXPECT_TRUE(r[6].tipo.isEmpty());
        esperarNumero(r[7], l.pos.x());
        esperarNumero(r[8], l.pos.y());
        if (l.temDCota) {
            ASSERT_EQ(r.size(), 10u);
            esperarNumero(r[9], l.cota);
        } else {
            EXPECT_EQ(r.size(), 9u); // the elevation cell is empty
        }
    }
    // P1: 3-4-5 north-east, backsight due east; P3 below the station.
    esperarTexto(aba[2][1], QStringLiteral("36°52'12\""));
    esperarTexto(aba[2][3], QStringLiteral("306°52'12\""));
    esperarNumero(aba[2][5], 50);
    esperarNumero(aba[2][6], 12.125);
    EXPECT_EQ(aba[3].size(), 9u); // P2 without elevation
    esperarNumero(aba[4][6], -0.5);
}

TEST(LocacaoPlanilha, EmptyListAndGridNorth)
{
    // No lines and an empty backsight name still give the header and the station row.
    const QString arquivo = caminho(QStringLiteral("vazia.xlsx"));
    QString erro;
    ASSERT_TRUE(Locacao::escreverXlsx(arquivo, QStringLiteral("E1"), QString(), {}, &erro))
        << erro.toStdString();
    const auto aba = lerAba(arquivo);
    ASSERT_EQ(aba.size(), 2u);
    EXPECT_EQ(aba[0].size(), 10u);
    ASSERT_EQ(aba[1].size(), 4u);
    esperarTexto(aba[1][0], QStringLiteral("Estação: E1"));
    // An empty backsight name is written as orientation on grid north.
    esperarTexto(aba[1][3], QStringLiteral("Ré: norte da quadrícula"));
}

TEST(LocacaoPlanilha, UnwritableWorkbookFailsWithTheWritersMessage)
{
    QString erro;
    // The folder "falta" does not exist, so creating the file fails and the message carries the
    // writer's prefix.
    EXPECT_FALSE(Locacao::escreverXlsx(caminho(QStringLiteral("falta/l.xlsx")),
        QStringLiteral("E1"), QString(), tresLinhas(), &erro));
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível criar o arquivo: ")))
        << erro.toStdString();
    // With a null error pointer the writer still reports failure by its return value.
    EXPECT_FALSE(Locacao::escreverXlsx(
        caminho(QStringLiteral("falta/l.xlsx")), QString(), QString(), {}, nullptr));
}

} // namespace
