// The earthworks workbook, read back by openpyxl.

#include "Terraplenagem.h"

#include "LeitorXlsx.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Terraplenagem::Estaca;
using Terraplenagem::LinhaCAV;
using Terraplenagem::Plataforma;
using Terraplenagem::Resultado;
using Terraplenagem::Taludes;

// {"abas": [names in order], "<name>": [[cells of row 1], [cells of row 2], …]}
QJsonObject lerComOpenpyxl(const QString& caminho)
{
    // The read goes through teste::lerXlsx. A failure is reported through EXPECT, but whatever was
    // read is still returned. Each cell's QVariant becomes JSON, so a whole row can be compared
    // with one QJsonArray equality, and a blank unit cell compares as QJsonValue().
    std::vector<teste::AbaLida> abas;
    QString erro;
    EXPECT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    QJsonObject livro;
    QJsonArray nomes;
    for (const teste::AbaLida& aba : abas) {
        nomes.append(aba.nome);
        QJsonArray linhas;
        for (const std::vector<teste::CelulaLida>& linha : aba.linhas) {
            QJsonArray celulas;
            for (const teste::CelulaLida& c : linha)
                celulas.append(QJsonValue::fromVariant(c.valor));
            linhas.append(celulas);
        }
        livro[aba.nome] = linhas;
    }
    livro[QStringLiteral("abas")] = nomes;
    return livro;
}

QString caminho(const char* nome)
{
    // Each workbook is written into the teste temporary folder.
    return QDir(teste::pastaTemporaria()).filePath(nome);
}

Resultado resultadoDe(const Plataforma& p, const Taludes& t)
{
    // Flat terrain at 10 over −50 to 150 on both axes, calculated with a 1 m cell.
    return Terraplenagem::calcular(teste::plano(-50, -50, 150, 150, 10), p, t, 1.0, false);
}

TEST(Planilha, FlatPlatformWithoutSlopesGivesNineteenSummaryRows)
{
    Plataforma p;
    p.poligono = teste::retangulo(0, 0, 100, 100);
    p.cota = 8;
    // The platform at 8 lies 2 m under flat terrain at 10 over 100 × 100 m. That gives 20,000 m³
    // of cut and no fill, a balance of 20,000 − 1.25 × 0 = 20,000, and a loose volume of 20,000 ×
    // 1.30 = 26,000.
    const Resultado r = resultadoDe(p, {});
    const QString arq = caminho("plana.xlsx");
    QString erro;
    ASSERT_TRUE(Terraplenagem::escreverXlsx(arq, p, {}, r, 1.25, 30, {}, &erro, {}))
        << erro.toStdString();
    const QJsonObject wb = lerComOpenpyxl(arq);
    EXPECT_EQ(wb["abas"].toArray(), QJsonArray({"Corte e aterro"}));
    const QJsonArray linhas = wb["Corte e aterro"].toArray();
    // Nineteen summary rows plus the header row.
    ASSERT_EQ(linhas.size(), 1 + 19);
    EXPECT_EQ(linhas[0].toArray(), QJsonArray({"Item", "Valor", "Unidade"}));
    const auto linha = [&](int i) { return linhas[i].toArray(); };
    EXPECT_EQ(linha(1), QJsonArray({"Cota de projeto (centro)", 8.0, "m"}));
    EXPECT_EQ(linha(2), QJsonArray({"Talude de corte (H:V)", "sem talude", QJsonValue()}));
    EXPECT_EQ(linha(3), QJsonArray({"Talude de aterro (H:V)", "sem talude", QJsonValue()}));
    EXPECT_EQ(linha(4), QJsonArray({"Área da plataforma", 10000.0, "m²"}));
    EXPECT_EQ(linha(8), QJsonArray({"Volume de corte (no corte)", 20000.0, "m³"}));
    EXPECT_EQ(linha(9), QJsonArray({"Volume de aterro (compactado)", 0.0, "m³"}));
    EXPECT_EQ(linha(10), QJsonArray({"Fator de compactação", 1.25, QJsonValue()}));
    EXPECT_EQ(linha(12), QJsonArray({"Saldo (+ sobra / − falta)", 20000.0, "m³"}));
    EXPECT_EQ(linha(13), QJsonArray({"Empolamento", 30.0, "%"}));
    EXPECT_EQ(linha(14), QJsonArray({"Volume de corte solto (transporte)", 26000.0, "m³"}));
    EXPECT_EQ(linha(19), QJsonArray({"Célula da grade", 1.0, "m"}));
}

