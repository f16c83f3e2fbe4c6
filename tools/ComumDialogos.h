#pragma once

// Small pieces that the tool dialogs share.

#include "BrivantoDesenho.h"
#include "TopoCalculo.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

class BrivantoHost;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QHeaderView;
class QListWidget;
class QPushButton;
class QSettings;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

// A push button that Enter never presses: Enter in a number field recalculates, and must not
// start a pick or an output. An empty name leaves the button without an object name.
QPushButton* botaoDeDialogo(const QString& texto, const QString& nome, QWidget* pai);

// Whether a closed outline encloses an area a tool can work on: on average a centimetre wide at
// least (twice its area over its perimeter), so that a polyline drawn back over itself, or a
// sliver, is refused with a reason instead of being measured as nothing.
bool temArea(const std::vector<QPointF>& anel);

// Whether an outline has a finite coordinate outside the range in which the self-crossing test
// is exact: every coordinate must be zero or between 10^-145 and 10^150 in absolute value (the
// reason, in ComumDialogos.cpp). A coordinate that is not finite is left to the area rule and the
// tools' own handling: it does not count here.
bool foraDoAlcance(const std::vector<QPointF>& anel);

// The reason for users, after "não serve: ".
inline const QString kMotivoForaDoAlcance
    = QStringLiteral("tem uma coordenada fora do alcance do cálculo (cada coordenada deve ser "
                     "zero ou ter valor absoluto entre 10⁻¹⁴⁵ e 10¹⁵⁰ m)");

// Whether a closed outline crosses itself: two edges that are not neighbours meet (cross, touch,
// or share a vertex), or two neighbours overlap (a spike drawn back over itself). Such an outline
// has no one area: its shoelace area and the area inside it by the odd-even rule differ. The
// closing repeat (the last vertex, where it lies within a centimetre of the first) and vertices
// repeated in a row are no meeting. Exact: no rounding decides a meeting. A ring with fewer than
// three distinct vertices, or with a coordinate that is not finite or that foraDoAlcance refuses,
// is left to the other rules: false. O(n log n).
bool seCruza(const std::vector<QPointF>& anel);

// Why a picked outline cannot be a platform or a contour, tested in this order: a coordinate out
// of range; the outline crossing itself, whatever its net area (a bow tie of equal lobes has
// none by the shoelace sum, yet it is a wide figure), unless its convex hull has no area by
// temArea (a line drawn back over itself, a strip): then no area; no area by temArea.
enum class Recusa { Nenhuma, ForaDoAlcance, SeCruza, SemArea };
Recusa recusaDoContorno(const std::vector<QPointF>& anel);

// A tool's words for a refused outline: what was picked ("O polígono escolhido"), the area that
// the shown one would not be ("a área medida"), the advice that ends every refusal, and which
// closed polyline to click ("da plataforma").
struct PalavrasDaRecusa {
    QString escolhido;
    QString areaMedida;
    QString escolha;
    QString polilinha;
};

// Why the picked outline cannot serve, in the tool's words; empty when it can.
QString motivoDaRecusa(Recusa recusa, const PalavrasDaRecusa& palavras);

// The layers the volume tools draw into: the earthworks' map, limit (with the platform's label)
// and stake marks, the stake grid, the quick volume's map.
inline const QString kCamadaMapaCorteAterro = QStringLiteral("CORTE E ATERRO - MAPA");
inline const QString kCamadaLimite = QStringLiteral("LIMITE DA TERRAPLENAGEM");
inline const QString kCamadaEstacas = QStringLiteral("ESTACAS - BAIXAR E SUBIR");
inline const QString kCamadaVolumeRapido = QStringLiteral("VOLUME RÁPIDO");

// Those layers: their rings are results, never a platform or a contour (AnelDaEscolha.h).
QStringList camadasDosVolumes();

// Whether the drawing holds a closed polyline that could serve as a contour or a platform: on a
// visible layer other than the volume tools', one that recusaDoContorno does not refuse for want
// of area (the pick says why it refuses the others).
bool haPoligonoParaEscolher(const BrivantoDesenho& desenho);

// Whether a pick's answer still has a dialog to go to: the dialog exists and has not been
// closed. Closing a dialog that deletes itself clears Qt::WA_DeleteOnClose and schedules the
// deletion, so a closed dialog waiting for it counts as gone.
bool dialogoAberto(const QPointer<QDialog>& dialogo);

