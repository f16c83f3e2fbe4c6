#include "ComumDialogos.h"

#include "BrivantoHost.h"
#include "TopoCalculo.h"
#include "Terreno.h"
#include "TopoSettings.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <utility>
#include <vector>

QPushButton* botaoDeDialogo(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    if (!nome.isEmpty())
        b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

bool temArea(const std::vector<QPointF>& anel)
{
    double perimetro = 0.0;
    for (size_t i = 0; i + 1 < anel.size(); ++i)
        perimetro += std::hypot(anel[i + 1].x() - anel[i].x(), anel[i + 1].y() - anel[i].y());
    // Written so that a NaN coordinate, which makes both sums NaN, counts as no area.
    return 2.0 * areaDoAnel(anel) >= 0.01 * perimetro && perimetro > 0.0;
}

namespace {

// Terreno::orientacao decides on products of coordinate differences, in doubles made exact by
// error-free sums and Dekker's split products (terrain/Predicados.cpp): exact while no operation
// overflows or underflows.
// - Overflow: a difference reaches 2|c|, and the exact stages add a few products of two such
//   differences; |c| at most 10^150 (below 2^499) keeps every magnitude under 2^1002.
// - Underflow: a double of magnitude 2^k or more is a whole multiple of 2^(k − 52). With every
//   coordinate zero or of magnitude 10^-145 or more (above 2^-482), every difference, split half
//   and rounded sum the predicate forms is a multiple of 2^-534, and every product and sum of
//   products a multiple of 2^-1068, which the subnormal range (steps of 2^-1074) holds exactly:
//   no product rounds away its low part.
constexpr double kMenorCoordenada = 1e-145;
constexpr double kMaiorCoordenada = 1e150;

// False for a coordinate that is not finite too.
bool noAlcance(double c)
{
    const double m = std::fabs(c);
    return c == 0.0 || (m >= kMenorCoordenada && m <= kMaiorCoordenada);
}

// Exactly the same point: QPointF's == forgives a relative 10^-12, micrometres at survey
// coordinates.
bool mesmoPonto(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// The sweep's order of points: by easting, then by northing.
bool antes(const QPointF& a, const QPointF& b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

// c, on the line through a and b, lies on the segment ab, ends included.
bool noSegmento(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return std::min(a.x(), b.x()) <= c.x() && c.x() <= std::max(a.x(), b.x())
        && std::min(a.y(), b.y()) <= c.y() && c.y() <= std::max(a.y(), b.y());
}

// Whether the closed segments ab and cd have a point in common.
bool segmentosSeEncontram(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d)
{
    const int o1 = Terreno::orientacao(a, b, c);
    const int o2 = Terreno::orientacao(a, b, d);
    if (o1 != 0 && o1 == o2)
        return false;
    const int o3 = Terreno::orientacao(c, d, a);
    const int o4 = Terreno::orientacao(c, d, b);
    if (o3 != 0 && o3 == o4)
        return false;
    if (o1 == 0 && o2 == 0) // on one line: they meet where their extents overlap
        return noSegmento(a, b, c) || noSegmento(a, b, d) || noSegmento(c, d, a)
            || noSegmento(c, d, b);
    return true;
}

// Shamos and Hoey's sweep over a ring of distinct vertices, edge i running from vertex i to
// vertex i + 1 (the last back to the first). The sweep line passes the vertices in the order of
// `antes`; the edges it cuts are kept from south to north, and only edges that become
// neighbours there are tested against each other: the first meeting, if any, is found between
// neighbours before the sweep passes it.
class Varredura {
public:
    explicit Varredura(const std::vector<QPointF>& v) : v_(v), n_(int(v.size())), ponta_(n_)
    {
        for (int i = 0; i < n_; ++i) {
            const int j = proximo(i);
            ponta_[i] = antes(v_[i], v_[j]) ? Ponta{i, j} : Ponta{j, i};
        }
    }

    // The vertices sorted by `antes`, none repeated.
    bool encontro(const std::vector<int>& ordem)
    {
        Cortadas cortadas(Abaixo{this});
        std::vector<Cortadas::iterator> onde(n_, cortadas.end());
        for (const int k : ordem) {
            const int arestas[2] = {anterior(k), k};
            // The edges that end here leave the line before those that start here join it.
            for (const int a : arestas) {
                if (ponta_[a].leste != k)
                    continue;
                auto it = cortadas.erase(onde[a]);
                if (it != cortadas.begin() && it != cortadas.end()
                    && seEncontram(*std::prev(it), *it))
                    return true;
            }
            for (const int a : arestas) {
                if (ponta_[a].oeste != k)
                    continue;
                const auto [it, novo] = cortadas.insert(a);
                if (encontrado_ || !novo)
                    return true;
                onde[a] = it;
                if (it != cortadas.begin() && seEncontram(*std::prev(it), a))
                    return true;
                if (std::next(it) != cortadas.end() && seEncontram(a, *std::next(it)))
                    return true;
            }
        }
        return false;
    }

private:
    struct Ponta {
        int oeste; // the end the sweep meets first
        int leste;
    };

    // Edge s runs south of edge t where the sweep line cuts both; compared only as s joins the
    // line, at its west end. A west end on the other edge is a meeting, noted for the caller.
    struct Abaixo {
        Varredura* v;
        bool operator()(int s, int t) const
        {
            const std::vector<QPointF>& p = v->v_;
            const Ponta& ps = v->ponta_[s];
            const Ponta& pt = v->ponta_[t];
            int o = 0;
            bool abaixo = false;
            if (ps.oeste == pt.oeste) { // both leave one vertex: by their turn
                o = Terreno::orientacao(p[ps.oeste], p[pt.leste], p[ps.leste]);
                abaixo = o < 0;
            } else if (antes(p[pt.oeste], p[ps.oeste])) {
                o = Terreno::orientacao(p[pt.oeste], p[pt.leste], p[ps.oeste]);
                abaixo = o < 0;
            } else {
                o = Terreno::orientacao(p[ps.oeste], p[ps.leste], p[pt.oeste]);
                abaixo = o > 0;
            }
            if (o == 0)
                v->encontrado_ = true;
            return abaixo;
        }
    };
    using Cortadas = std::set<int, Abaixo>;

    int proximo(int i) const { return i + 1 == n_ ? 0 : i + 1; }
    int anterior(int i) const { return i == 0 ? n_ - 1 : i - 1; }

    // Neighbours along the ring share a vertex, which is no meeting; they meet only when they
    // lie on one line on the same side of it, one drawn back over the other.
    bool seEncontram(int a, int b) const
    {
        if (b == proximo(a))
            return sobrepostas(a, b, proximo(b));
        if (a == proximo(b))
            return sobrepostas(b, a, proximo(a));
        return segmentosSeEncontram(v_[a], v_[proximo(a)], v_[b], v_[proximo(b)]);
    }

    bool sobrepostas(int a, int comum, int c) const
    {
        return Terreno::orientacao(v_[a], v_[comum], v_[c]) == 0
            && antes(v_[a], v_[comum]) == antes(v_[c], v_[comum]);
    }

    const std::vector<QPointF>& v_;
    int n_;
    std::vector<Ponta> ponta_;
    bool encontrado_ = false;
};

// The convex hull of the vertices as a closed ring, counter-clockwise (Andrew's monotone chain);
// vertices on its edges are left out. The coordinates are finite and in range.
std::vector<QPointF> envoltoria(const std::vector<QPointF>& anel)
{
    std::vector<QPointF> p(anel);
    std::sort(p.begin(), p.end(), antes);
    p.erase(std::unique(p.begin(), p.end(), mesmoPonto), p.end());
    if (p.size() < 3)
        return p;
    std::vector<QPointF> h(2 * p.size());
    size_t k = 0;
    const auto juntar = [&](const QPointF& q, size_t piso) {
        while (k >= piso && Terreno::orientacao(h[k - 2], h[k - 1], q) <= 0)
            --k;
        h[k++] = q;
    };
    for (const QPointF& q : p)
        juntar(q, 2);
    const size_t inferior = k + 1;
    for (size_t i = p.size() - 1; i-- > 0;)
        juntar(p[i], inferior);
    h.resize(k); // the last is the first again
    return h;
}

} // namespace

bool seCruza(const std::vector<QPointF>& anel)
{
    // The closing repeat, exact or within the centimetre a closed polyline allows, is no vertex
    // of its own: a closing click a few millimetres past the start closes the ring.
    const size_t n = polilinhaFechada(anel) ? anel.size() - 1 : anel.size();
    std::vector<QPointF> v;
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const QPointF& p = anel[i];
        if (!noAlcance(p.x()) || !noAlcance(p.y()))
            return false;
        if (v.empty() || !mesmoPonto(p, v.back()))
            v.push_back(p);
    }
    while (v.size() > 1 && mesmoPonto(v.back(), v.front()))
        v.pop_back();
    if (v.size() < 3)
        return false;

    std::vector<int> ordem(v.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return antes(v[a], v[b]); });
    // A vertex the ring passes twice is a meeting the sweep, which takes distinct vertices,
    // would not see.
    for (size_t i = 1; i < ordem.size(); ++i)
        if (mesmoPonto(v[ordem[i]], v[ordem[i - 1]]))
            return true;
    return Varredura(v).encontro(ordem);
}

bool foraDoAlcance(const std::vector<QPointF>& anel)
{
    const auto fora = [](double c) { return std::isfinite(c) && !noAlcance(c); };
    return std::any_of(
        anel.begin(), anel.end(), [&](const QPointF& p) { return fora(p.x()) || fora(p.y()); });
}

Recusa recusaDoContorno(const std::vector<QPointF>& anel)
{
    if (foraDoAlcance(anel))
        return Recusa::ForaDoAlcance;
    // A ring that crosses itself may have no net area (a bow tie of equal lobes) and still be a
    // wide figure; only one whose hull has no area is a line (drawn back over itself) or a strip.
    if (seCruza(anel))
        return temArea(envoltoria(anel)) ? Recusa::SeCruza : Recusa::SemArea;
    if (!temArea(anel))
        return Recusa::SemArea;
    return Recusa::Nenhuma;
}

QString motivoDaRecusa(Recusa recusa, const PalavrasDaRecusa& p)
{
    switch (recusa) {
    case Recusa::Nenhuma:
        break;
    case Recusa::ForaDoAlcance:
        return p.escolhido + QStringLiteral(" não serve: ") + kMotivoForaDoAlcance
            + QLatin1Char('.') + p.escolha;
    case Recusa::SeCruza:
        return p.escolhido
            + QStringLiteral(" não serve: o polígono se cruza, e a área mostrada não seria ")
            + p.areaMedida + QLatin1Char('.') + p.escolha;
    case Recusa::SemArea:
        return p.escolhido
            + QStringLiteral(" não tem área: é uma linha, ou uma faixa com menos de 1 cm de "
                             "largura.")
            + p.escolha;
    }
    return QString();
}

QStringList camadasDosVolumes()
{
    return {
        kCamadaMapaCorteAterro, kCamadaLimite, kCamadaEstacas, kCamadaGrade, kCamadaVolumeRapido};
}

bool haPoligonoParaEscolher(const BrivantoDesenho& desenho)
{
    const QStringList ignoradas = camadasDosVolumes();
    for (int i = 0; i < desenho.polylineCount(); ++i) {
        const QString camada = desenho.polylineLayer(i);
        if (ignoradas.contains(camada) || !desenho.isLayerVisible(camada))
            continue;
        // The crossing test, O(n log n), only for the rare ring without net area.
        const std::vector<QPointF> vertices = desenho.polylineVertices(i);
        if (polilinhaFechada(vertices)
            && (temArea(vertices) || recusaDoContorno(vertices) != Recusa::SemArea))
            return true;
    }
    return false;
}

bool dialogoAberto(const QPointer<QDialog>& dialogo)
{
    return dialogo && dialogo->testAttribute(Qt::WA_DeleteOnClose);
}

std::vector<CamadaDePontos> camadasComPontos(const std::vector<BrivantoPonto>& pontos)
{
    std::vector<CamadaDePontos> camadas;
    QHash<QString, std::size_t> posicao;
    for (const BrivantoPonto& p : pontos) {
        auto it = posicao.find(p.camada);
        if (it == posicao.end()) {
            it = posicao.insert(p.camada, camadas.size());
            camadas.push_back({p.camada, 0, 0});
        }
        CamadaDePontos& c = camadas[it.value()];
        ++c.pontos;
        if (temCota(p.cota))
            ++c.comCota;
    }
    return camadas;
}

void listarCamadas(
    QListWidget* lista, const std::vector<CamadaDePontos>& camadas, const BrivantoDesenho& desenho)
{
    for (const CamadaDePontos& c : camadas) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1  (%2 pontos)").arg(c.nome, QString::number(c.pontos)));
        item->setData(Qt::UserRole, c.nome);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool terreno
            = c.comCota > 0 && c.nome != kCamadaGrade && desenho.isLayerVisible(c.nome);
        item->setCheckState(terreno ? Qt::Checked : Qt::Unchecked);
        lista->addItem(item);
    }
}

