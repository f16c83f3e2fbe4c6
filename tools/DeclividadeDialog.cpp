// The slope-map tool: the terrain's slope in the relief classes of Embrapa or in the classes of
// the Forest Code, areas per class, the map with its legend, the restricted (25° to 45°) and
// protected (above 45°) patches as polygons, the table and the workbook.

#include "TopoFerramentas.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "Declividade.h"
#include "MolduraMapa.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace DeclividadeFerramenta {

namespace {

using MolduraMapa::LinhaDeArea;

// Settings keys under TOPO/: the cut-out key goes to the frame as passos.chaveRecorte, and the
// other three are written by escreverChaves.
const QString kChaveRecorte = QStringLiteral("TOPO/declRecorte");
const QString kChaveTema = QStringLiteral("TOPO/declTema");
const QString kChaveCelula = QStringLiteral("TOPO/declCelula");
const QString kChaveMinimo = QStringLiteral("TOPO/declMinimo");

const QString kCamadaMapa = QStringLiteral("DECLIVIDADE - MAPA");
const QString kCamadaRestrita = QStringLiteral("DECLIVIDADE 25 A 45 GRAUS (USO RESTRITO)");
// Before each redraw, desenharAreas clears only these two layers, so the slope map's own layer is
// untouched.
const QString kCamadaApp = QStringLiteral("APP DECLIVIDADE ACIMA DE 45 GRAUS");
const QString kCorRestrita = QStringLiteral("#ffb300");
const QString kCorApp = QStringLiteral("#e53935");

// What the dialog's slots share; each holds a copy.
struct Ferramenta {
    MolduraMapa::Moldura m;
    QComboBox* tema = nullptr;
    QDoubleSpinBox* celula = nullptr;
    QDoubleSpinBox* minimo = nullptr;
    // A shared pointer, so every copy of Ferramenta held by a closure sees the one result object
    // that MolduraMapa::ligar is given and that desenharAreas reads.
    std::shared_ptr<Declividade::Resultado> resultado;
};

// The theme of the combo: the relief classes at index 0, the Forest Code otherwise.
Declividade::Tema temaEscolhido(const Ferramenta& f)
{
    // Any index other than 0, including -1 for an empty combo, gives the Forest Code.
    return f.tema->currentIndex() == 0 ? Declividade::RelevoEmbrapa : Declividade::CodigoFlorestal;
}

// The classes of the theme the result was computed in, with their areas.
std::vector<LinhaDeArea> linhasDasClasses(const Declividade::Resultado& r)
{
    std::vector<LinhaDeArea> linhas;
    // The classes come from the result's own theme, not from the combo, so the table matches what
    // was computed even after the combo has changed.
    const std::vector<Declividade::Classe> classes = Declividade::classes(r.tema, 0.0);
    for (size_t k = 0; k < classes.size(); ++k)
        linhas.push_back({classes[k].nome, classes[k].cor, k < r.areas.size() ? r.areas[k] : 0.0});
    return linhas;
}

// The cut-out choice is not written here: its key is handled through passos.chaveRecorte.
void escreverChaves(const Ferramenta& f, QSettings& s)
{
    s.setValue(kChaveTema, f.tema->currentIndex());
    s.setValue(kChaveCelula, f.celula->value());
    s.setValue(kChaveMinimo, f.minimo->value());
}

void mostrar(const Ferramenta& f, const Declividade::Resultado& r)
{
    // The table is filled on every result. The summary is filled only when there is measured area;
    // otherwise it shows kSemTerreno.
    MolduraMapa::preencherTabela(f.m, linhasDasClasses(r), r.areaTotal);
    if (r.areaTotal > 0.0)
        f.m.resumo->setText(
            QStringLiteral("Declividade média %1% (%2°) · máxima %3% (%4°) · célula de %5 m")
                .arg(numeroBr(r.media, 1), numeroBr(Declividade::paraGraus(r.media), 1),
                    numeroBr(r.maxima, 1), numeroBr(Declividade::paraGraus(r.maxima), 1),
                    numeroBr(r.celula, 1)));
    else
        f.m.resumo->setText(MolduraMapa::kSemTerreno);
}

MolduraMapa::Mapa mapa(const Declividade::Resultado& r)
{
    // The layer, its colour, the cell map and legend built by Declividade, and the status text
    // shown once the map is drawn.
    return {kCamadaMapa, QStringLiteral("#fee08b"), Declividade::mapa(r), Declividade::legenda(r),
        0.4, QStringLiteral("Declividade — mapa com legenda na camada DECLIVIDADE - MAPA.")};
}

std::vector<BrivantoLinha> contornos(
    const std::vector<std::vector<QPointF>>& manchas, const QString& camada, const QString& cor)
{
    std::vector<BrivantoLinha> linhas;
    linhas.reserve(manchas.size());
    // One polyline of width 1 per patch outline, on the given layer in the given colour.
    for (const std::vector<QPointF>& m : manchas)
        linhas.push_back({m, camada, QColor::fromString(cor), 1});
    return linhas;
}

// The restricted and the protected patches, each an outline on its own layer; nothing without a
// grid.
void desenharAreas(const Ferramenta& f)
{
    const Declividade::Resultado& r = *f.resultado;
    // Without a grid the function returns before clearing anything, so earlier patches stay in the
    // drawing.
    if (r.nx == 0)
        return;
    // Tracing the patches of a large grid takes a while.
    const CursorDeEspera espera;
    BrivantoDesenho& d = *f.m.desenho;
    for (const QString& camada : d.layers())
        if (camada == kCamadaRestrita || camada == kCamadaApp)
            d.clearLayer(camada);

    // The minimum area is read from the field when drawing, so a changed value applies without
    // recalculating the grid.
    const double minimo = f.minimo->value();
    const std::vector<std::vector<QPointF>> restritas = Declividade::manchas(r, 25.0, 45.0, minimo);
    const std::vector<std::vector<QPointF>> app = Declividade::manchas(r, 45.0, 0.0, minimo);
    std::vector<BrivantoLinha> linhas = contornos(restritas, kCamadaRestrita, kCorRestrita);
    const std::vector<BrivantoLinha> linhasApp = contornos(app, kCamadaApp, kCorApp);
    linhas.insert(linhas.end(), linhasApp.begin(), linhasApp.end());
    // A layer is created only when it receives patches, so a run without any adds no empty layer.
    if (!restritas.empty())
        d.ensureLayer(kCamadaRestrita, QColor::fromString(kCorRestrita));
    if (!app.empty())
        d.ensureLayer(kCamadaApp, QColor::fromString(kCorApp));
    if (!linhas.empty())
        d.addPolylines(linhas);
    // The refresh and the status happen even with no patches. For example, with 3 restricted
    // patches and none protected, the status reads "3 polígono(s) de 25° a 45° (uso restrito) e 0
    // acima de 45° (APP)." The "nenhuma área" note is added only when both counts are 0.
    f.m.host->refreshDrawing();
    f.m.host->showStatus(
        QStringLiteral(
            "Declividade — %1 polígono(s) de 25° a 45° (uso restrito) e %2 acima de 45° (APP)%3.")
            .arg(QString::number(restritas.size()), QString::number(app.size()),
                linhas.empty() ? QStringLiteral(" — nenhuma área com mais de 25°") : QString()));
}

// Only a result with measured terrain gives a table.
bool quadro(const Declividade::Resultado& r, MolduraMapa::Quadro* q)
{
    // Written as a negation so that a NaN total also gives no table.
    if (!(r.areaTotal > 0.0))
        return false;
    q->titulo = r.tema != Declividade::RelevoEmbrapa
        ? QStringLiteral("DECLIVIDADE — CÓDIGO FLORESTAL")
        : QStringLiteral("DECLIVIDADE — CLASSES DE RELEVO (EMBRAPA)");
    q->cabecalho = {QStringLiteral("CLASSE"), QStringLiteral("ÁREA (ha)"), QStringLiteral("%")};
    q->linhas = linhasDasClasses(r);
    // The drawn table shows the class names in upper case; the dialog's table keeps them as they
    // are.
    for (LinhaDeArea& l : q->linhas)
        l.texto = l.texto.toUpper();
    q->total = r.areaTotal;
    q->status = QStringLiteral("Declividade — clique no desenho para posicionar o quadro");
    return true;
}

} // namespace

} // namespace DeclividadeFerramenta

