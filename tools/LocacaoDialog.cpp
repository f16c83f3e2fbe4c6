// The stake-out tool: choose the station and the backsight (or an RTK base), the points to set
// out and their order, and see the angles, distances and elevation differences at once. The
// outputs are in LocacaoSaidas.cpp.

#include "TopoFerramentas.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "Locacao.h"
#include "LocacaoAlvos.h"
#include "LocacaoInterno.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace LocacaoFerramenta {

const QString kTitulo = QStringLiteral("Locação");

bool modoRtk(const Ferramenta& f)
{
    return f.equip->currentIndex() == 0;
}

QString coordenadas(double e, double n, bool comCota, double cota)
{
    QString texto = QStringLiteral("E %1 · N %2").arg(numeroBr(e, 3), numeroBr(n, 3));
    if (comCota)
        texto += QStringLiteral(" · cota ") + numeroBr(cota, 3);
    return texto;
}

QString textoDCota(const Locacao::Linha& l)
{
    if (!l.temDCota)
        return QStringLiteral("—");
    // The sign is read off the text, so a difference that rounds to zero shows "+0,000".
    const QString numero = numeroBr(l.dCota, 3);
    return numero.startsWith(localBr().negativeSign()) ? numero : QLatin1Char('+') + numero;
}

double distanciaMaxima(const std::vector<Locacao::Linha>& linhas)
{
    double maior = 0.0;
    for (const Locacao::Linha& l : linhas)
        maior = std::max(maior, l.distancia);
    return maior;
}

// The table shows the lines through this model: a cell's text is made when the view asks for
// it, so a million lines cost their records and nothing more.
class ModeloDeLinhas : public QAbstractTableModel {
public:
    ModeloDeLinhas(std::shared_ptr<const std::vector<Locacao::Linha>> linhas, QObject* pai)
        : QAbstractTableModel(pai), linhas_(std::move(linhas))
    {
    }

    // Runs `trocar`, which replaces the lines, as one reset of the view.
    template <class F> void refazer(F&& trocar)
    {
        beginResetModel();
        trocar();
        endResetModel();
    }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : int(linhas_->size());
    }
    int columnCount(const QModelIndex& pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : int(kCabecalho.size());
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || size_t(i.row()) >= linhas_->size())
            return {};
        if (papel == Qt::TextAlignmentRole)
            return i.column() == 1 ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if (papel != Qt::DisplayRole)
            return {};
        const Locacao::Linha& l = (*linhas_)[size_t(i.row())];
        switch (i.column()) {
        case 0:
            return QString::number(i.row() + 1);
        case 1:
            return l.nome;
        case 2:
            return Locacao::dms(l.azimute);
        case 3:
            return Locacao::dms(l.angulo);
        case 4:
            return numeroBr(l.distancia, 3);
        case 5:
            return textoDCota(l);
        case 6:
            return numeroBr(l.pos.x(), 3);
        case 7:
            return numeroBr(l.pos.y(), 3);
        default:
            return {};
        }
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0
            || secao >= kCabecalho.size())
            return QAbstractTableModel::headerData(secao, orientacao, papel);
        return kCabecalho[secao];
    }

private:
    inline static const QStringList kCabecalho{QStringLiteral("Nº"), QStringLiteral("Ponto"),
        QStringLiteral("Azimute"), QStringLiteral("Ângulo horário (da ré)"),
        QStringLiteral("Distância (m)"), QStringLiteral("Δ cota (m)"), QStringLiteral("E (m)"),
        QStringLiteral("N (m)")};

    std::shared_ptr<const std::vector<Locacao::Linha>> linhas_;
};

// What the lines of the last refresh were computed from; a refresh whose inputs are all the same
// keeps them (a name typed that matches no point, a click on the point already chosen). Numbers
// compare as the same value, NaN included, so that a point without finite coordinates does not
// count as a change at every keystroke.
struct Entradas {
    int fonte = -1;
    QStringList camadas;            // checked, for the layer source
    std::vector<QPointF> polilinha; // for the polyline source
    QJsonObject perfil;             // the stored axis, for the axis source
    Ponto estacao;
    bool usaRe = false;
    Ponto re; // only when used
    int ordem = 0;

    bool operator==(const Entradas& o) const
    {
        return fonte == o.fonte && camadas == o.camadas && mesmos(polilinha, o.polilinha)
            && perfil == o.perfil && mesmo(estacao, o.estacao) && usaRe == o.usaRe
            && mesmo(re, o.re) && ordem == o.ordem;
    }
    bool operator!=(const Entradas& o) const { return !(*this == o); }

private:
    static bool mesmo(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    static bool mesmo(const Ponto& a, const Ponto& b)
    {
        return a.escolhido == b.escolhido && mesmo(a.e, b.e) && mesmo(a.n, b.n)
            && mesmo(a.cota, b.cota) && a.temCota == b.temCota;
    }
    static bool mesmos(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
    {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(), [](const QPointF& p, const QPointF& q) {
                return mesmo(p.x(), q.x()) && mesmo(p.y(), q.y());
            });
    }
};

struct Calculado {
    std::optional<Entradas> entradas; // none before the first refresh
    double maisLonge = 0.0;           // the largest distance of the lines
    double percurso = 0.0;            // the RTK walk from target to target
};

} // namespace LocacaoFerramenta

