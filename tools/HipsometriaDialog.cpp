// The hypsometric-map tool: the terrain coloured by elevation, as a gradient or in bands of a
// chosen or automatic interval, optionally hillshaded from the north-west; areas per band, the
// map with its legend, the table and the workbook.

#include "TopoFerramentas.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "Hipsometria.h"
#include "MolduraMapa.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace HipsometriaFerramenta {

namespace {

using MolduraMapa::LinhaDeArea;

// Settings keys under TOPO/: the cut-out key is handled through passos.chaveRecorte, and the other
// three are written by escreverChaves.
const QString kChaveRecorte = QStringLiteral("TOPO/hipsoRecorte");
const QString kChaveIntervalo = QStringLiteral("TOPO/hipsoIntervalo");
const QString kChaveEstilo = QStringLiteral("TOPO/hipsoEstilo");
const QString kChaveSombra = QStringLiteral("TOPO/hipsoSombra");

// The widgets the tool's steps read; each closure holds a copy.
struct Ferramenta {
    MolduraMapa::Moldura m;
    // The interval is read at computation time; the style and shading are read only when the map
    // is drawn.
    QDoubleSpinBox* intervalo = nullptr;
    QComboBox* estilo = nullptr;
    QCheckBox* sombra = nullptr;
};

// The bands from the highest down, named by their limits.
std::vector<LinhaDeArea> linhasDasFaixas(const Hipsometria::Resultado& r)
{
    // Computed once for every band label, so all the labels share the same decimals.
    const int d = Hipsometria::decimaisDasFaixas(r);
    std::vector<LinhaDeArea> linhas;
    linhas.reserve(r.faixas.size());
    // Walking the bands in reverse, a list of 700–710 and 710–720 gives the rows "710 a 720"
    // first, then "700 a 710".
    for (auto f = r.faixas.crbegin(); f != r.faixas.crend(); ++f)
        linhas.push_back({QStringLiteral("%1 a %2").arg(numeroBr(f->de, d), numeroBr(f->ate, d)),
            f->cor, f->area});
    return linhas;
}

void escreverChaves(const Ferramenta& f, QSettings& s)
{
    s.setValue(kChaveIntervalo, f.intervalo->value());
    s.setValue(kChaveEstilo, f.estilo->currentIndex());
    s.setValue(kChaveSombra, f.sombra->isChecked());
}

void mostrar(const Ferramenta& f, const Hipsometria::Resultado& r)
{
    // With no grid, the table is emptied instead of being filled with zero areas.
    if (r.nx == 0) {
        f.m.tabela->setRowCount(0);
        f.m.resumo->setText(MolduraMapa::kSemTerreno);
        return;
    }
    MolduraMapa::preencherTabela(f.m, linhasDasFaixas(r), r.areaTotal);
    // The computation widens an interval that would give too many bands: the field still shows
    // what was typed, so the summary says why the bands are wider.
    const double digitado = f.intervalo->value();
    // Typing 0.1 m over a 50 m relief would give 500 bands. The result then has a wider interval
    // than the one typed, and this note explains why. A typed 0, which means automatic, never adds
    // the note.
    const QString alargado = digitado > 0.0 && r.intervalo != digitado
        ? QStringLiteral(" (o intervalo de %1 m daria mais de 200 faixas)")
              .arg(numeroBr(digitado, 2))
        : QString();
    f.m.resumo->setText(
        QStringLiteral("Cotas de <b>%1</b> a <b>%2 m</b> (desnível %3 m, média %4 m) · %5 faixas "
                       "de %6 m%7 · célula de %8 m")
            .arg(numeroBr(r.cotaMin, 2), numeroBr(r.cotaMax, 2), numeroBr(r.cotaMax - r.cotaMin, 2),
                numeroBr(r.cotaMedia, 2), QString::number(r.faixas.size()),
                numeroBr(r.intervalo, Hipsometria::decimaisDasFaixas(r)), alargado,
                numeroBr(r.celula, 2)));
}

// Style and shading are read only here, when the map is drawn.
MolduraMapa::Mapa mapa(const Ferramenta& f, const Hipsometria::Resultado& r)
{
    // Index 0 is the continuous gradient; any other index gives bands. The same choice selects the
    // legend and the last number passed.
    const bool degrade = f.estilo->currentIndex() == 0;
    return {QStringLiteral("HIPSOMETRIA - MAPA"), QStringLiteral("#00c83c"),
        Hipsometria::mapa(r, degrade, f.sombra->isChecked()), Hipsometria::legenda(r, degrade),
        degrade ? 0.22 : 0.4,
        QStringLiteral("Hipsometria — mapa com legenda na camada HIPSOMETRIA - MAPA.")};
}

bool quadro(const Hipsometria::Resultado& r, MolduraMapa::Quadro* q)
{
    // Always returns true, so the table can be placed whenever the frame asks for it.
    q->titulo = QStringLiteral("HIPSOMETRIA — FAIXAS DE ALTITUDE");
    q->cabecalho
        = {QStringLiteral("ALTITUDE (m)"), QStringLiteral("ÁREA (ha)"), QStringLiteral("%")};
    q->linhas = linhasDasFaixas(r);
    q->total = r.areaTotal;
    q->status = QStringLiteral("Hipsometria — clique no desenho para posicionar o quadro");
    return true;
}

} // namespace

} // namespace HipsometriaFerramenta

