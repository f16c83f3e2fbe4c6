// The slope-map tool through the recording host, offscreen: its widgets and settings, planes of
// known slope, the clip area it chooses, the patches of a real steep slope against its map and
// its table, the tables, map and patches class by class on planes at the class limits, the table
// in the drawing and the workbook as openpyxl reads it.

#include "ApoioMapas.h"
#include "Declividade.h"
#include "TopoTexto.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using host::RecordingDrawing;
using host::RecordingHost;
using teste::clicar;
using teste::digitar;
using teste::kTerreno;
using teste::linhasDaTabela;
using teste::texto;
using teste::widget;
using ::testing::ElementsAre;

namespace {

const QString kRestrita = QStringLiteral("DECLIVIDADE 25 A 45 GRAUS (USO RESTRITO)");
const QString kApp = QStringLiteral("APP DECLIVIDADE ACIMA DE 45 GRAUS");

class MapaDeDeclividade : public teste::ConfiguracaoLimpa<> { };

// A plane rising to the east by `pct` percent, over a 100 m square surveyed every 5 m.
RecordingDrawing& rampa(RecordingHost& host, double pct)
{
    return teste::terrenoQuadrado(
        host, 100, 5, [pct](double x, double) { return 100.0 + pct / 100.0 * x; });
}

QDialog* abrir(RecordingHost& host)
{
    return teste::abrirMapa(host, teste::declividade());
}

// The colour every painted pixel of the image has; invalid when there are several or none.
QColor corUnica(const QImage& imagem)
{
    QRgb unica = 0;
    bool achou = false;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb p = imagem.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            if (achou && p != unica)
                return QColor();
            unica = p;
            achou = true;
        }
    return achou ? QColor::fromRgba(unica) : QColor();
}

QColor comAlfa(const char* cor, int alfa)
{
    QColor c = QColor::fromString(cor);
    c.setAlpha(alfa);
    return c;
}

// ---------------------------------------------------------------------------------------------
// The dialog