TEST(Planilha, FallingPlatformPartlyOutsideTheTerrainGivesAllRowsAndEverySheet)
{
    Plataforma p;
    // The terrain ends at x 150, so half the platform has no ground. That adds the "fora do MDT"
    // row, and the fall adds caimento and direction rows, giving 22 rows instead of 19.
    p.poligono = teste::retangulo(100, 0, 200, 100); // half beyond the terrain's east edge
    p.cota = 9;
    p.caimento = 1.5;
    p.direcao = 45;
    const Resultado r = resultadoDe(p, {true, 1.5, 2.0});
    ASSERT_GT(r.areaSemTerreno, 0);
    // Each CAV row is elevation, area and volume; 25,000 m² appears in the sheet as 2.5 ha.
    const std::vector<LinhaCAV> cav{{100, 0, 0}, {100.5, 25000, 6250.25}};
    Estaca abaixo;
    abaixo.nome = "E1B";
    abaixo.ponto = QPointF(512000.5, 7500000.25);
    abaixo.terreno = 99.6;
    abaixo.projeto = 100;
    abaixo.diferenca = -0.4;
    // A negative difference fills the "Subir - aterro" column and zeroes "Baixar - corte". A
    // difference of 0.003 keeps its value in the cut column but its mark rounds to "0,00".
    Estaca acima = abaixo;
    acima.nome = "E2";
    acima.diferenca = 0.003;
    const QString arq = caminho("completa.xlsx");
    ASSERT_TRUE(Terraplenagem::escreverXlsx(
        arq, p, {true, 1.5, 2.0}, r, 1.1, 25, cav, nullptr, {abaixo, acima}));
    const QJsonObject wb = lerComOpenpyxl(arq);
    EXPECT_EQ(wb["abas"].toArray(), QJsonArray({"Corte e aterro", "Cota-área-volume", "Estacas"}));
    const QJsonArray resumo = wb["Corte e aterro"].toArray();
    ASSERT_EQ(resumo.size(), 1 + 22);
    EXPECT_EQ(resumo[2].toArray(), QJsonArray({"Caimento da plataforma", 1.5, "%"}));
    EXPECT_EQ(resumo[3].toArray(), QJsonArray({"Direção da descida", 45.0, "graus"}));
    EXPECT_EQ(resumo[4].toArray(), QJsonArray({"Talude de corte (H:V)", 1.5, QJsonValue()}));
    EXPECT_EQ(resumo[21].toArray(),
        QJsonArray({"Plataforma fora do MDT (não calculada)", r.areaSemTerreno, "m²"}));
    EXPECT_EQ(resumo[14].toArray()[0].toString(), QStringLiteral("Saldo (+ sobra / − falta)"));
    // The writer puts six decimals into the file.
    EXPECT_NEAR(resumo[14].toArray()[1].toDouble(), r.volumeCorte - 1.1 * r.volumeAterro, 1e-6);

    const QJsonArray res = wb["Cota-área-volume"].toArray();
    ASSERT_EQ(res.size(), 3);
    EXPECT_EQ(res[0].toArray(), QJsonArray({"Cota (m)", "Área (m²)", "Área (ha)", "Volume (m³)"}));
    EXPECT_EQ(res[2].toArray(), QJsonArray({100.5, 25000.0, 2.5, 6250.25}));

    const QJsonArray est = wb["Estacas"].toArray();
    ASSERT_EQ(est.size(), 3);
    EXPECT_EQ(est[0].toArray(),
        QJsonArray({"Estaca", "E (m)", "N (m)", "Terreno (m)", "Projeto (m)", "Baixar - corte (m)",
            "Subir - aterro (m)", "Marcação"}));
    EXPECT_EQ(est[1].toArray(),
        QJsonArray({"E1B", 512000.5, 7500000.25, 99.6, 100.0, 0.0, 0.4, "A 0,40"}));
    EXPECT_EQ(est[2].toArray()[5].toDouble(), 0.003);
    EXPECT_EQ(est[2].toArray()[7].toString(), QStringLiteral("0,00"));
}

TEST(Planilha, StakesWithoutAReservoirComeSecond)
{
    Plataforma p;
    p.poligono = teste::retangulo(0, 0, 10, 10);
    Estaca e;
    e.nome = "P1";
    const QString arq = caminho("estacas.xlsx");
    // Without CAV rows the elevation-area-volume sheet is left out, so Estacas becomes the second
    // sheet.
    ASSERT_TRUE(Terraplenagem::escreverXlsx(arq, p, {}, Resultado{}, 1, 0, {}, nullptr, {e}));
    EXPECT_EQ(lerComOpenpyxl(arq)["abas"].toArray(), QJsonArray({"Corte e aterro", "Estacas"}));
}

TEST(Planilha, AnUnwritablePathFailsWithTheWritersMessage)
{
    QString erro;
    // Writing into a folder that does not exist fails. The message names the path with native
    // separators.
    EXPECT_FALSE(Terraplenagem::escreverXlsx(
        caminho("sem/pasta/x.xlsx"), Plataforma{}, {}, Resultado{}, 1, 0, {}, &erro, {}));
    EXPECT_EQ(erro,
        QStringLiteral("Não foi possível criar o arquivo: %1 (a pasta não existe)")
            .arg(QDir::toNativeSeparators(caminho("sem/pasta/x.xlsx"))));
    // A null error pointer is accepted, and the call still reports failure.
    EXPECT_FALSE(Terraplenagem::escreverXlsx(
        caminho("sem/pasta/x.xlsx"), Plataforma{}, {}, Resultado{}, 1, 0, {}, nullptr, {}));
}

} // namespace