QSet<QString> camadasMarcadas(const QListWidget* lista)
{
    QSet<QString> nomes;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* item = lista->item(i);
        if (item->checkState() == Qt::Checked)
            nomes.insert(item->data(Qt::UserRole).toString());
    }
    return nomes;
}

double numeroGuardado(
    const QSettings& s, const QString& chave, double padrao, const QDoubleSpinBox* campo)
{
    bool ok = false;
    const double v = s.value(chave, padrao).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < campo->minimum() || v > campo->maximum())
        return padrao;
    return v;
}

bool flagGuardada(const QSettings& s, const QString& chave, bool padrao)
{
    const QVariant v = s.value(chave);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString texto = v.toString().trimmed().toLower();
    if (texto == u"true" || texto == u"1")
        return true;
    if (texto == u"false" || texto == u"0")
        return false;
    return padrao;
}

int indiceGuardado(const QSettings& s, const QString& chave, int padrao, const QComboBox* lista)
{
    bool ok = false;
    const int i = s.value(chave, padrao).toInt(&ok);
    if (!ok || i < 0 || i >= lista->count())
        return padrao;
    return i;
}

QDoubleSpinBox* campoNumerico(const QString& nome, double minimo, double maximo, int casas,
    const QString& prefixo, const QString& sufixo, QWidget* pai)
{
    auto* campo = new QDoubleSpinBox(pai);
    campo->setObjectName(nome);
    campo->setRange(minimo, maximo);
    campo->setDecimals(casas);
    campo->setPrefix(prefixo);
    campo->setSuffix(sufixo);
    return campo;
}