TEST_F(MapaDeDeclividade, OpensWithItsWidgetsTextsAndDefaults)
{
    RecordingHost host;
    rampa(host, 30);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Mapa de Declividade — Topografia");

    EXPECT_EQ(teste::rotuloDe(d, "declRecorte"), u"Área:");
    EXPECT_EQ(teste::rotuloDe(d, "declTema"), u"Classes:");
    EXPECT_EQ(teste::rotuloDe(d, "declCelula"), u"Tamanho da célula:");
    EXPECT_EQ(teste::rotuloDe(d, "declMinimo"), u"Ignorar manchas menores que:");
    EXPECT_EQ(teste::textosDoCombo(d, "declTema"),
        (QStringList{
            "Relevo — Embrapa (%)", "Código Florestal (graus): 25° a 45° e acima de 45°"}));
    EXPECT_EQ(widget<QComboBox>(d, "declTema")->currentIndex(), 1);
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "declCelula")->text(), u"automática");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "declMinimo")->value(), 200.0);
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "declMinimo")->suffix(), u" m²");
    EXPECT_EQ(widget<QDoubleSpinBox>(d, "declMinimo")->toolTip(),
        u"Manchas de 25–45° e > 45° menores que isto não viram polígono (ruído do levantamento)");

    QTableWidget* tabela = widget<QTableWidget>(d, "declTabela");
    ASSERT_NE(tabela, nullptr);
    QStringList cabecalho;
    for (int c = 0; c < tabela->columnCount(); ++c)
        cabecalho << tabela->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabecalho, (QStringList{"Classe", "Área (m²)", "Área (ha)", "%"}));
    EXPECT_EQ(tabela->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    EXPECT_EQ(tabela->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(widget<QLabel>(d, "declResumo")->wordWrap());

    // The buttons in their row, in order, and none that Enter could press.
    QStringList botoes;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        botoes << (b->objectName().isEmpty() ? b->text() : b->objectName() + "=" + b->text());
    EXPECT_EQ(botoes,
        (QStringList{"declCalcular=Calcular", "declDesenharMapa=Desenhar mapa",
            "declDesenharAreas=Desenhar 25–45° e > 45°", "declQuadro=Inserir quadro",
            "declExcel=Excel...", "Fechar"}));
    EXPECT_EQ(widget<QPushButton>(d, "declDesenharAreas")->toolTip(),
        u"Polígonos nas camadas DECLIVIDADE 25 A 45 GRAUS (USO RESTRITO) e APP DECLIVIDADE "
        u"ACIMA DE 45 GRAUS — a de APP é descontada pelos Talhões e pelo Plano de Plantio");
}

// ---------------------------------------------------------------------------------------------
// Planes of known slope

TEST_F(MapaDeDeclividade, APlaneFallsInOneClassOfEachThemeAndItsMapHasThatColourOnly)
{
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host, 30);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);

    // 30 % is 16,7°: below 25° of the Forest Code.
    EXPECT_THAT(linhasDaTabela(d, "declTabela"),
        ElementsAre(QStringList{"Até 25°", "10.000,0", "1,0000", "100,0"},
            QStringList{"25° a 45° — uso restrito", "0,0", "0,0000", "0,0"},
            QStringList{"Acima de 45° — APP", "0,0", "0,0000", "0,0"},
            QStringList{"TOTAL", "10.000,0", "1,0000", "100,0"}));
    EXPECT_EQ(texto(d, "declResumo"),
        u"Declividade média 30,0% (16,7°) · máxima 30,0% (16,7°) · célula de 0,5 m");
    QTableWidget* tabela = widget<QTableWidget>(d, "declTabela");
    const QImage amostra = tabela->item(0, 0)->icon().pixmap(14, 14).toImage();
    EXPECT_EQ(amostra.size(), QSize(14, 14));
    EXPECT_EQ(QColor(amostra.pixel(7, 7)), QColor::fromString("#9ccc65"));
    EXPECT_TRUE(tabela->item(3, 0)->icon().isNull());
    EXPECT_TRUE(tabela->item(3, 0)->font().bold());
    EXPECT_EQ(tabela->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    clicar(d, "declDesenharMapa");
    ASSERT_EQ(desenho.imagesOn("DECLIVIDADE - MAPA").size(), 2u);
    EXPECT_EQ(corUnica(desenho.imagesOn("DECLIVIDADE - MAPA")[0].image), comAlfa("#9ccc65", 200));

    // The relief classes at once, without a click; the change alone stores nothing (the map
    // stored the theme it was drawn in).
    widget<QComboBox>(d, "declTema")->setCurrentIndex(0);
    const std::vector<QStringList> relevo = linhasDaTabela(d, "declTabela");
    ASSERT_EQ(relevo.size(), 7u);
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(relevo[k][1], k == 3 ? u"10.000,0" : u"0,0");
    }
    EXPECT_EQ(relevo[3][0], u"Forte ondulado (20–45%)");
    EXPECT_EQ(topoSettings().value("TOPO/declTema").toInt(), 1);
    clicar(d, "declDesenharMapa");
    ASSERT_EQ(desenho.imagesOn("DECLIVIDADE - MAPA").size(), 2u);
    EXPECT_EQ(corUnica(desenho.imagesOn("DECLIVIDADE - MAPA")[0].image), comAlfa("#fee08b", 200));
}

TEST_F(MapaDeDeclividade, TheCellSizeWaitsForCalcularWhichAlsoStoresTheSettings)
{
    RecordingHost host;
    rampa(host, 30);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    digitar(d, "declCelula", 2);
    EXPECT_THAT(texto(d, "declResumo").toStdString(), ::testing::EndsWith("célula de 0,5 m"));
    EXPECT_TRUE(topoSettings().allKeys().isEmpty());

    clicar(d, "declCalcular");
    EXPECT_THAT(texto(d, "declResumo").toStdString(), ::testing::EndsWith("célula de 2,0 m"));
    QSettings s = topoSettings();
    EXPECT_EQ(s.value("TOPO/declCelula").toDouble(), 2.0);
    EXPECT_EQ(s.value("TOPO/declTema").toInt(), 1);
    EXPECT_EQ(s.value("TOPO/declMinimo").toDouble(), 200.0);
    EXPECT_EQ(s.value("TOPO/declRecorte").toString(), QString());
}

// ---------------------------------------------------------------------------------------------
// The patches

struct CasoManchas {
    const char* nome;
    double pct;           // slope of the plane
    bool camadasListadas; // the two patch layers exist before
    int restritas;
    int app;
    QString status;
};

void PrintTo(const CasoManchas& c, std::ostream* os)
{
    *os << c.nome;
}

class ManchasNoPlano : public teste::ConfiguracaoLimpa<::testing::TestWithParam<CasoManchas>> { };

