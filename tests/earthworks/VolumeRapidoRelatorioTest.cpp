// The quick-volume report: the items in both modes, the drawing table's texts, and the workbook
// as openpyxl reads it back.

#include "VolumeRapido.h"

#include "LeitorXlsx.h"
#include "Terrenos.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using VolumeRapido::Item;
using VolumeRapido::Resultado;

namespace {

Resultado resultadoPilha()
{
    Resultado r;
    r.pelaBorda = true;
    r.volumeAcima = 1234.56;
    r.volumeAbaixo = 0.04;
    r.cotaBaseMin = 812.5;
    r.cotaBaseMax = 1001.2346;
    r.areaComTerreno = 20000.26;
    r.areaAcima = 15000;
    r.areaAbaixo = 12.5;
    r.celulaCalculo = 0.316;
    r.contorno = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    return r;
}

// Same areas and contour as the pile result, switched to fixed-level mode at 812.5 with the given
// cut and fill, which decide the balance row's label and value.
Resultado resultadoCota(double corte, double aterro)
{
    Resultado r = resultadoPilha();
    r.pelaBorda = false;
    r.cotaFixa = 812.5;
    r.volumeAcima = corte;
    r.volumeAbaixo = aterro;
    return r;
}

// Labels kept in item order, so ElementsAre checks both which rows exist and their order.
std::vector<QString> rotulos(const std::vector<Item>& itens)
{
    std::vector<QString> r;
    for (const Item& i : itens)
        r.push_back(i.rotulo);
    return r;
}

// Returns a pointer into the given vector, or nullptr when no row has that label; the callers
// dereference it only while that vector is alive.
const Item* item(const std::vector<Item>& itens, const QString& rotulo)
{
    for (const Item& i : itens)
        if (i.rotulo == rotulo)
            return &i;
    return nullptr;
}

TEST(VolumeRapidoItens, PileModeRowsInOrderWithTypesUnitsAndDecimals)
{
    Resultado r = resultadoPilha();
    // A nonzero unsurveyed area makes the "Área sem levantamento" row appear, giving twelve rows
    // here against ten in the failed computation below.
    r.areaSemLevantamento = 3.25;
    // The padded material name checks that the Material row holds it trimmed, as "cascalho".
    const std::vector<Item> itens = VolumeRapido::itens(r, "  cascalho ");
    EXPECT_THAT(rotulos(itens),
        ElementsAre("Tipo de cálculo", "Material", "Volume acima da base (pilha)",
            "Volume abaixo da base (cava)", "Cota da base — mínima", "Cota da base — máxima",
            "Área do contorno com terreno", "Área acima da base", "Área abaixo da base",
            "Área sem levantamento (fora do volume)", "Vértices do contorno", "Célula de cálculo"));
    // Per row, in label order: expected unit, decimal places and QVariant type, so text rows,
    // Double measures and the Int vertex count are told apart.
    struct Esperado {
        const char* unidade;
        int casas;
        QMetaType::Type tipo;
    };
    const std::vector<Esperado> esperados = {{"", 0, QMetaType::QString},
        {"", 0, QMetaType::QString}, {"m³", 1, QMetaType::Double}, {"m³", 1, QMetaType::Double},
        {"m", 3, QMetaType::Double}, {"m", 3, QMetaType::Double}, {"m²", 1, QMetaType::Double},
        {"m²", 1, QMetaType::Double}, {"m²", 1, QMetaType::Double}, {"m²", 1, QMetaType::Double},
        {"", 0, QMetaType::Int}, {"m", 2, QMetaType::Double}};
    ASSERT_EQ(itens.size(), esperados.size());
    for (size_t i = 0; i < itens.size(); ++i) {
        SCOPED_TRACE(itens[i].rotulo.toStdString());
        EXPECT_EQ(itens[i].unidade, QString::fromUtf8(esperados[i].unidade));
        EXPECT_EQ(itens[i].casas, esperados[i].casas);
        EXPECT_EQ(itens[i].valor.typeId(), esperados[i].tipo);
    }
    EXPECT_EQ(itens[0].valor.toString(), "base pela borda do contorno (pilha / cava)");
    EXPECT_EQ(itens[1].valor.toString(), "cascalho");
    // Row 10 is the vertex count, an Int equal to the four contour vertices.
    EXPECT_EQ(itens[10].valor.toInt(), 4);
}

TEST(VolumeRapidoItens, FixedLevelRowsAndTheBalanceLine)
{
    struct Caso {
        const char* nome;
        double corte, aterro;
        const char* rotulo;
        double saldo;
    };
    // The balance is the absolute difference, 500 − 120.5 = 379.5 either way; only the label
    // follows the sign, and a tie of 77 against 77 takes the "Sobra" label with 0.
    for (const Caso& c : {Caso{"sobra", 500, 120.5, "Sobra (corte − aterro)", 379.5},
             Caso{"falta", 120.5, 500, "Falta (aterro − corte)", 379.5},
             Caso{"empate", 77, 77, "Sobra (corte − aterro)", 0}}) {
        SCOPED_TRACE(c.nome);
        // An empty material leaves out the Material row, so "Cota de projeto" sits at index 1 and
        // the balance row at index 4.
        const std::vector<Item> itens = VolumeRapido::itens(resultadoCota(c.corte, c.aterro), "");
        EXPECT_THAT(rotulos(itens),
            ElementsAre("Tipo de cálculo", "Cota de projeto", "Volume de corte", "Volume de aterro",
                QString::fromUtf8(c.rotulo), "Área do contorno com terreno", "Área em corte",
                "Área em aterro", "Vértices do contorno", "Célula de cálculo"));
        EXPECT_EQ(itens[0].valor.toString(), "polígono com cota fixa (platô)");
        EXPECT_EQ(itens[1].valor.toDouble(), 812.5);
        EXPECT_EQ(itens[1].casas, 3);
        EXPECT_EQ(itens[4].valor.toDouble(), c.saldo);
        EXPECT_EQ(itens[4].unidade, "m³");
    }
}

TEST(VolumeRapidoItens, BlankMaterialGivesNoMaterialRow)
{
    // A null string, blanks alone and tabs or newlines alone all count as no material, in both
    // modes.
    for (const QString& material : {QString(), QString("   "), QString("\t\n")}) {
        EXPECT_EQ(item(VolumeRapido::itens(resultadoPilha(), material), "Material"), nullptr);
        EXPECT_EQ(item(VolumeRapido::itens(resultadoCota(1, 2), material), "Material"), nullptr);
    }
}

TEST(VolumeRapidoItens, AFailedComputationStillGivesEveryRowWithZeros)
{
    // An empty model and a two-vertex contour make the computation fail, yet itens still builds
    // rows from the zeroed result.
    const Resultado vazio = VolumeRapido::calcular(Terreno::Mdt(), {{0, 0}, {1, 0}}, true, 0, 0);
    const std::vector<Item> itens = VolumeRapido::itens(vazio, "");
    // Ten rows: the twelve pile rows without the Material and unsurveyed-area rows.
    EXPECT_EQ(itens.size(), 10u); // no material, no unsurveyed area
    EXPECT_EQ(item(itens, "Volume acima da base (pilha)")->valor.toDouble(), 0.0);
    // The count follows the contour as passed in, two vertices, though nothing was measured.
    EXPECT_EQ(item(itens, "Vértices do contorno")->valor.toInt(), 2);
}

TEST(VolumeRapidoQuadro, ValuesInTheBrazilianFormatWithTheirUnits)
{
    // The table text uses a dot for thousands and a comma for decimals, with the unit after a
    // space; there is no unsurveyed-area row here because resultadoPilha sets no unsurveyed area.
    const std::vector<QStringList> linhas = VolumeRapido::linhasQuadro(resultadoPilha(), "Brita 1");
    EXPECT_THAT(linhas,
        ElementsAre(QStringList{"Tipo de cálculo", "base pela borda do contorno (pilha / cava)"},
            QStringList{"Material", "Brita 1"},
            QStringList{"Volume acima da base (pilha)", "1.234,6 m³"},
            QStringList{"Volume abaixo da base (cava)", "0,0 m³"},
            QStringList{"Cota da base — mínima", "812,500 m"},
            QStringList{"Cota da base — máxima", "1.001,235 m"},
            QStringList{"Área do contorno com terreno", "20.000,3 m²"},
            QStringList{"Área acima da base", "15.000,0 m²"},
            QStringList{"Área abaixo da base", "12,5 m²"}, QStringList{"Vértices do contorno", "4"},
            QStringList{"Célula de cálculo", "0,32 m"}));
}

TEST(VolumeRapidoQuadro, ThousandsOfVerticesArePlainDigits)
{
    Resultado r = resultadoPilha();
    // 12345 vertices check that the count has no thousands separator, unlike the measures.
    r.contorno.assign(12345, QPointF());
    const std::vector<QStringList> linhas = VolumeRapido::linhasQuadro(r, "");
    // The vertex count is the second-to-last row, just before the cell size.
    EXPECT_EQ(linhas[linhas.size() - 2], (QStringList{"Vértices do contorno", "12345"}));
}

// ---------------------------------------------------------------------------------------------
// Workbook

TEST(VolumeRapidoPlanilha, OpenpyxlReadsBothSheetsWithTypedCells)
{
    // Terrain over [0, 20]²; the last vertex lies outside it.
    const Terreno::Mdt mdt
        = teste::quadradoPlano({0, 0}, 20, [](double x, double) { return 100 + 0.1 * x; });
    Resultado r = resultadoCota(500, 120.5);
    // The last vertex, (35, 5), lies outside the [0, 20]² terrain, so its elevation cell on the
    // Contorno sheet must be empty.
    r.contorno = {{0, 0}, {20, 0}, {20, 20}, {35, 5}};
    const QString caminho = QDir(teste::pastaTemporaria()).filePath("relatorio.xlsx");
    QString erro = "intocado";
    ASSERT_TRUE(VolumeRapido::escreverXlsx(caminho, r, mdt, " Calcário ", &erro));

    std::vector<teste::AbaLida> abas;
    ASSERT_TRUE(teste::lerXlsx(caminho, abas, erro)) << erro.toStdString();
    ASSERT_EQ(abas.size(), 2u);
    EXPECT_EQ(abas[0].nome, "Volume");
    EXPECT_EQ(abas[1].nome, "Contorno");

    // Non-text cells come back as "<type>", so a wrong cell type shows up in the failure message.
    const auto texto = [](const teste::CelulaLida& c) {
        return c.tipo == "str" ? c.valor.toString() : QStringLiteral("<%1>").arg(c.tipo);
    };
    // A number may be read back as int or float; both pass, and anything else fails with its type.
    const auto numero = [](const teste::CelulaLida& c) {
        EXPECT_TRUE(c.tipo == "int" || c.tipo == "float") << c.tipo.toStdString();
        return c.valor.toDouble();
    };

    // "Volume": a header, then one row per item with the value unrounded.
    const auto& volume = abas[0].linhas;
    const std::vector<Item> itens = VolumeRapido::itens(r, " Calcário ");
    // One header row plus one row per item, in the same order as itens.
    ASSERT_EQ(volume.size(), itens.size() + 1);
    EXPECT_EQ(texto(volume[0][0]), "Item");
    EXPECT_EQ(texto(volume[0][1]), "Valor");
    EXPECT_EQ(texto(volume[0][2]), "Unidade");
    for (size_t i = 0; i < itens.size(); ++i) {
        const auto& linha = volume[i + 1];
        SCOPED_TRACE(itens[i].rotulo.toStdString());
        EXPECT_EQ(texto(linha[0]), itens[i].rotulo);
        if (itens[i].valor.typeId() == QMetaType::QString)
            EXPECT_EQ(texto(linha[1]), itens[i].valor.toString());
        else
            EXPECT_DOUBLE_EQ(numero(linha[1]), itens[i].valor.toDouble());
        // An empty unit is an empty cell.
        const QString unidade = linha.size() > 2 && !linha[2].tipo.isEmpty() ? texto(linha[2]) : "";
        EXPECT_EQ(unidade, itens[i].unidade);
    }
    // Row 2 is the Material row: the header is row 0 and "Tipo de cálculo" is row 1.
    EXPECT_EQ(texto(volume[2][1]), "Calcário");
    // Because of the header, sheet row itens.size() − 1 holds the second-to-last item, the vertex
    // count, stored as a number rather than text.
    EXPECT_EQ(numero(volume[itens.size() - 1][1]), 4); // the vertex count, a number

    // "Contorno": number, E, N and the terrain elevation, empty off the terrain.
    const auto& contorno = abas[1].linhas;
    // Header plus the four contour vertices.
    ASSERT_EQ(contorno.size(), 5u);
    EXPECT_EQ(texto(contorno[0][0]), "Vértice");
    EXPECT_EQ(texto(contorno[0][1]), "E (m)");
    EXPECT_EQ(texto(contorno[0][2]), "N (m)");
    EXPECT_EQ(texto(contorno[0][3]), "Cota do terreno (m)");
    // Terrain z = 100 + 0.1x at x = 0, 20 and 20 gives 100, 102 and 102.
    const double cotas[] = {100, 102, 102};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(numero(contorno[size_t(i + 1)][0]), i + 1);
        EXPECT_DOUBLE_EQ(numero(contorno[size_t(i + 1)][1]), r.contorno[size_t(i)].x());
        EXPECT_DOUBLE_EQ(numero(contorno[size_t(i + 1)][2]), r.contorno[size_t(i)].y());
        EXPECT_NEAR(numero(contorno[size_t(i + 1)][3]), cotas[i], 1e-9);
    }
    const auto& fora = contorno[4];
    EXPECT_EQ(numero(fora[1]), 35);
    // Off the terrain the elevation cell is either absent or has no type.
    EXPECT_TRUE(fora.size() < 4 || fora[3].tipo.isEmpty());
}

TEST(VolumeRapidoPlanilha, AnUnwritablePathReportsTheWritersMessage)
{
    // The parent of the path is a file, so nothing can be created there.
    const QString arquivo = QDir(teste::pastaTemporaria()).filePath("um-arquivo");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString erro;
    EXPECT_FALSE(VolumeRapido::escreverXlsx(
        arquivo + "/volume.xlsx", resultadoPilha(), Terreno::Mdt(), "", &erro));
    // The writer's own message follows this prefix, so only the start is checked.
    EXPECT_TRUE(erro.startsWith("Não foi possível criar o arquivo: ")) << erro.toStdString();
    // Without an error slot the failure is only the answer.
    EXPECT_FALSE(VolumeRapido::escreverXlsx(
        arquivo + "/volume.xlsx", resultadoPilha(), Terreno::Mdt(), "", nullptr));
}

} // namespace