namespace {

// The width a cell holding the text asks of its column, as the view's item delegate lays it out
// (QStyledItemDelegate::sizeHint), with the grid line that the table adds.
int larguraDaCelula(const QAbstractItemView* vista, const QString& texto)
{
    QStyleOptionViewItem opcao;
    opcao.initFrom(vista);
    opcao.features = QStyleOptionViewItem::HasDisplay;
    opcao.text = texto;
    const auto* tabela = qobject_cast<const QTableView*>(vista);
    return vista->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opcao, QSize(), vista).width()
        + (tabela && tabela->showGrid() ? 1 : 0);
}

// Shares the header's width among its sections as esticarColunas says, each time the header
// changes width or font, and each time the view resizes a column to its contents.
class Reparticao : public QObject {
public:
    Reparticao(QHeaderView* colunas, QStringList amostras)
        : QObject(colunas), colunas_(colunas), amostras_(std::move(amostras))
    {
        colunas->setSectionResizeMode(QHeaderView::Fixed);
        colunas->installEventFilter(this);
        connect(colunas, &QHeaderView::sectionResized, this, [this](int secao) {
            if (colunas_->sectionResizeMode(secao) == QHeaderView::ResizeToContents)
                repartir();
        });
        connect(colunas, &QHeaderView::sectionCountChanged, this, &Reparticao::repartir);
        repartir();
    }

private:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange
            || e->type() == QEvent::StyleChange)
            repartir();
        return false;
    }

    void repartir()
    {
        if (repartindo_)
            return;
        repartindo_ = true;
        const auto* vista = qobject_cast<const QAbstractItemView*>(colunas_->parentWidget());
        int livre = colunas_->width();
        // Each column's least width, and then the width it gets.
        std::vector<std::pair<int, int>> larguras; // width, column
        for (int c = 0; c < colunas_->count(); ++c) {
            if (colunas_->isSectionHidden(c))
                continue;
            if (colunas_->sectionResizeMode(c) == QHeaderView::ResizeToContents) {
                livre -= colunas_->sectionSize(c);
                continue;
            }
            int minimo = colunas_->sectionSizeHint(c);
            if (vista && c < amostras_.size() && !amostras_[c].isEmpty())
                minimo = std::max(minimo, larguraDaCelula(vista, amostras_[c]));
            larguras.emplace_back(minimo, c);
        }
        // The widest first: one that asks more than an equal share of what is left keeps its
        // least width. When every column does, the view scrolls.
        std::stable_sort(larguras.begin(), larguras.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
        size_t fixas = 0;
        while (fixas < larguras.size()
            && qint64(larguras[fixas].first) * qint64(larguras.size() - fixas) > livre) {
            livre -= larguras[fixas].first;
            ++fixas;
        }
        // The others alike, the first ones from the left a pixel wider for what does not divide.
        const int outras = int(larguras.size() - fixas);
        std::sort(larguras.begin() + qsizetype(fixas), larguras.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
        for (int k = 0; k < outras; ++k)
            larguras[fixas + size_t(k)].first = livre / outras + (k < livre % outras ? 1 : 0);
        for (const auto& [largura, c] : larguras)
            if (colunas_->sectionSize(c) != largura)
                colunas_->resizeSection(c, largura);
        repartindo_ = false;
    }

    QHeaderView* colunas_;
    QStringList amostras_;
    bool repartindo_ = false;
};

} // namespace

