#pragma once

// The frame that the slope-map and hypsometric-map tools share: the entry checks, the dialog's
// layer list, clip-area combo, result table and summary, the terrain built afresh from the
// checked layers, the saving of the settings, and the three outputs (map with legend, table in
// the drawing, workbook) with their connections. Each tool hands the frame its own steps once
// (Passos) and adds its own widgets, computation and texts. Not for other tools.

#include "ComumDialogos.h"
#include "Terreno.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class BrivantoDesenho;
class BrivantoHost;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSettings;
class QTableWidget;

namespace MolduraMapa {

inline const QString kSemTerreno = QStringLiteral(
    "<span style='color:#e53935'>A área escolhida não tem terreno levantado.</span>");

// What sets one map tool's frame apart.
struct Ficha {
    QString titulo; // of the tool's messages
    // Layers whose names begin with one of these (case-sensitive) are no clip area: the tools'
    // own map layers.
    QStringList prefixosExcluidos;
    QString nomeDialogo;
    QString tituloJanela;
    int larguraMinima = 0;
    // Object names of the frame's widgets: prefixo + "Camadas", "Recorte", "Tabela", "Resumo".
    QString prefixo;
    QStringList cabecalho; // of the dialog table
};

// The frame's part of an open dialog. Every slot and closure holds a copy; the widgets belong to
// the dialog, and the drawing must outlive it.
struct Moldura {
    BrivantoHost* host = nullptr;
    BrivantoDesenho* desenho = nullptr;
    QString titulo;
    QPointer<QDialog> dialogo;
    QListWidget* camadas = nullptr;
    QComboBox* recorte = nullptr;
    QFormLayout* formulario = nullptr; // its first row is "Área:"; the tool adds the others
    QTableWidget* tabela = nullptr;
    QLabel* resumo = nullptr;
};

// The tool's entry up to its own widgets: the drawing and its points checked (false, after the
// message, when the tool cannot open), then the dialog with the layer group, the form with the
// clip-area row, the table and the summary. The tool adds its form rows and then its buttons
// through colocarBotoes, and hands its steps to ligar.
bool abrir(BrivantoHost* host, const Ficha& ficha, Moldura* moldura);

// The row of the tool's buttons in order, a stretch and "Fechar", last in the dialog.
void colocarBotoes(const Moldura& m, const std::vector<QPushButton*>& botoes);

// Makes the clip layer stored under the key current when the combo lists it. Otherwise, with
// procurarImovel, the first clip layer named like a property perimeter; else the whole terrain.
void restaurarRecorte(const Moldura& m, const QString& guardado, bool procurarImovel);

// One class or band of a result with its area, m².
struct LinhaDeArea {
    QString texto;
    QColor cor;
    double area = 0.0;
};

// The dialog table: one row per entry, with a swatch of its colour, then "TOTAL" in bold.
void preencherTabela(const Moldura& m, const std::vector<LinhaDeArea>& linhas, double total);

// The box a result's grid cells cover, nx·celula × ny·celula from the grid's south-west corner:
// the map image is placed over exactly this box, so that it, the patch outlines and the cells
// agree; the table's text height follows it too. Not the area's box (largura × altura), which the
// cells round up.
struct CaixaDasCelulas {
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
};

template <class R> CaixaDasCelulas caixaDasCelulas(const R& r)
{
    return {r.x0, r.y0, r.nx * r.celula, r.ny * r.celula};
}

// The map of a result for the drawing.
struct Mapa {
    QString camada;
    QString cor; // of the layer
    QImage imagem;
    QImage legenda;
    double fatorLegenda = 0.0; // legend width over the map's larger side
    QString status;
};

// A table for the drawing: the entries' names with their hectares and shares, then "TOTAL".
struct Quadro {
    QString titulo;
    QStringList cabecalho;
    std::vector<LinhaDeArea> linhas;
    double total = 0.0; // m²
    QString status;
};

// The clip polygons of one computation, as the drawing gives them.
using Poligonos = std::vector<std::vector<QPointF>>;

// What one map tool does itself, over its result R (a grid with x0, y0, nx, ny and celula; nx 0
// when there is none). The frame runs these at their places; each closure holds what it reads.
template <class R> struct Passos {
    QString chaveRecorte; // the settings key of the clip area, which the frame writes
    // Writes the tool's other keys into the open settings store.
    std::function<void(QSettings&)> escreverChaves;
    std::function<R(const Terreno::Mdt&, const Poligonos&)> calcular;
    // Fills the dialog table and the summary from a new result.
    std::function<void(const R&)> mostrar;
    std::function<Mapa(const R&)> mapa;
    // The table for the drawing; false when the tool's own guard leaves it out.
    std::function<bool(const R&, Quadro*)> quadro;
    Planilha planilha;
    bool (*escrever)(const QString&, const R&, QString*) = nullptr;
};

// The buttons of the three outputs, in the tool's row.
struct BotoesDeSaida {
    QPushButton* mapa = nullptr;
    QPushButton* quadro = nullptr;
    QPushButton* planilha = nullptr;
};

// The frame's slots that the tool connects its own widgets and outputs to.
struct SlotsDaMoldura {
    std::function<void()> salvarAjustes; // the clip area and the tool's keys
    std::function<void()> recalcular;    // from the checked layers and the clip area
};

// The steps that ligar runs; a tool calls ligar, not these.

// The terrain model of the points with elevation on the checked layers, in the drawing's order.
// With fewer than three it empties the table, asks in the summary for layers, and answers false.
bool terrenoMarcado(const Moldura& m, Terreno::Mdt* mdt);

// The closed polylines of the chosen clip layer as the drawing gives them; none for the whole
// terrain.
Poligonos poligonosDoRecorte(const Moldura& m);

// A clip area with a polygon that crosses itself measures one area and shows another, and one
// with a coordinate out of range cannot be tested for it (foraDoAlcance): it empties the table,
// says why in the summary, and answers false.
bool recorteAceito(const Moldura& m, const Poligonos& recortes);

// One settings store: the clip combo's layer under chaveRecorte, then the tool's keys.
void salvarAjustes(
    const Moldura& m, const QString& chaveRecorte, const std::function<void(QSettings&)>& chaves);

// The map over the box on its layer, emptied first, with the legend to its right, tops level;
// the current layer is restored afterwards.
void desenharMapa(const Moldura& m, const CaixaDasCelulas& caixa, const Mapa& mapa);

// Closes the dialog and hands the drawing the table, to be placed at the user's next click.
void inserirQuadro(const Moldura& m, const Quadro& quadro, const CaixaDasCelulas& caixa);

// The frame's connections, the dialog as context: the clip combo and the layer list recompute;
// each output button saves the settings and runs its output; closing the dialog saves them.
void ligarSaidas(const Moldura& m, const SlotsDaMoldura& slotsDaMoldura,
    const BotoesDeSaida& botoes, const std::function<void()>& mapa,
    const std::function<void()>& quadro, const std::function<void()>& planilha);

// Wires one tool into the frame around its shared result. The recomputation builds the terrain
// of the checked layers (fewer than three points: an empty result and a request in the summary;
// a clip polygon that crosses itself: an empty result and the reason), computes under the wait
// cursor and shows the result; it follows the clip combo and the layer list. Each output first
// saves the settings and does nothing while the result has no grid: the map with its legend over
// the cells' box, the table in the drawing (which closes the dialog), the workbook. Closing the
// dialog saves the settings. The writer holds the shared result: the dialog may be gone once the
// host's file dialog returns.
template <class R>
SlotsDaMoldura ligar(const Moldura& m, const std::shared_ptr<R>& resultado, const Passos<R>& passos,
    const BotoesDeSaida& botoes)
{
    const auto p = std::make_shared<const Passos<R>>(passos);
    SlotsDaMoldura s;
    s.salvarAjustes = [m, p] { salvarAjustes(m, p->chaveRecorte, p->escreverChaves); };
    s.recalcular = [m, p, resultado] {
        // A clip area that crosses itself is refused before the terrain is built.
        const Poligonos recortes = poligonosDoRecorte(m);
        if (!recorteAceito(m, recortes)) {
            *resultado = R();
            return;
        }
        Terreno::Mdt mdt;
        if (!terrenoMarcado(m, &mdt)) {
            *resultado = R();
            return;
        }
        {
            const CursorDeEspera espera;
            *resultado = p->calcular(mdt, recortes);
        }
        p->mostrar(*resultado);
    };
    // The map's image (with its hillshade) over a large area, and the handing over of the map or
    // the table, under the busy cursor.
    const auto mapa = [m, p, resultado] {
        if (resultado->nx == 0)
            return;
        const CursorDeEspera espera;
        desenharMapa(m, caixaDasCelulas(*resultado), p->mapa(*resultado));
    };
    const auto quadro = [m, p, resultado] {
        Quadro q;
        if (resultado->nx == 0 || !p->quadro(*resultado, &q))
            return;
        const CursorDeEspera espera;
        inserirQuadro(m, q, caixaDasCelulas(*resultado));
    };
    const auto planilha = [m, p, resultado] {
        if (resultado->nx != 0)
            salvarPlanilha(m.host, m.dialogo, p->planilha,
                [resultado, escrever = p->escrever](const QString& caminho, QString* erro) {
                    return escrever(caminho, *resultado, erro);
                });
    };
    ligarSaidas(m, s, botoes, mapa, quadro, planilha);
    return s;
}

} // namespace MolduraMapa