// One layer of the drawing's points: all of them, and those with an elevation.
struct CamadaDePontos {
    QString nome;
    qsizetype pontos = 0;
    qsizetype comCota = 0;
};

// A drawing point's elevation counts only when it is finite and not 0, the drawing's "none".
inline bool temCota(double cota)
{
    return std::isfinite(cota) && cota != 0.0;
}

// The layers that hold points, in order of first appearance, with their counts.
std::vector<CamadaDePontos> camadasComPontos(const std::vector<BrivantoPonto>& pontos);

// One checkable entry per layer, "NAME  (N pontos)" with the name as user data, checked when
// the drawing shows the layer, it has a point with elevation and it is not the stake grid.
void listarCamadas(
    QListWidget* lista, const std::vector<CamadaDePontos>& camadas, const BrivantoDesenho& desenho);

// The layer names of the checked entries of such a list.
QSet<QString> camadasMarcadas(const QListWidget* lista);

// A stored value the field cannot show (outside its range, not a number, hand-edited into
// something else) gives the key's default.
double numeroGuardado(
    const QSettings& s, const QString& chave, double padrao, const QDoubleSpinBox* campo);

// QSettings hands an INI value back as text; only the forms a flag is written in count.
bool flagGuardada(const QSettings& s, const QString& chave, bool padrao);

// The combo index stored under chave; absent, not a number, or outside the list's entries, the
// default.
int indiceGuardado(const QSettings& s, const QString& chave, int padrao, const QComboBox* lista);

// The range is set before the decimals, so Qt rounds the bounds to the decimals shown.
QDoubleSpinBox* campoNumerico(const QString& nome, double minimo, double maximo, int casas,
    const QString& prefixo, const QString& sufixo, QWidget* pai);

// The columns share the view's width as stretched columns do, each at least as wide as its own
// header and, where `amostras` gives a text for it, as that sample of its longest value: while
// there is room they are all alike; a column whose least width is more than its share keeps that
// width, and the others share the rest. A column the caller sizes to its contents
// (QHeaderView::ResizeToContents) keeps the width the view gives it. Only the headers and the
// samples are measured, never the rows, and again whenever the view changes width (as the
// vertical scroll bar comes or goes). Call it once the view has its header texts (a model view:
// once it has its model).
void esticarColunas(QHeaderView* colunas, const QStringList& amostras = {});

// A read-only result table without row numbers, its columns shared as esticarColunas does.
QTableWidget* tabelaDeResultado(const QString& nome, const QStringList& cabecalho, QWidget* pai);

// A table cell for a number: right-aligned, vertically centred.
QTableWidgetItem* celulaNumerica(const QString& texto);

// The busy cursor for as long as it lives, over work that holds the event loop (the terrain
// model of a million points takes a second or more). Guards nest: Qt keeps the override cursors
// as a stack, and each guard takes off the one it put on.
class CursorDeEspera {
public:
    CursorDeEspera() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CursorDeEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorDeEspera(const CursorDeEspera&) = delete;
    CursorDeEspera& operator=(const CursorDeEspera&) = delete;
};

// What a tool's workbook save asks and says.
struct Planilha {
    QString tituloDialogo; // of the host's save dialog
    QString nomeSugerido;
    QString titulo;  // of the failure message: the tool's name
    QString palavra; // that starts the status text
    // The status shows the path in the platform's separators; the quick-volume tool shows it as
    // the save dialog returned it.
    bool separadoresNativos = true;
};

// A save that failed, as every output of the tools reports it: one error over the dialog under the
// tool's title, "Não foi possível salvar:\n" followed by the writer's message, which names the
// file and says why.
void relatarFalhaAoSalvar(BrivantoHost* host, const QPointer<QDialog>& dialogo,
    const QString& titulo, const QString& erro);

// Asks the host for the path (".xlsx" added when missing), writes through gravar under the busy
// cursor and reports: the failure through relatarFalhaAoSalvar, the cursor taken off first, or
// the status "<palavra> — planilha salva em <path>" and spreadsheetSaved with the path as
// written. The dialog may be gone once the host's save dialog returns, so gravar must hold what
// it writes, and the dialog is read through its guard.
void salvarPlanilha(BrivantoHost* host, const QPointer<QDialog>& dialogo, const Planilha& planilha,
    const std::function<bool(const QString& caminho, QString* erro)>& gravar);