void esticarColunas(QHeaderView* colunas, const QStringList& amostras)
{
    new Reparticao(colunas, amostras);
}

QTableWidget* tabelaDeResultado(const QString& nome, const QStringList& cabecalho, QWidget* pai)
{
    auto* t = new QTableWidget(0, static_cast<int>(cabecalho.size()), pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(cabecalho);
    t->verticalHeader()->hide();
    esticarColunas(t->horizontalHeader());
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

QTableWidgetItem* celulaNumerica(const QString& texto)
{
    auto* item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void relatarFalhaAoSalvar(BrivantoHost* host, const QPointer<QDialog>& dialogo,
    const QString& titulo, const QString& erro)
{
    host->showError(dialogo, titulo, QStringLiteral("Não foi possível salvar:\n") + erro);
}

void salvarPlanilha(BrivantoHost* host, const QPointer<QDialog>& dialogo, const Planilha& planilha,
    const std::function<bool(const QString& caminho, QString* erro)>& gravar)
{
    QString caminho = host->askSaveFileName(dialogo, planilha.tituloDialogo, planilha.nomeSugerido,
        QStringLiteral("Planilha do Excel (*.xlsx)"));
    if (caminho.isEmpty())
        return;
    if (!caminho.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".xlsx");
    // A workbook of a million rows takes seconds to write; the failure's message goes without the
    // busy cursor.
    std::optional<CursorDeEspera> espera(std::in_place);
    QString erro;
    if (!gravar(caminho, &erro)) {
        espera.reset();
        relatarFalhaAoSalvar(host, dialogo, planilha.titulo, erro);
        return;
    }
    host->showStatus(planilha.palavra + QStringLiteral(" — planilha salva em ")
        + (planilha.separadoresNativos ? QDir::toNativeSeparators(caminho) : caminho));
    host->spreadsheetSaved(caminho);
}