TEST_P(ManchasNoPlano, EachLayerIsClearedWhenListedAndMadeOnlyWhenItGetsAPolygon)
{
    const CasoManchas& c = GetParam();
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host, c.pct);
    if (c.camadasListadas)
        desenho.addLayer(kRestrita).addLayer(kApp);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    host.log().clear();
    clicar(d, "declDesenharAreas");

    QStringList esperado;
    if (c.camadasListadas)
        esperado << "clearLayer(" + kRestrita + ")"
                 << "clearLayer(" + kApp + ")";
    if (c.restritas > 0)
        esperado << "ensureLayer(" + kRestrita + ", #ffffb300)";
    if (c.app > 0)
        esperado << "ensureLayer(" + kApp + ", #ffe53935)";
    if (c.restritas + c.app > 0)
        esperado << QStringLiteral("addPolylines(%1)").arg(c.restritas + c.app);
    esperado << "refreshDrawing()"
             << "showStatus(" + c.status + ")";
    EXPECT_EQ(host.log().texts(), esperado);
    EXPECT_EQ(desenho.polylinesOn(kRestrita).size(), size_t(c.restritas));
    EXPECT_EQ(desenho.polylinesOn(kApp).size(), size_t(c.app));
    for (const BrivantoLinha& l : desenho.polylines()) {
        EXPECT_EQ(l.estilo, 1);
        EXPECT_EQ(l.cor, QColor::fromString(l.camada == kApp ? "#e53935" : "#ffb300"));
    }
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Declividade, ManchasNoPlano,
    ::testing::Values(
        CasoManchas{"NadaAcimaDe25", 30, true, 0, 0,
            "Declividade — 0 polígono(s) de 25° a 45° (uso restrito) e 0 acima de 45° (APP) — "
            "nenhuma área com mais de 25°."},
        CasoManchas{"NadaAcimaDe25SemCamadas", 30, false, 0, 0,
            "Declividade — 0 polígono(s) de 25° a 45° (uso restrito) e 0 acima de 45° (APP) — "
            "nenhuma área com mais de 25°."},
        // 70 % is 35°.
        CasoManchas{"SoUsoRestrito", 70, true, 1, 0,
            "Declividade — 1 polígono(s) de 25° a 45° (uso restrito) e 0 acima de 45° (APP)."},
        CasoManchas{"SoUsoRestritoSemCamadas", 70, false, 1, 0,
            "Declividade — 1 polígono(s) de 25° a 45° (uso restrito) e 0 acima de 45° (APP)."},
        // 200 % is 63,4°.
        CasoManchas{"SoApp", 200, false, 0, 1,
            "Declividade — 0 polígono(s) de 25° a 45° (uso restrito) e 1 acima de 45° (APP)."}),
    [](const ::testing::TestParamInfo<CasoManchas>& info) { return std::string(info.param.nome); });

// Area per class of the dialog table, m², by row.
double areaDaLinha(QDialog* d, int linha)
{
    return localBr().toDouble(linhasDaTabela(d, "declTabela").at(size_t(linha)).value(1));
}

// Diagonal edges of the outlines: each cuts or adds an eighth of a cell to the cells it bounds.
int diagonais(const std::vector<BrivantoLinha>& linhas)
{
    int n = 0;
    for (const BrivantoLinha& l : linhas)
        for (size_t i = 0; i + 1 < l.vertices.size(); ++i) {
            const QPointF d = l.vertices[i + 1] - l.vertices[i];
            if (std::abs(d.x()) > 1e-9 && std::abs(d.y()) > 1e-9)
                ++n;
        }
    return n;
}