namespace {

using namespace LocacaoFerramenta;

const QString kChaveEquip = QStringLiteral("TOPO/locEquip");
const QString kChaveOrdem = QStringLiteral("TOPO/locOrdem");
const QString kEstacao = QStringLiteral("estação");
const QString kRe = QStringLiteral("ré");

// A click takes the nearest drawing point this close (m); farther, it is a free point.
constexpr double kRaioDoClique = 5.0;

bool mesmoNome(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Point i of the sorted drawing points, with the count of the points that share its name.
Ponto pontoDoDesenho(const std::vector<BrivantoPonto>& pontos, size_t i)
{
    const BrivantoPonto& p = pontos[i];
    Ponto r;
    r.nome = p.nome;
    r.e = p.e;
    r.n = p.n;
    r.temCota = temCota(p.cota);
    r.cota = r.temCota ? p.cota : 0.0;
    r.escolhido = true;
    r.comEsteNome = int(std::count_if(pontos.begin(), pontos.end(),
        [&](const BrivantoPonto& outro) { return mesmoNome(outro.nome, p.nome); }));
    return r;
}

// A hash of the name's case folding, taken code point by code point as mesmoNome compares: names
// that mesmoNome finds equal hash alike.
quint64 hashSemCaixa(const QString& nome)
{
    quint64 h = 0xcbf29ce484222325ULL; // FNV-1a
    for (qsizetype k = 0; k < nome.size(); ++k) {
        char32_t c = nome.at(k).unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < nome.size() && nome.at(k + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), nome.at(++k).unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 0x100000001b3ULL;
    }
    return h;
}

// For each of the points, whether another one carries its name, letter case aside. The names are
// grouped by hashSemCaixa and compared only within a group, so a million names cost a sort of
// numbers, not of names.
std::vector<bool> nomesRepetidos(const std::vector<BrivantoPonto>& pontos)
{
    std::vector<std::pair<quint64, size_t>> chaves;
    chaves.reserve(pontos.size());
    for (size_t i = 0; i < pontos.size(); ++i)
        chaves.emplace_back(hashSemCaixa(pontos[i].nome), i);
    std::sort(chaves.begin(), chaves.end());
    std::vector<bool> repetido(pontos.size(), false);
    for (size_t inicio = 0; inicio < chaves.size();) {
        size_t fim = inicio + 1;
        while (fim < chaves.size() && chaves[fim].first == chaves[inicio].first)
            ++fim;
        // Names of one hash are nearly always one name: a point already found equal to an earlier
        // one needs no comparison of its own, since whatever equals it equals that one too.
        for (size_t a = inicio; a < fim; ++a) {
            if (repetido[chaves[a].second])
                continue;
            for (size_t b = a + 1; b < fim; ++b)
                if (mesmoNome(pontos[chaves[a].second].nome, pontos[chaves[b].second].nome)) {
                    repetido[chaves[a].second] = true;
                    repetido[chaves[b].second] = true;
                }
        }
        inicio = fim;
    }
    return repetido;
}

// The drawing's points in natural name order (numbers by value, case ignored). The points are
// moved into their places along the cycles of the order, within their own list: a million of
// them need no second list.
std::vector<BrivantoPonto> porNome(std::vector<BrivantoPonto> pontos)
{
    std::vector<size_t> ordem;
    {
        std::vector<QString> nomes;
        nomes.reserve(pontos.size());
        for (const BrivantoPonto& p : pontos)
            nomes.push_back(p.nome);
        ordem = Locacao::ordemPorNome(nomes);
    }
    // ordem[k] is the point that goes to place k; a place filled is marked ordem[k] = k.
    for (size_t inicio = 0; inicio < ordem.size(); ++inicio) {
        if (ordem[inicio] == inicio)
            continue;
        BrivantoPonto primeiro = std::move(pontos[inicio]);
        size_t k = inicio;
        while (ordem[k] != inicio) {
            const size_t de = ordem[k];
            pontos[k] = std::move(pontos[de]);
            ordem[k] = k;
            k = de;
        }
        pontos[k] = std::move(primeiro);
        ordem[k] = k;
    }
    return pontos;
}

QString descreverPonto(const Ponto& p)
{
    if (!p.escolhido)
        return QStringLiteral("<span style='color:#e53935'>escolha um ponto</span>");
    QString texto = coordenadas(p.e, p.n, p.temCota, p.cota);
    if (p.comEsteNome > 1)
        texto += QStringLiteral(" · %1 pontos com este nome").arg(p.comEsteNome);
    return texto;
}

// A name as a label's rich text shows it: its own characters, never markup, and at most
// kNomeNaNota of them, so that a long name typed or pasted cannot widen the dialog.
QString nomeNaNota(const QString& nome)
{
    constexpr qsizetype kNomeNaNota = 30;
    if (nome.size() <= kNomeNaNota)
        return nome.toHtmlEscaped();
    qsizetype corte = kNomeNaNota - 1;
    if (nome.at(corte - 1).isHighSurrogate())
        --corte;
    return (nome.left(corte) + QStringLiteral("…")).toHtmlEscaped();
}

// The label of a point field. A typed name that names no point leaves the earlier point in use;
// the label says so in red, so that the field's text is never taken for the point set out from.
QString descreverCampo(const Ponto& p, const QString& nomeSemPonto)
{
    if (!p.escolhido || nomeSemPonto.isEmpty())
        return descreverPonto(p);
    return QStringLiteral(
        "<span style='color:#e53935'>nenhum ponto se chama %1; em uso: %2 (%3)</span>")
        .arg(nomeNaNota(nomeSemPonto), nomeNaNota(p.nome), descreverPonto(p));
}

// A typed name chooses the first point of that name, letter case and surrounding blanks aside.
// The name the point already carries looks nothing up, so that a point picked by a click (or one
// of two points of the same name) stays; a name that matches nothing keeps the earlier point and
// is returned, trimmed; otherwise the result is empty.
QString escolherPorNome(
    const QString& texto, const std::vector<BrivantoPonto>& pontos, Ponto& ponto)
{
    const QString nome = texto.trimmed();
    if (nome.isEmpty() || texto == ponto.nome)
        return {};
    for (size_t i = 0; i < pontos.size(); ++i)
        if (mesmoNome(pontos[i].nome, nome)) {
            ponto = pontoDoDesenho(pontos, i);
            return {};
        }
    return nome;
}

// The names of the drawing's points for both point combos, read from the sorted points as the
// combos ask: a million names need no item of their own. The field and its completer read the
// name alone (the edit role); the list shows a name that several points share with the
// coordinates that tell them apart, and every entry's tip gives its point's coordinates. Which
// names are shared is found when the list first shows a row, not when the dialog opens.
class ModeloDeNomes : public QAbstractListModel {
public:
    ModeloDeNomes(std::shared_ptr<const std::vector<BrivantoPonto>> pontos, QObject* pai)
        : QAbstractListModel(pai), pontos_(std::move(pontos))
    {
    }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : int(pontos_->size());
    }

    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || size_t(i.row()) >= pontos_->size())
            return {};
        const BrivantoPonto& p = (*pontos_)[size_t(i.row())];
        switch (papel) {
        case Qt::EditRole:
            return p.nome;
        case Qt::DisplayRole:
            if (!repetidos_)
                repetidos_ = nomesRepetidos(*pontos_);
            if (!(*repetidos_)[size_t(i.row())])
                return p.nome;
            return p.nome + QStringLiteral(" — ") + coordenadas(p.e, p.n, false, 0.0);
        case Qt::ToolTipRole:
            return coordenadas(p.e, p.n, temCota(p.cota), p.cota);
        default:
            return {};
        }
    }