void topoHipsometria(BrivantoHost* host)
{
    using namespace HipsometriaFerramenta;
    MolduraMapa::Ficha ficha;
    ficha.titulo = QStringLiteral("Mapa Hipsométrico");
    // Besides its own layers, the tool also excludes the slope tool's layer prefixes.
    ficha.prefixosExcluidos = {QStringLiteral("HIPSOMETRIA"), QStringLiteral("DECLIVIDADE"),
        QStringLiteral("APP DECLIVIDADE")};
    ficha.nomeDialogo = QStringLiteral("topoHipsoDialog");
    ficha.tituloJanela = QStringLiteral("Mapa Hipsométrico — Topografia");
    ficha.larguraMinima = 620;
    ficha.prefixo = QStringLiteral("hipso");
    ficha.cabecalho = {QStringLiteral("Faixa de altitude (m)"), QStringLiteral("Área (m²)"),
        QStringLiteral("Área (ha)"), QStringLiteral("%")};
    Ferramenta f;
    if (!MolduraMapa::abrir(host, ficha, &f.m))
        return;
    QDialog* dialogo = f.m.dialogo;
    const QSettings s = topoSettings();

    f.intervalo = campoNumerico(
        QStringLiteral("hipsoIntervalo"), 0.0, 1000.0, 2, QString(), QStringLiteral(" m"), dialogo);
    // The special text shows at 0, the field's minimum, which asks the computation for an
    // automatic interval.
    f.intervalo->setSpecialValueText(QStringLiteral("automático"));
    f.intervalo->setToolTip(QStringLiteral("Altura de cada faixa de cor (1 m, 5 m, 10 m...). "
                                           "Automático: 5 a 10 faixas em cotas redondas"));
    f.intervalo->setValue(numeroGuardado(s, kChaveIntervalo, 0.0, f.intervalo));
    f.m.formulario->addRow(QStringLiteral("Faixas de:"), f.intervalo);

    f.estilo = new QComboBox(dialogo);
    f.estilo->setObjectName(QStringLiteral("hipsoEstilo"));
    f.estilo->addItems({QStringLiteral("Degradê contínuo"), QStringLiteral("Faixas de altitude")});
    // Without a valid stored index, the gradient (index 0) is chosen; shading defaults to on.
    f.estilo->setCurrentIndex(indiceGuardado(s, kChaveEstilo, 0, f.estilo));
    f.m.formulario->addRow(QStringLiteral("Cores:"), f.estilo);

    f.sombra = new QCheckBox(QStringLiteral("Sombrear o relevo (luz do noroeste)"), dialogo);
    f.sombra->setObjectName(QStringLiteral("hipsoSombra"));
    f.sombra->setChecked(flagGuardada(s, kChaveSombra, true));
    f.m.formulario->addRow(f.sombra);

    f.m.tabela->setMinimumHeight(200);

    QPushButton* botaoMapa
        = botaoDeDialogo(QStringLiteral("Desenhar mapa"), QStringLiteral("hipsoDesenhar"), dialogo);
    QPushButton* botaoQuadro
        = botaoDeDialogo(QStringLiteral("Inserir quadro"), QStringLiteral("hipsoQuadro"), dialogo);
    QPushButton* excel
        = botaoDeDialogo(QStringLiteral("Excel..."), QStringLiteral("hipsoExcel"), dialogo);
    MolduraMapa::colocarBotoes(f.m, {botaoMapa, botaoQuadro, excel});

    MolduraMapa::restaurarRecorte(f.m, s.value(kChaveRecorte).toString(), false);
    // Only the frame and its slots hold the result, since none of this tool's own steps read it
    // outside the frame.
    auto resultado = std::make_shared<Hipsometria::Resultado>();

    MolduraMapa::Passos<Hipsometria::Resultado> passos;
    passos.chaveRecorte = kChaveRecorte;
    passos.escreverChaves = [f](QSettings& ajustes) { escreverChaves(f, ajustes); };
    passos.calcular = [f](const Terreno::Mdt& mdt, const MolduraMapa::Poligonos& recortes) {
        return Hipsometria::calcular(mdt, recortes, f.intervalo->value(), 0.0);
    };
    passos.mostrar = [f](const Hipsometria::Resultado& r) { mostrar(f, r); };
    // Captures f, unlike quadro, because the map reads the style combo and the shading box.
    passos.mapa = [f](const Hipsometria::Resultado& r) { return mapa(f, r); };
    passos.quadro = quadro;
    passos.planilha = {QStringLiteral("Salvar hipsometria"), QStringLiteral("Hipsometria.xlsx"),
        ficha.titulo, QStringLiteral("Hipsometria")};
    passos.escrever = Hipsometria::escreverXlsx;
    const MolduraMapa::SlotsDaMoldura daMoldura
        = MolduraMapa::ligar(f.m, resultado, passos, {botaoMapa, botaoQuadro, excel});

    // Style and shading change nothing until the map is drawn: they have no connection.
    QObject::connect(f.intervalo, &QDoubleSpinBox::editingFinished, dialogo,
        [daMoldura] { daMoldura.recalcular(); });

    // The first computation runs before the dialog is shown.
    daMoldura.recalcular();
    host->showToolDialog(dialogo);
}