// The steep slope before a landslide (README of tests/data): the patches drawn lie on the map's
// cells of their class, inside the map's box, and measure what the table says.
TEST_F(MapaDeDeclividade, ThePatchesOfARealSlopeLieOnTheirCellsOfTheMapAndMeasureTheTable)
{
    RecordingHost host;
    RecordingDrawing& desenho = teste::desenhoDaGrade(host, "pre_runout_dem.asc");
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    digitar(d, "declMinimo", 0);
    clicar(d, "declDesenharMapa");
    clicar(d, "declDesenharAreas");

    const std::vector<BrivantoLinha> restritas = desenho.polylinesOn(kRestrita);
    const std::vector<BrivantoLinha> app = desenho.polylinesOn(kApp);
    ASSERT_FALSE(app.empty());
    ASSERT_FALSE(restritas.empty());
    EXPECT_EQ(host.lastStatus(),
        QStringLiteral(
            "Declividade — %1 polígono(s) de 25° a 45° (uso restrito) e %2 acima de 45° (APP).")
            .arg(restritas.size())
            .arg(app.size()));

    ASSERT_EQ(desenho.imagesOn("DECLIVIDADE - MAPA").size(), 2u);
    const host::PlacedImage mapa = desenho.imagesOn("DECLIVIDADE - MAPA")[0];
    const double celula = mapa.width / mapa.image.width();
    const QRectF caixa(mapa.center.x() - mapa.width / 2, mapa.center.y() - mapa.height / 2,
        mapa.width, mapa.height);
    for (const BrivantoLinha& l : desenho.polylines())
        for (const QPointF& v : l.vertices)
            ASSERT_TRUE(caixa.contains(v)) << v.x() << " " << v.y();

    struct Classe {
        const char* nome;
        int linha;
        const std::vector<BrivantoLinha>& contornos;
        QColor cor;
    };
    for (const Classe& c : {Classe{"restrita", 1, restritas, comAlfa("#ffb300", 200)},
             Classe{"APP", 2, app, comAlfa("#e53935", 200)}}) {
        SCOPED_TRACE(c.nome);
        // Every pixel of the class, at its cell's centre in drawing units, is inside the class's
        // outlines, and the pixels make the table's area.
        int pixels = 0;
        int fora = 0;
        for (int y = 0; y < mapa.image.height(); ++y)
            for (int x = 0; x < mapa.image.width(); ++x) {
                if (QColor::fromRgba(mapa.image.pixel(x, y)) != c.cor)
                    continue;
                ++pixels;
                const QPointF centro(
                    caixa.left() + (x + 0.5) * celula, caixa.bottom() - (y + 0.5) * celula);
                if (!teste::dentroDosContornos(c.contornos, centro))
                    ++fora;
            }
        EXPECT_EQ(fora, 0);
        const double tabela = areaDaLinha(d, c.linha);
        EXPECT_NEAR(pixels * celula * celula, tabela, 0.05 + 1e-9 * tabela);
        // The outlines cut or add an eighth of a cell at each diagonal step, nothing more.
        EXPECT_NEAR(teste::areaDosContornos(c.contornos), tabela,
            diagonais(c.contornos) * celula * celula / 8 + 0.05);
    }

    // Again with the noise left out: fewer polygons, the layers replaced, not added to.
    digitar(d, "declMinimo", 2000);
    clicar(d, "declDesenharAreas");
    EXPECT_LT(desenho.polylinesOn(kApp).size(), app.size());
    EXPECT_LT(desenho.polylinesOn(kRestrita).size(), restritas.size());
    EXPECT_TRUE(desenho.contractBreaches().isEmpty());
}

// The cells inside the outlines by the odd-even rule over every ring (holes are rings too), on
// the grid of the map placed over `caixa`, row 0 south: the outlines pass through the midpoints
// of the cell edges, so this is the patch mask. Each row of centres is crossed by the edges that
// span it (half-open in y, as QPolygonF::containsPoint counts them), and the cells between the
// first and second crossing, the third and fourth, ... are inside.
std::vector<char> celulasDasManchas(
    const std::vector<BrivantoLinha>& linhas, const QRectF& caixa, double celula, int nx, int ny)
{
    std::vector<std::vector<double>> cortes(static_cast<size_t>(ny));
    for (const BrivantoLinha& l : linhas)
        for (size_t v = 0; v + 1 < l.vertices.size(); ++v) {
            const QPointF a = l.vertices[v], b = l.vertices[v + 1];
            const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
            const int j0 = std::max(0, int(std::floor((y0 - caixa.top()) / celula - 0.5)));
            const int j1 = std::min(ny - 1, int(std::ceil((y1 - caixa.top()) / celula - 0.5)));
            for (int j = j0; j <= j1; ++j) {
                const double y = caixa.top() + (j + 0.5) * celula;
                if (y >= y0 && y < y1)
                    cortes[size_t(j)].push_back(
                        a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()));
            }
        }
    std::vector<char> m(size_t(nx) * size_t(ny), 0);
    for (int j = 0; j < ny; ++j) {
        std::vector<double>& c = cortes[size_t(j)];
        std::sort(c.begin(), c.end());
        size_t k = 0;
        for (int i = 0; i < nx; ++i) {
            const double x = caixa.left() + (i + 0.5) * celula;
            while (k < c.size() && c[k] <= x)
                ++k;
            m[size_t(i) + size_t(nx) * size_t(j)] = char(k % 2);
        }
    }
    return m;
}

