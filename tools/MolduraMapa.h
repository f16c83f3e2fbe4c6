#pragma once

// The frame that the slope-map and hypsometric-map tools share: the entry checks, the dialog's
// layer list, clip-area combo, result table and summary, the terrain built afresh from the
// checked layers, and the three outputs (map with legend, table in the drawing, workbook). Each
// tool adds its own widgets, computation and texts. Not for other tools.

#include "ComumDialogos.h"
#include "Terreno.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class BrivantoDesenho;
class BrivantoHost;
class QComboBox;
class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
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
// through colocarBotoes.
bool abrir(BrivantoHost* host, const Ficha& ficha, Moldura* moldura);

// The row of the tool's buttons in order, a stretch and "Fechar", last in the dialog.
void colocarBotoes(const Moldura& m, const std::vector<QPushButton*>& botoes);

// Makes the clip layer stored under the key current when the combo lists it. Otherwise, with
// procurarImovel, the first clip layer named like a property perimeter; else the whole terrain.
void restaurarRecorte(const Moldura& m, const QString& guardado, bool procurarImovel);

// The clip combo's current layer; empty for the whole terrain.
QString recorteAtual(const Moldura& m);

// The terrain model of the points with elevation on the checked layers, in the drawing's order.
// With fewer than three it empties the table, asks in the summary for layers, and answers false.
bool terrenoMarcado(const Moldura& m, Terreno::Mdt* mdt);

// The closed polylines of the chosen clip layer as the drawing gives them; none for the whole
// terrain.
std::vector<std::vector<QPointF>> poligonosDoRecorte(const Moldura& m);

// The wait cursor for as long as it lives.
class CursorDeEspera {
public:
    CursorDeEspera();
    ~CursorDeEspera();
    CursorDeEspera(const CursorDeEspera&) = delete;
    CursorDeEspera& operator=(const CursorDeEspera&) = delete;
};

// One class or band of a result with its area, m².
struct LinhaDeArea {
    QString texto;
    QColor cor;
    double area = 0.0;
};

// The dialog table: one row per entry, with a swatch of its colour, then "TOTAL" in bold.
void preencherTabela(const Moldura& m, const std::vector<LinhaDeArea>& linhas, double total);

// The box a result's grid covers, nx·celula × ny·celula from its south-west corner: the map
// image, the patch outlines and the cells share it.
struct Caixa {
    double x0 = 0.0;
    double y0 = 0.0;
    double largura = 0.0;
    double altura = 0.0;
};

template <class R> Caixa caixaDaGrade(const R& r)
{
    return {r.x0, r.y0, r.nx * r.celula, r.ny * r.celula};
}

struct Mapa {
    QString camada;
    QString cor; // of the layer
    QImage imagem;
    QImage legenda;
    double fatorLegenda = 0.0; // legend width over the map's larger side
    QString status;
};

// The map over the box on its layer, emptied first, with the legend to its right, tops level;
// the current layer is restored afterwards.
void desenharMapa(const Moldura& m, const Caixa& caixa, const Mapa& mapa);

// Text height of a table in the drawing: a 150th of the larger side of the box, to the half
// metre, within 0.5 and 50.
double alturaDoQuadro(const Caixa& caixa);

// Closes the dialog and hands the drawing the table of the entries, with their hectares and
// shares, and "TOTAL", to be placed at the user's next click.
void inserirQuadro(const Moldura& m, const QString& titulo, const QStringList& cabecalho,
    const std::vector<LinhaDeArea>& linhas, double total, const Caixa& caixa,
    const QString& status);

// The spreadsheet slot of a tool whose result R is written by escrever; nothing without a grid.
// The writer holds the shared result: the dialog may be gone once the host's file dialog returns.
template <class R>
void salvarPlanilha(const Moldura& m, const std::shared_ptr<R>& resultado,
    bool (*escrever)(const QString&, const R&, QString*), const QString& tituloDialogo,
    const QString& nomeSugerido, const QString& palavra)
{
    if (resultado->nx == 0)
        return;
    ::salvarPlanilha(m.host, m.dialogo, {tituloDialogo, nomeSugerido, m.titulo, palavra},
        [resultado, escrever](
            const QString& caminho, QString* erro) { return escrever(caminho, *resultado, erro); });
}

} // namespace MolduraMapa