private:
    std::shared_ptr<const std::vector<BrivantoPonto>> pontos_;
    mutable std::optional<std::vector<bool>> repetidos_;
};

// The text box of a point field. Enter, and the focus leaving the field for anything but its own
// list, commit what it shows: a name the completer proposes inline is only shown until then.
// While Enter is handled the combo reacts to it on its own (it activates the first entry of the
// name shown); comEnter() tells that apart from a choice in the list.
class CampoDeNome : public QLineEdit {
public:
    explicit CampoDeNome(QWidget* pai) : QLineEdit(pai) { }

    std::function<void()> aoConfirmar;

    bool comEnter() const { return comEnter_; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        comEnter_ = enter;
        // Enter on a proposal first accepts it as the field's text.
        QLineEdit::keyPressEvent(e);
        comEnter_ = false;
        if (enter && aoConfirmar)
            aoConfirmar();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason && aoConfirmar)
            aoConfirmar();
    }

private:
    bool comEnter_ = false;
};

CampoDeNome* campoDeNome(const QComboBox* combo)
{
    return static_cast<CampoDeNome*>(combo->lineEdit());
}

// What the lines depend on, as the widgets and the state hold it now. Only the chosen source's
// own input is read: the stored axis only when it is the source. Until the station (and the
// backsight, where one is used) is chosen there are no lines, whatever the rest says.
Entradas entradasAtuais(const Ferramenta& f, bool usaRe)
{
    Entradas e;
    e.fonte = f.fonte->currentIndex();
    switch (e.fonte) {
    case LocacaoAlvos::PontosDasCamadas:
        for (int i = 0; i < f.camadas->count(); ++i) {
            const QListWidgetItem* item = f.camadas->item(i);
            if (item->checkState() == Qt::Checked)
                e.camadas << item->data(Qt::UserRole).toString();
        }
        break;
    case LocacaoAlvos::VerticesDaPolilinha:
        e.polilinha = *f.polilinha;
        break;
    default:
        e.perfil = f.desenho->storedObject(LocacaoAlvos::kChavePerfil);
        break;
    }
    if (!f.estacao->escolhido || (usaRe && !f.re->escolhido))
        return e;
    e.estacao = *f.estacao;
    e.usaRe = usaRe;
    if (usaRe)
        e.re = *f.re;
    e.ordem = f.ordem->currentIndex();
    return e;
}