// What the surveyor reads side by side: on planes whose slope is exactly a class limit, laid
// obliquely at survey coordinates (so that rounding leaves cells on both sides of the limit),
// and on real ground, the dialog's table, the map's pixels, the table in the drawing and, for the
// Forest Code, the patches of 25° to 45° and above 45° all count the same cells in every class.
// (The analyses tests read the workbook of the same results back.)
TEST_F(MapaDeDeclividade, TablesMapAndPatchesCountTheSameCellsInEveryClass)
{
    struct Caso {
        std::string nome;
        double pct; // the plane's slope; 0: the real ground
        int tema;   // index of "declTema": 0 relief, 1 Forest Code
    };
    std::vector<Caso> casos;
    for (const double pct : {3, 8, 20, 45, 75})
        casos.push_back({std::to_string(int(pct)) + "pct", pct, 0});
    casos.push_back({"25deg", Declividade::paraPct(25), 1});
    casos.push_back({"45deg", Declividade::paraPct(45), 1});
    casos.push_back({"realGroundRelief", 0, 0});
    casos.push_back({"realGroundForest", 0, 1});

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RecordingHost host;
        RecordingDrawing* desenho = nullptr;
        if (c.pct > 0) {
            // 100 m × 100 m surveyed every 5 m, falling at pct % toward a bearing of 60°.
            const double x0 = 512000, y0 = 7480000;
            const double a = c.pct / 100 * std::cos(0.5), b = c.pct / 100 * std::sin(0.5);
            desenho = &host.openDrawing().addPointGrid(kTerreno, x0, y0, 5, 21, 21,
                [&](double x, double y) { return 500 + a * (x - x0) + b * (y - y0); });
        } else {
            desenho = &teste::desenhoDaGrade(host, "pre_runout_dem.asc");
        }
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        widget<QComboBox>(d, "declTema")->setCurrentIndex(c.tema);
        if (c.pct > 0) {
            digitar(d, "declCelula", 1);
            clicar(d, "declCalcular");
        }
        digitar(d, "declMinimo", 0);
        const std::vector<QStringList> tabela = linhasDaTabela(d, "declTabela");
        const size_t n = tabela.size() - 1;

        clicar(d, "declDesenharMapa");
        ASSERT_EQ(desenho->imagesOn("DECLIVIDADE - MAPA").size(), 2u);
        const host::PlacedImage mapa = desenho->imagesOn("DECLIVIDADE - MAPA")[0];
        const int nx = mapa.image.width(), ny = mapa.image.height();
        const double celula = mapa.width / nx;
        const double areaCelula = celula * celula;
        ASSERT_GE(areaCelula, 1.0); // so that the printed areas tell whole cells apart

        // Each cell's class as its pixel shows it (row 0 south), −1 without a value.
        const std::vector<Declividade::Classe> classes = Declividade::classes(
            c.tema == 0 ? Declividade::RelevoEmbrapa : Declividade::CodigoFlorestal, 0);
        ASSERT_EQ(classes.size(), n);
        std::vector<QRgb> cores;
        for (const Declividade::Classe& k : classes)
            cores.push_back(qRgba(k.cor.red(), k.cor.green(), k.cor.blue(), 200));
        std::vector<int> classe(size_t(nx) * size_t(ny), -1);
        std::vector<int64_t> pixels(n, 0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const QRgb px = mapa.image.pixel(i, ny - 1 - j);
                if (qAlpha(px) == 0)
                    continue;
                for (size_t k = 0; k < n; ++k)
                    if (px == cores[k]) {
                        classe[size_t(i) + size_t(nx) * size_t(j)] = int(k);
                        ++pixels[k];
                    }
            }
        int classesComCelulas = 0;
        for (size_t k = 0; k < n; ++k)
            classesComCelulas += pixels[k] > 0;
        EXPECT_GE(classesComCelulas, 2);

        const QRectF caixa(mapa.center.x() - mapa.width / 2, mapa.center.y() - mapa.height / 2,
            mapa.width, mapa.height);
        if (c.tema == 1) {
            clicar(d, "declDesenharAreas");
            const std::vector<char> restritas
                = celulasDasManchas(desenho->polylinesOn(kRestrita), caixa, celula, nx, ny);
            const std::vector<char> app
                = celulasDasManchas(desenho->polylinesOn(kApp), caixa, celula, nx, ny);
            int64_t foraDaClasse = 0;
            for (size_t k = 0; k < classe.size(); ++k)
                foraDaClasse
                    += (restritas[k] != 0) != (classe[k] == 1) || (app[k] != 0) != (classe[k] == 2);
            EXPECT_EQ(foraDaClasse, 0);
        }

        clicar(d, "declQuadro"); // closes the dialog
        ASSERT_EQ(desenho->tables().size(), 1u);
        const std::vector<QStringList>& quadro = desenho->tables()[0].rows;
        ASSERT_EQ(quadro.size(), n + 1);
        for (size_t k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            const double area = double(pixels[k]) * areaCelula;
            // m² with one decimal, hectares with four.
            EXPECT_NEAR(localBr().toDouble(tabela[k].value(1)), area, 0.05 + 1e-9 * area);
            EXPECT_NEAR(localBr().toDouble(quadro[k].value(1)) * 10000, area, 0.5 + 1e-9 * area);
        }
        EXPECT_TRUE(desenho->contractBreaches().isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// An area with a grid and no terrain

TEST_F(MapaDeDeclividade, AClipAreaOffTheSurveyKeepsItsRowsAndStillDrawsAndSavesButTablesNothing)
{
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host, 30);
    desenho.addClosedPolyline("LONGE", {{1000, 1000}, {1100, 1000}, {1100, 1100}, {1000, 1100}});
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    widget<QComboBox>(d, "declRecorte")->setCurrentText("LONGE");
    EXPECT_EQ(texto(d, "declResumo"),
        u"<span style='color:#e53935'>A área escolhida não tem terreno levantado.</span>");
    EXPECT_THAT(linhasDaTabela(d, "declTabela"),
        ElementsAre(QStringList{"Até 25°", "0,0", "0,0000", "0,0"},
            QStringList{"25° a 45° — uso restrito", "0,0", "0,0000", "0,0"},
            QStringList{"Acima de 45° — APP", "0,0", "0,0000", "0,0"},
            QStringList{"TOTAL", "0,0", "0,0000", "0,0"}));

    clicar(d, "declQuadro");
    EXPECT_TRUE(desenho.tables().empty());
    EXPECT_TRUE(d->isVisible());
    clicar(d, "declDesenharMapa");
    ASSERT_EQ(desenho.imagesOn("DECLIVIDADE - MAPA").size(), 2u);
    EXPECT_FALSE(corUnica(desenho.imagesOn("DECLIVIDADE - MAPA")[0].image).isValid());
    clicar(d, "declDesenharAreas");
    EXPECT_THAT(
        host.lastStatus().toStdString(), ::testing::EndsWith("— nenhuma área com mais de 25°."));
    const QString caminho = teste::pastaTemporaria() + "/longe.xlsx";
    host.answerSaveWith(caminho);
    clicar(d, "declExcel");
    EXPECT_THAT(host.savedSpreadsheets(), ElementsAre(caminho));
}

// ---------------------------------------------------------------------------------------------
// The table in the drawing and the workbook

TEST_F(MapaDeDeclividade, TheTableInTheDrawingNamesTheThemeAndListsItsClassesInCapitals)
{
    struct Caso {
        int tema;
        QString titulo;
        std::vector<QStringList> linhas;
    };
    for (const Caso& c : {
             Caso{1, "DECLIVIDADE — CÓDIGO FLORESTAL",
                 {{"ATÉ 25°", "1,0000", "100,0"}, {"25° A 45° — USO RESTRITO", "0,0000", "0,0"},
                     {"ACIMA DE 45° — APP", "0,0000", "0,0"}, {"TOTAL", "1,0000", "100,0"}}},
             Caso{0, "DECLIVIDADE — CLASSES DE RELEVO (EMBRAPA)",
                 {{"PLANO (0–3%)", "0,0000", "0,0"}, {"SUAVE ONDULADO (3–8%)", "0,0000", "0,0"},
                     {"ONDULADO (8–20%)", "0,0000", "0,0"},
                     {"FORTE ONDULADO (20–45%)", "1,0000", "100,0"},
                     {"MONTANHOSO (45–75%)", "0,0000", "0,0"},
                     {"ESCARPADO (> 75%)", "0,0000", "0,0"}, {"TOTAL", "1,0000", "100,0"}}},
         }) {
        SCOPED_TRACE(c.tema);
        RecordingHost host;
        RecordingDrawing& desenho = rampa(host, 30);
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        widget<QComboBox>(d, "declTema")->setCurrentIndex(c.tema);
        clicar(d, "declQuadro");
        ASSERT_EQ(desenho.tables().size(), 1u);
        const host::Table& t = desenho.tables()[0];
        EXPECT_EQ(t.title, c.titulo);
        EXPECT_EQ(t.header, (QStringList{"CLASSE", "ÁREA (ha)", "%"}));
        EXPECT_EQ(t.rows, c.linhas);
        EXPECT_EQ(host.lastStatus(), u"Declividade — clique no desenho para posicionar o quadro");
        // The choice made before the table is kept for the next run.
        EXPECT_EQ(topoSettings().value("TOPO/declTema").toInt(), c.tema);
    }
}

TEST_F(MapaDeDeclividade, TheWorkbookReadsBackWithTheClassesAndTheSummary)
{
    RecordingHost host;
    rampa(host, 30);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    const std::vector<teste::AbaLida> abas
        = teste::planilhaSalva(host, d, "declExcel", "Declividade.xlsx");
    ASSERT_EQ(abas.size(), 1u);
    EXPECT_EQ(abas[0].nome, u"Código Florestal");
    const auto& l = abas[0].linhas;
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(teste::textosDaLinha(l[0]), (QStringList{"Classe", "Área (m²)", "Área (ha)", "%"}));
    EXPECT_EQ(l[1][0].valor.toString(), u"Até 25°");
    EXPECT_EQ(l[1][1].tipo, u"float");
    EXPECT_DOUBLE_EQ(l[1][1].valor.toDouble(), 10000.0);
    EXPECT_DOUBLE_EQ(l[1][3].valor.toDouble(), 100.0);
    EXPECT_EQ(l[4][0].valor.toString(), u"TOTAL");
    EXPECT_DOUBLE_EQ(l[4][2].valor.toDouble(), 1.0);
    bool media = false;
    for (const auto& linha : l)
        if (!linha.empty() && linha[0].valor.toString() == u"Declividade média (%)") {
            media = true;
            EXPECT_NEAR(linha[1].valor.toDouble(), 30.0, 1e-4);
        }
    EXPECT_TRUE(media);
}

// ---------------------------------------------------------------------------------------------
// The clip area chosen on opening

struct CasoRecorte {
    const char* nome;
    QStringList camadas; // each with a closed polyline, in this order
    QVariant guardado;   // TOPO/declRecorte, or null for nothing stored
    QString escolhido;   // the combo's text on opening
};

void PrintTo(const CasoRecorte& c, std::ostream* os)
{
    *os << c.nome;
}

class RecorteInicial : public teste::ConfiguracaoLimpa<::testing::TestWithParam<CasoRecorte>> { };

TEST_P(RecorteInicial, TheStoredLayerOrElseThePropertyPerimeterIsChosen)
{
    const CasoRecorte& c = GetParam();
    if (!c.guardado.isNull())
        topoSettings().setValue("TOPO/declRecorte", c.guardado);
    RecordingHost host;
    RecordingDrawing& desenho = rampa(host, 30);
    for (const QString& camada : c.camadas)
        desenho.addClosedPolyline(camada, {{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    // Named like a perimeter, but open: no clip area.
    desenho.addOpenPolyline("PERÍMETRO ABERTO", {{0, 0}, {10, 0}, {10, 10}});
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(teste::recorteAtual(d, "declRecorte"), c.escolhido);
    // The first computation is the chosen area's.
    const QString total = linhasDaTabela(d, "declTabela").back().value(1);
    EXPECT_EQ(total, c.escolhido == u"(terreno inteiro)" ? u"10.000,0" : u"1.600,0");
}

INSTANTIATE_TEST_SUITE_P(Declividade, RecorteInicial,
    ::testing::Values(CasoRecorte{"PerimetroDoImovel", {"LIMITE", "PERÍMETRO DO IMÓVEL"}, {},
                          "PERÍMETRO DO IMÓVEL"},
        CasoRecorte{"SemAcentoEmMinusculas", {"LIMITE", "perimetro"}, {}, "perimetro"},
        CasoRecorte{"ImovelSemAcento", {"A", "IMOVEL RURAL"}, {}, "IMOVEL RURAL"},
        CasoRecorte{"ImovelComAcento", {"A", "Área do imóvel"}, {}, "Área do imóvel"},
        CasoRecorte{"OPrimeiroNaOrdem", {"B PERIMETRO", "A IMÓVEL"}, {}, "A IMÓVEL"},
        CasoRecorte{"NenhumNome", {"LIMITE", "RESERVA"}, {}, "(terreno inteiro)"},
        CasoRecorte{"Guardado", {"PERÍMETRO", "RESERVA"}, "RESERVA", "RESERVA"},
        CasoRecorte{"GuardadoSumiu", {"PERÍMETRO", "RESERVA"}, "ANTIGA", "PERÍMETRO"},
        CasoRecorte{"GuardadoEmOutraCaixa", {"PERÍMETRO", "RESERVA"}, "reserva", "PERÍMETRO"},
        CasoRecorte{"GuardadoVazio", {"PERÍMETRO", "RESERVA"}, "", "PERÍMETRO"}),
    [](const ::testing::TestParamInfo<CasoRecorte>& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(MapaDeDeclividade, AnyCloseStoresTheFourKeysAndTheNextRunReadsThemBack)
{
    for (const teste::ModoDeFechar& m : teste::modosDeFechar()) {
        SCOPED_TRACE(m.nome);
        topoSettings().clear();
        RecordingHost host;
        RecordingDrawing& desenho = rampa(host, 30);
        desenho.addClosedPolyline("PERÍMETRO", {{20, 20}, {60, 20}, {60, 60}, {20, 60}})
            .addClosedPolyline("RESERVA, NORTE", {{20, 20}, {60, 20}, {60, 60}, {20, 60}});
        QDialog* d = abrir(host);
        ASSERT_NE(d, nullptr);
        widget<QComboBox>(d, "declRecorte")->setCurrentText("RESERVA, NORTE");
        widget<QComboBox>(d, "declTema")->setCurrentIndex(0);
        digitar(d, "declCelula", 2.5);
        digitar(d, "declMinimo", 500);
        QPointer<QDialog> guarda(d);
        m.fechar(d);
        teste::rodarEventos();
        EXPECT_TRUE(guarda.isNull());
        EXPECT_THAT(topoSettings().allKeys(),
            ::testing::UnorderedElementsAre(
                "TOPO/declRecorte", "TOPO/declTema", "TOPO/declCelula", "TOPO/declMinimo"));

        QDialog* outro = abrir(host);
        ASSERT_NE(outro, nullptr);
        EXPECT_EQ(teste::recorteAtual(outro, "declRecorte"), u"RESERVA, NORTE");
        EXPECT_EQ(widget<QComboBox>(outro, "declTema")->currentIndex(), 0);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "declCelula")->value(), 2.5);
        EXPECT_EQ(widget<QDoubleSpinBox>(outro, "declMinimo")->value(), 500.0);
        EXPECT_THAT(texto(outro, "declResumo").toStdString(), ::testing::EndsWith("de 2,5 m"));
    }
}

using teste::Guardado;

class AjusteGuardado : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Guardado>> { };

// A value the widget cannot hold gives the key's default, not the nearest bound.
TEST_P(AjusteGuardado, AValueTheWidgetCannotHoldGivesTheDefault)
{
    const Guardado& g = GetParam();
    topoSettings().setValue(QString::fromLatin1(g.chave), g.valor);
    RecordingHost host;
    rampa(host, 30);
    QDialog* d = abrir(host);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(teste::valorMostrado(d, g.campo), g.lido);
}

INSTANTIATE_TEST_SUITE_P(Declividade, AjusteGuardado,
    ::testing::Values(Guardado{"TOPO/declTema", 0, "declTema", 0},
        Guardado{"TOPO/declTema", 2, "declTema", 1}, Guardado{"TOPO/declTema", -1, "declTema", 1},
        Guardado{"TOPO/declTema", "codigo", "declTema", 1},
        Guardado{"TOPO/declCelula", 12.5, "declCelula", 12.5},
        Guardado{"TOPO/declCelula", 150.0, "declCelula", 0},
        Guardado{"TOPO/declCelula", -1.0, "declCelula", 0},
        Guardado{"TOPO/declCelula", "nan", "declCelula", 0},
        Guardado{"TOPO/declMinimo", 0.0, "declMinimo", 0},
        Guardado{"TOPO/declMinimo", 2e6, "declMinimo", 200},
        Guardado{"TOPO/declMinimo", "inf", "declMinimo", 200},
        Guardado{"TOPO/declMinimo", "muito", "declMinimo", 200}),
    teste::nomeDoGuardado);

} // namespace