void topoDeclividade(BrivantoHost* host)
{
    using namespace DeclividadeFerramenta;
    MolduraMapa::Ficha ficha;
    ficha.titulo = QStringLiteral("Mapa de Declividade");
    ficha.prefixosExcluidos = {QStringLiteral("DECLIVIDADE"), QStringLiteral("APP DECLIVIDADE")};
    ficha.nomeDialogo = QStringLiteral("topoDeclDialog");
    ficha.tituloJanela = QStringLiteral("Mapa de Declividade — Topografia");
    ficha.larguraMinima = 640;
    ficha.prefixo = QStringLiteral("decl");
    ficha.cabecalho = {QStringLiteral("Classe"), QStringLiteral("Área (m²)"),
        QStringLiteral("Área (ha)"), QStringLiteral("%")};
    Ferramenta f;
    // When the frame cannot be opened, nothing more is built or connected.
    if (!MolduraMapa::abrir(host, ficha, &f.m))
        return;
    QDialog* dialogo = f.m.dialogo;
    const QSettings s = topoSettings();

    f.tema = new QComboBox(dialogo);
    f.tema->setObjectName(QStringLiteral("declTema"));
    f.tema->addItems({QStringLiteral("Relevo — Embrapa (%)"),
        QStringLiteral("Código Florestal (graus): 25° a 45° e acima de 45°")});
    // Without a valid stored index, index 1, the Forest Code, is chosen.
    f.tema->setCurrentIndex(indiceGuardado(s, kChaveTema, 1, f.tema));
    f.m.formulario->addRow(QStringLiteral("Classes:"), f.tema);

    f.celula = campoNumerico(
        QStringLiteral("declCelula"), 0.0, 100.0, 1, QString(), QStringLiteral(" m"), dialogo);
    // The special text shows at the field's minimum, 0, which stands for an automatic cell size; 0
    // is also the default when nothing is stored.
    f.celula->setSpecialValueText(QStringLiteral("automática"));
    f.celula->setValue(numeroGuardado(s, kChaveCelula, 0.0, f.celula));
    f.m.formulario->addRow(QStringLiteral("Tamanho da célula:"), f.celula);

    f.minimo = campoNumerico(
        QStringLiteral("declMinimo"), 0.0, 1000000.0, 0, QString(), QStringLiteral(" m²"), dialogo);
    f.minimo->setToolTip(QStringLiteral("Manchas de 25–45° e > 45° menores que isto não viram "
                                        "polígono (ruído do levantamento)"));
    // Patches smaller than this many m² are not drawn; the default is 200 m² and the range is 0 to
    // 1,000,000.
    f.minimo->setValue(numeroGuardado(s, kChaveMinimo, 200.0, f.minimo));
    f.m.formulario->addRow(QStringLiteral("Ignorar manchas menores que:"), f.minimo);

    f.m.tabela->setMinimumHeight(170);
    // The class column keeps the width of its content, while the other columns share the rest of
    // the width.
    f.m.tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    QPushButton* calcular
        = botaoDeDialogo(QStringLiteral("Calcular"), QStringLiteral("declCalcular"), dialogo);
    QPushButton* botaoMapa = botaoDeDialogo(
        QStringLiteral("Desenhar mapa"), QStringLiteral("declDesenharMapa"), dialogo);
    QPushButton* areas = botaoDeDialogo(
        QStringLiteral("Desenhar 25–45° e > 45°"), QStringLiteral("declDesenharAreas"), dialogo);
    areas->setToolTip(QStringLiteral(
        "Polígonos nas camadas DECLIVIDADE 25 A 45 GRAUS (USO RESTRITO) e APP DECLIVIDADE ACIMA "
        "DE 45 GRAUS — a de APP é descontada pelos Talhões e pelo Plano de Plantio"));
    QPushButton* botaoQuadro
        = botaoDeDialogo(QStringLiteral("Inserir quadro"), QStringLiteral("declQuadro"), dialogo);
    QPushButton* excel
        = botaoDeDialogo(QStringLiteral("Excel..."), QStringLiteral("declExcel"), dialogo);
    MolduraMapa::colocarBotoes(f.m, {calcular, botaoMapa, areas, botaoQuadro, excel});

    // Without a stored choice the property's perimeter is the usual area of a slope map.
    MolduraMapa::restaurarRecorte(f.m, s.value(kChaveRecorte).toString(), true);
    // An empty result is in place before the first computation, so the slots always have a result
    // to read.
    f.resultado = std::make_shared<Declividade::Resultado>();

    MolduraMapa::Passos<Declividade::Resultado> passos;
    passos.chaveRecorte = kChaveRecorte;
    passos.escreverChaves = [f](QSettings& ajustes) { escreverChaves(f, ajustes); };
    // The closures copy f, so they read the combo and the cell field at the moment of computing,
    // not when they are built.
    passos.calcular = [f](const Terreno::Mdt& mdt, const MolduraMapa::Poligonos& recortes) {
        return Declividade::calcular(
            mdt, recortes, temaEscolhido(f), f.celula->value(), 0.0, QString());
    };
    passos.mostrar = [f](const Declividade::Resultado& r) { mostrar(f, r); };
    // mapa and quadro read only the result, so they are passed as plain functions.
    passos.mapa = mapa;
    passos.quadro = quadro;
    passos.planilha = {QStringLiteral("Salvar declividade"), QStringLiteral("Declividade.xlsx"),
        ficha.titulo, QStringLiteral("Declividade")};
    passos.escrever = Declividade::escreverXlsx;
    // The frame gets only the map, table and workbook buttons. Calcular and the patch button are
    // connected below.
    const MolduraMapa::SlotsDaMoldura daMoldura
        = MolduraMapa::ligar(f.m, f.resultado, passos, {botaoMapa, botaoQuadro, excel});

    // Calcular stores the settings first, then recomputes.
    QObject::connect(calcular, &QPushButton::clicked, dialogo, [daMoldura] {
        daMoldura.salvarAjustes();
        daMoldura.recalcular();
    });
    // A change of theme recomputes at once but does not store the settings. Changes to the cell
    // and minimum fields wait for Calcular.
    QObject::connect(
        f.tema, &QComboBox::currentIndexChanged, dialogo, [daMoldura] { daMoldura.recalcular(); });
    // The patch button stores the settings, then traces from the current result without
    // recomputing it.
    QObject::connect(areas, &QPushButton::clicked, dialogo, [f, daMoldura] {
        daMoldura.salvarAjustes();
        desenharAreas(f);
    });

    // The first computation runs before the dialog is shown, so it opens with a filled table.
    daMoldura.recalcular();
    host->showToolDialog(dialogo);
}