// The lines of those inputs: the targets of the source, set out from the station once it is
// chosen; before that only the source's description, for which the points of the layers are
// counted, not made into targets. Points of the checked layers come in the name order already,
// the order the points were sorted in, and a stable sort of sorted names leaves them as they
// are: they skip the second sort.
std::vector<Locacao::Linha> calcularLinhas(const Ferramenta& f, const Entradas& e)
{
    if (!e.estacao.escolhido && e.fonte == LocacaoAlvos::PontosDasCamadas) {
        f.fonteInfo->setText(LocacaoAlvos::descricaoDasCamadas(*f.pontos, e.camadas));
        return {};
    }
    const LocacaoAlvos::Alvos alvos
        = LocacaoAlvos::montarAlvos(e.fonte, *f.pontos, e.camadas, e.polilinha, e.perfil);
    f.fonteInfo->setText(alvos.descricao);
    if (!e.estacao.escolhido)
        return {};
    Locacao::Ordem ordem = static_cast<Locacao::Ordem>(e.ordem);
    if (ordem == Locacao::PeloNome && e.fonte == LocacaoAlvos::PontosDasCamadas)
        ordem = Locacao::ComoNaLista;
    return Locacao::calcular(QPointF(e.estacao.e, e.estacao.n), e.estacao.cota, e.estacao.temCota,
        QPointF(e.re.e, e.re.n), e.usaRe, alvos.alvos, ordem);
}

// The walk from target to target in stake-out order; the leg from the base is not counted.
double percurso(const std::vector<Locacao::Linha>& linhas)
{
    double total = 0.0;
    for (size_t i = 1; i < linhas.size(); ++i) {
        const QPointF d = linhas[i].pos - linhas[i - 1].pos;
        total += std::hypot(d.x(), d.y());
    }
    return total;
}

QString resumo(const Ferramenta& f)
{
    const Ponto& estacao = *f.estacao;
    const bool rtk = modoRtk(f);
    if (!estacao.escolhido)
        return rtk ? QStringLiteral("Escolha o ponto da base RTK.")
                   : QStringLiteral("Escolha a estação (ponto ocupado pelo aparelho).");
    const QString pontos = QString::number(f.linhas->size());
    const QString maisLonge = numeroBr(f.calculado->maisLonge, 1);
    if (rtk)
        return QStringLiteral("<b>%1 ponto(s)</b> numerados na ordem de locação · percurso %2 m · "
                              "mais longe da base %3 m")
            .arg(pontos, numeroBr(f.calculado->percurso, 1), maisLonge);
    if (f.semRe->isChecked())
        return QStringLiteral("<b>%1 ponto(s)</b> · distância máxima %2 m · ângulos = azimutes "
                              "(aparelho zerado no norte)")
            .arg(pontos, maisLonge);
    if (!f.re->escolhido)
        return QStringLiteral(
            "Escolha a ré (ponto visado para zerar o ângulo) ou marque <b>Sem ré</b>.");
    const QString azimuteRe
        = Locacao::dms(Locacao::azimute(QPointF(estacao.e, estacao.n), QPointF(f.re->e, f.re->n)));
    return QStringLiteral("<b>%1 ponto(s)</b> · distância máxima %2 m · azimute da ré %3 — zere "
                          "o aparelho na ré")
        .arg(pontos, maisLonge, azimuteRe);
}

// Every change in the dialog comes here: the points' labels, the targets, the lines, the table
// and the summary. The targets, the lines and the table are made again only when what they are
// made of changed. The points are what the fields last committed.
void atualizar(const Ferramenta& f)
{
    const bool semRe = f.semRe->isChecked();
    f.reCombo->setEnabled(!semRe);
    f.pegarRe->setEnabled(!semRe);
    const bool usaRe = !modoRtk(f) && !semRe;

    f.estacaoInfo->setText(descreverCampo(*f.estacao, f.campoEstacao->semPonto));
    f.reInfo->setText(usaRe ? descreverCampo(*f.re, f.campoRe->semPonto) : QStringLiteral("—"));

    Entradas entradas = entradasAtuais(f, usaRe);
    Calculado& calculado = *f.calculado;
    if (calculado.entradas != entradas) {
        // A million targets take seconds to order and set out.
        const CursorDeEspera espera;
        std::vector<Locacao::Linha> linhas = calcularLinhas(f, entradas);
        calculado.maisLonge = distanciaMaxima(linhas);
        calculado.percurso = percurso(linhas);
        calculado.entradas = std::move(entradas);
        f.modelo->refazer([&] { *f.linhas = std::move(linhas); });
    }
    f.resumo->setText(resumo(f));
}

// The station row names a base in RTK; the backsight row exists only for a total station.
void aplicarModo(const Ferramenta& f)
{
    const bool estacaoTotal = !modoRtk(f);
    f.rotuloEstacao->setText(estacaoTotal ? QStringLiteral("Estação (ponto ocupado):")
                                          : QStringLiteral("Base RTK (ponto da base):"));
    for (QWidget* w :
        std::initializer_list<QWidget*>{f.rotuloRe, f.reCombo, f.pegarRe, f.reInfo, f.semRe})
        w->setVisible(estacaoTotal);
}

// A pick answered: its prompt taken back (the host keeps a status as it was given), the dialog
// back in front, refreshed.
void voltar(const Ferramenta& f)
{
    f.host->showStatus(QString());
    f.dialogo->show();
    f.dialogo->raise();
    atualizar(f);
}

// Esc: the prompt taken back, the dialog back as it was. The dialog may be closed while a pick
// waits; then the answers have nowhere to go.
std::function<void()> aoCancelar(const Ferramenta& f)
{
    return [f] {
        if (!dialogoAberto(f.dialogo))
            return;
        f.host->showStatus(QString());
        f.dialogo->show();
    };
}

// The field's text committed, as a typed name.
void confirmarTexto(const Ferramenta& f, const QComboBox* combo, Ponto& ponto, Campo& campo)
{
    campo.semPonto = escolherPorNome(combo->currentText(), *f.pontos, ponto);
    atualizar(f);
}

// An entry chosen from the field's list, or moved to with the arrow keys: that very point, even
// where others share its name.
void escolherEntrada(const Ferramenta& f, int i, Ponto& ponto, Campo& campo)
{
    if (i < 0 || size_t(i) >= f.pontos->size())
        return;
    ponto = pontoDoDesenho(*f.pontos, size_t(i));
    campo.semPonto.clear();
    atualizar(f);
}

void escolherPonto(const Ferramenta& f, QComboBox* combo, const std::shared_ptr<Ponto>& ponto,
    const std::shared_ptr<Campo>& campo, const QString& proposito)
{
    f.dialogo->hide();
    f.host->showStatus(QStringLiteral("Locação — clique no ponto da ") + proposito
        + QStringLiteral(" (pega o ponto cadastrado mais perto); Esc cancela"));
    f.desenho->pickPoint(
        [f, combo, ponto, campo, proposito](const QPointF& clique) {
            if (!dialogoAberto(f.dialogo))
                return;
            const std::ptrdiff_t i = LocacaoAlvos::pontoMaisPerto(*f.pontos, clique, kRaioDoClique);
            *campo = Campo();
            if (i >= 0) {
                *ponto = pontoDoDesenho(*f.pontos, size_t(i));
            } else {
                Ponto livre;
                livre.nome = proposito == kEstacao ? QStringLiteral("EST") : QStringLiteral("RÉ");
                livre.e = clique.x();
                livre.n = clique.y();
                livre.escolhido = true;
                *ponto = livre;
            }
            {
                // The field shows the chosen point's own entry, or the free point's name over no
                // entry, so that committing that text keeps that point.
                const QSignalBlocker quieto(combo);
                combo->setCurrentIndex(i >= 0 ? int(i) : -1);
                if (i < 0)
                    combo->setCurrentText(ponto->nome);
            }
            voltar(f);
        },
        aoCancelar(f));
}

void escolherPolilinha(const Ferramenta& f)
{
    // With nothing to click the pick could only wait for Esc.
    if (f.desenho->polylineCount() == 0) {
        f.host->showWarning(f.dialogo, kTitulo,
            QStringLiteral("O desenho não tem polilinhas. Desenhe a polilinha (lote, plataforma, "
                           "divisa) e escolha de novo."));
        return;
    }
    f.dialogo->hide();
    f.host->showStatus(
        QStringLiteral("Locação — clique na polilinha (lote, plataforma, divisa); Esc cancela"));
    f.desenho->pickPolyline(
        [f](const std::vector<QPointF>& vertices) {
            if (!dialogoAberto(f.dialogo))
                return;
            *f.polilinha = vertices;
            f.fonte->setCurrentIndex(LocacaoAlvos::VerticesDaPolilinha);
            voltar(f);
        },
        aoCancelar(f));
}

// A point field, over which the wheel chooses nothing: one notch over the closed list would move
// the point in use to the next name and recompute, with nothing typed, chosen or clicked. The
// notch goes on to the dialog, and takes no focus either, so that what is typed next goes on to
// the field it was typed in. In the open list, a window of its own, the wheel scrolls as usual.
class ComboDePontos : public QComboBox {
public:
    explicit ComboDePontos(QWidget* pai) : QComboBox(pai) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

QComboBox* comboDePontos(const QString& nome, ModeloDeNomes* nomes, QWidget* pai)
{
    auto* c = new ComboDePontos(pai);
    c->setObjectName(nome);
    // A drawing can hold a million points: the field is sized by a fixed number of characters
    // and its list lays out rows of one height, never measuring every name in it. The size
    // rule comes first: making the combo editable sizes it.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    if (auto* lista = qobject_cast<QListView*>(c->view())) {
        lista->setUniformItemSizes(true);
        // Wide enough for a shared name and its coordinates at survey magnitudes, measured once
        // on a sample row.
        lista->setMinimumWidth(lista->fontMetrics().horizontalAdvance(
                                   QStringLiteral("EST-1000 — E 0.000.000,000 · N 00.000.000,000"))
            + 2 * lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    c->setEditable(true);
    c->setLineEdit(new CampoDeNome(c));
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setModel(nomes);
    c->setCurrentIndex(-1);
    c->setMinimumWidth(160);
    return c;
}

QLabel* rotuloRico(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setTextFormat(Qt::RichText);
    return l;
}

// A point's label wraps, so that a long note beside it adds lines instead of widening the dialog.
QLabel* rotuloDoPonto(const QString& nome, QWidget* pai)
{
    QLabel* l = rotuloRico(nome, pai);
    l->setWordWrap(true);
    return l;
}

// The layers of the sorted points, in the order first met, with their point counts.
struct CamadasDosPontos {
    QStringList nomes;
    QHash<QString, int> pontos;
};

CamadasDosPontos contarPorCamada(const std::vector<BrivantoPonto>& pontos)
{
    CamadasDosPontos camadas;
    const QString* camadaAnterior = nullptr;
    int* contagem = nullptr;
    for (const BrivantoPonto& p : pontos) {
        // Points come in runs of one layer: the count of the last layer is kept at hand.
        if (!camadaAnterior || p.camada != *camadaAnterior) {
            contagem = &camadas.pontos[p.camada];
            camadaAnterior = &p.camada;
        }
        if ((*contagem)++ == 0)
            camadas.nomes << p.camada;
    }
    return camadas;
}

// The state the dialog's operations share, before any widget: the drawing's points sorted by
// name, no point chosen, no polyline, no lines.
Ferramenta estadoInicial(BrivantoHost* host, BrivantoDesenho* desenho)
{
    Ferramenta f;
    f.host = host;
    f.desenho = desenho;
    f.pontos = std::make_shared<std::vector<BrivantoPonto>>(porNome(desenho->points()));
    f.estacao = std::make_shared<Ponto>();
    f.re = std::make_shared<Ponto>();
    f.campoEstacao = std::make_shared<Campo>();
    f.campoRe = std::make_shared<Campo>();
    f.polilinha = std::make_shared<std::vector<QPointF>>();
    f.linhas = std::make_shared<std::vector<Locacao::Linha>>();
    f.calculado = std::make_shared<Calculado>();
    return f;
}

QDialog* criarDialogo(Ferramenta& f)
{
    auto* dialogo = new QDialog(f.host->mainWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setLocale(localBr());
    dialogo->setObjectName(QStringLiteral("topoLocDialog"));
    dialogo->setWindowTitle(QStringLiteral("Locação — Topografia"));
    dialogo->setMinimumSize(900, 640);
    f.dialogo = dialogo;
    return dialogo;
}

// The group "Equipamento, base / estação e ré": the equipment, the station and the backsight.
QGroupBox* montarAparelho(Ferramenta& f, const QSettings& ajustes, QWidget* pai)
{
    auto* aparelho = new QGroupBox(QStringLiteral("Equipamento, base / estação e ré"), pai);
    auto* grade = new QGridLayout(aparelho);
    f.equip = new QComboBox(aparelho);
    f.equip->setObjectName(QStringLiteral("locEquip"));
    f.equip->addItems(
        {QStringLiteral("RTK (base GNSS)"), QStringLiteral("Estação total (estação e ré)")});
    f.equip->setCurrentIndex(indiceGuardado(ajustes, kChaveEquip, 0, f.equip));
    grade->addWidget(new QLabel(QStringLiteral("Equipamento:"), aparelho), 0, 0);
    grade->addWidget(f.equip, 0, 1, 1, 2);

    auto* nomes = new ModeloDeNomes(f.pontos, pai);
    f.rotuloEstacao = new QLabel(aparelho);
    f.estacaoCombo = comboDePontos(QStringLiteral("locEstacao"), nomes, aparelho);
    f.pegarEstacao
        = botaoDeDialogo(QStringLiteral("Clicar..."), QStringLiteral("locPegarEstacao"), aparelho);
    f.estacaoInfo = rotuloDoPonto(QStringLiteral("locEstacaoInfo"), aparelho);
    grade->addWidget(f.rotuloEstacao, 1, 0);
    grade->addWidget(f.estacaoCombo, 1, 1);
    grade->addWidget(f.pegarEstacao, 1, 2);
    grade->addWidget(f.estacaoInfo, 1, 3);

    f.rotuloRe = new QLabel(QStringLiteral("Ré (ponto visado para zerar):"), aparelho);
    f.reCombo = comboDePontos(QStringLiteral("locRe"), nomes, aparelho);
    f.pegarRe = botaoDeDialogo(QStringLiteral("Clicar..."), QStringLiteral("locPegarRe"), aparelho);
    f.reInfo = rotuloDoPonto(QStringLiteral("locReInfo"), aparelho);
    grade->addWidget(f.rotuloRe, 2, 0);
    grade->addWidget(f.reCombo, 2, 1);
    grade->addWidget(f.pegarRe, 2, 2);
    grade->addWidget(f.reInfo, 2, 3);

    f.semRe = new QCheckBox(QStringLiteral("Sem ré — zerar no norte da quadrícula"), aparelho);
    f.semRe->setObjectName(QStringLiteral("locSemRe"));
    grade->addWidget(f.semRe, 3, 1, 1, 3);
    grade->setColumnStretch(3, 1);
    return aparelho;
}

// One checkable item per layer. Where the earthworks tool has written a stake grid, that grid
// is what is set out; otherwise the layers the drawing shows.
void preencherCamadas(const Ferramenta& f, const CamadasDosPontos& camadas)
{
    const bool temGrade = camadas.nomes.contains(kCamadaGrade);
    for (const QString& camada : camadas.nomes) {
        auto* item
            = new QListWidgetItem(QStringLiteral("%1  (%2 pontos)")
                                      .arg(camada, QString::number(camadas.pontos.value(camada))),
                f.camadas);
        item->setData(Qt::UserRole, camada);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool marcada = temGrade ? camada == kCamadaGrade : f.desenho->isLayerVisible(camada);
        item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
}

// The group "Pontos a locar": the source of the targets, their order and the layers.
QGroupBox* montarFonte(
    Ferramenta& f, const QSettings& ajustes, const CamadasDosPontos& camadas, QWidget* pai)
{
    auto* alvos = new QGroupBox(QStringLiteral("Pontos a locar"), pai);
    auto* layoutAlvos = new QVBoxLayout(alvos);
    auto* linhaFonte = new QHBoxLayout;
    f.fonte = new QComboBox(alvos);
    f.fonte->setObjectName(QStringLiteral("locFonte"));
    f.fonte->addItems(
        {QStringLiteral("Pontos das camadas marcadas"), QStringLiteral("Vértices de uma polilinha"),
            QStringLiteral("Estacas do eixo (Perfil, Greide e Seções) — com a cota do greide")});
    f.pegarPolilinha = botaoDeDialogo(
        QStringLiteral("Escolher a polilinha..."), QStringLiteral("locPegarPolilinha"), alvos);
    f.ordem = new QComboBox(alvos);
    f.ordem->setObjectName(QStringLiteral("locOrdem"));
    f.ordem->addItems(
        {QStringLiteral("pelo nome"), QStringLiteral("girando no sentido horário a partir da ré"),
            QStringLiteral("como na lista")});
    f.ordem->setCurrentIndex(indiceGuardado(ajustes, kChaveOrdem, 0, f.ordem));
    linhaFonte->addWidget(f.fonte, 1);
    linhaFonte->addWidget(f.pegarPolilinha);
    linhaFonte->addSpacing(12);
    linhaFonte->addWidget(new QLabel(QStringLiteral("Ordem:"), alvos));
    linhaFonte->addWidget(f.ordem);
    layoutAlvos->addLayout(linhaFonte);

    f.camadas = new QListWidget(alvos);
    f.camadas->setObjectName(QStringLiteral("locCamadas"));
    f.camadas->setMaximumHeight(70);
    preencherCamadas(f, camadas);
    layoutAlvos->addWidget(f.camadas);
    f.fonteInfo = rotuloRico(QStringLiteral("locFonteInfo"), alvos);
    layoutAlvos->addWidget(f.fonteInfo);
    return alvos;
}

// The longest values the table's columns show, which their least widths are measured on, since a
// million rows are never measured: a million lines, angles of three-digit degrees, a sight of
// tens of kilometres, a drop of hundreds of metres, coordinates of seven whole digits (UTM
// northings). A name longer than its column is cut short.
QStringList amostrasDasColunas()
{
    const QString angulo = Locacao::dms(359.99);
    const QString coordenada = numeroBr(9999999.999, 3);
    return {QString::number(1000000), QString(), angulo, angulo, numeroBr(99999.999, 3),
        numeroBr(-999.999, 3), coordenada, coordenada};
}

// The table of the lines and the summary under it.
void montarResultados(Ferramenta& f, QVBoxLayout* layout)
{
    f.modelo = new ModeloDeLinhas(f.linhas, f.dialogo);
    f.tabela = new QTableView(f.dialogo);
    f.tabela->setObjectName(QStringLiteral("locTabela"));
    f.tabela->setModel(f.modelo);
    f.tabela->verticalHeader()->setVisible(false);
    // Rows of one height, so that the view never measures a million of them.
    f.tabela->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    esticarColunas(f.tabela->horizontalHeader(), amostrasDasColunas());
    f.tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(f.tabela, 1);

    f.resumo = rotuloRico(QStringLiteral("locResumo"), f.dialogo);
    f.resumo->setWordWrap(true);
    layout->addWidget(f.resumo);
}

struct BotoesDeSaida {
    QPushButton* desenhar = nullptr;
    QPushButton* quadro = nullptr;
    QPushButton* excel = nullptr;
    QPushButton* coletora = nullptr;
    QPushButton* fechar = nullptr;
};

// The row of the four outputs and "Fechar".
BotoesDeSaida montarBotoes(QDialog* dialogo, QVBoxLayout* layout)
{
    BotoesDeSaida b;
    b.desenhar
        = botaoDeDialogo(QStringLiteral("Desenhar linhas"), QStringLiteral("locDesenhar"), dialogo);
    b.quadro
        = botaoDeDialogo(QStringLiteral("Inserir quadro"), QStringLiteral("locQuadro"), dialogo);
    b.excel = botaoDeDialogo(QStringLiteral("Excel..."), QStringLiteral("locExcel"), dialogo);
    b.coletora = botaoDeDialogo(
        QStringLiteral("Arquivo para a coletora..."), QStringLiteral("locColetora"), dialogo);
    b.coletora->setToolTip(QStringLiteral("TXT para importar na coletora: Base,N,E,cota e depois "
                                          "1,N,E · 2,N,E ... na ordem de locação"));
    b.fechar = botaoDeDialogo(QStringLiteral("Fechar"), QString(), dialogo);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(b.desenhar);
    botoes->addWidget(b.quadro);
    botoes->addWidget(b.excel);
    botoes->addWidget(b.coletora);
    botoes->addStretch();
    botoes->addWidget(b.fechar);
    layout->addLayout(botoes);
    return b;
}

// Every slot holds a copy of `f`, so every widget and shared record is in it by now.
void conectar(const Ferramenta& f, const BotoesDeSaida& b)
{
    QDialog* dialogo = f.dialogo;
    QObject::connect(f.pegarEstacao, &QPushButton::clicked, dialogo,
        [f] { escolherPonto(f, f.estacaoCombo, f.estacao, f.campoEstacao, kEstacao); });
    QObject::connect(f.pegarRe, &QPushButton::clicked, dialogo,
        [f] { escolherPonto(f, f.reCombo, f.re, f.campoRe, kRe); });
    QObject::connect(
        f.pegarPolilinha, &QPushButton::clicked, dialogo, [f] { escolherPolilinha(f); });
    // Typing changes no point and recomputes nothing; the text counts once committed.
    for (const auto& [combo, ponto, campo] : {std::tuple{f.estacaoCombo, f.estacao, f.campoEstacao},
             std::tuple{f.reCombo, f.re, f.campoRe}}) {
        CampoDeNome* texto = campoDeNome(combo);
        // The focus also leaves as the dialog hides, for a pick or for good: nothing to commit.
        texto->aoConfirmar = [f, combo = combo, ponto = ponto, campo = campo] {
            if (dialogoAberto(f.dialogo) && f.dialogo->isVisible())
                confirmarTexto(f, combo, *ponto, *campo);
        };
        QObject::connect(
            combo, &QComboBox::activated, dialogo, [f, texto, ponto = ponto, campo = campo](int i) {
                if (!texto->comEnter())
                    escolherEntrada(f, i, *ponto, *campo);
            });
    }
    QObject::connect(f.semRe, &QCheckBox::toggled, dialogo, [f] { atualizar(f); });
    QObject::connect(f.equip, &QComboBox::currentIndexChanged, dialogo, [f](int i) {
        topoSettings().setValue(kChaveEquip, i);
        aplicarModo(f);
        atualizar(f);
    });
    QObject::connect(f.fonte, &QComboBox::currentIndexChanged, dialogo, [f](int i) {
        f.camadas->setVisible(i == LocacaoAlvos::PontosDasCamadas);
        f.pegarPolilinha->setVisible(i == LocacaoAlvos::VerticesDaPolilinha);
        atualizar(f);
    });
    QObject::connect(f.ordem, &QComboBox::currentIndexChanged, dialogo, [f](int i) {
        topoSettings().setValue(kChaveOrdem, i);
        atualizar(f);
    });
    QObject::connect(f.camadas, &QListWidget::itemChanged, dialogo, [f] { atualizar(f); });
    QObject::connect(b.desenhar, &QPushButton::clicked, dialogo, [f] { desenharLocacao(f); });
    QObject::connect(b.quadro, &QPushButton::clicked, dialogo, [f] { inserirQuadroLocacao(f); });
    QObject::connect(b.excel, &QPushButton::clicked, dialogo, [f] { salvarPlanilhaLocacao(f); });
    QObject::connect(b.coletora, &QPushButton::clicked, dialogo, [f] { salvarArquivoColetora(f); });
    QObject::connect(b.fechar, &QPushButton::clicked, dialogo, &QDialog::accept);
}

// The widgets of the first source and of the stored equipment, and the first lines.
void mostrarEstadoInicial(const Ferramenta& f)
{
    f.camadas->show();
    f.pegarPolilinha->hide();
    aplicarModo(f);
    atualizar(f);
}

} // namespace

void topoLocacao(BrivantoHost* host)
{
    BrivantoDesenho* desenho = host->currentDrawing();
    if (!desenho) {
        host->showError(nullptr, kTitulo, QStringLiteral("Abra um desenho primeiro."));
        return;
    }
    const QSettings ajustes = topoSettings();
    // Sorting a million names and filling the lists takes a while.
    const CursorDeEspera espera;
    Ferramenta f = estadoInicial(host, desenho);
    const CamadasDosPontos camadas = contarPorCamada(*f.pontos);

    QDialog* dialogo = criarDialogo(f);
    auto* layout = new QVBoxLayout(dialogo);
    layout->addWidget(montarAparelho(f, ajustes, dialogo));
    layout->addWidget(montarFonte(f, ajustes, camadas, dialogo));
    montarResultados(f, layout);
    const BotoesDeSaida botoes = montarBotoes(dialogo, layout);

    conectar(f, botoes);
    mostrarEstadoInicial(f);
    host->showToolDialog(dialogo);
}
