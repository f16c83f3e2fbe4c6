// The stake-out targets of the three sources, and the reading of the stored road axis.

#include "LocacaoAlvos.h"

#include "ComumDialogos.h"
#include "Eixo.h"
#include "Estacas.h"
#include "TopoCalculo.h"
#include "TopoTexto.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace LocacaoAlvos {

const QString kChavePerfil = QStringLiteral("topoPerfil");

namespace {

bool finito(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// A number stored in the drawing; text is never read as a number, and a value that is not
// finite counts as absent.
double numero(const QJsonValue& v, double padrao)
{
    if (!v.isDouble())
        return padrao;
    const double x = v.toDouble();
    return std::isfinite(x) ? x : padrao;
}

size_t pontosNasCamadas(const std::vector<BrivantoPonto>& pontos, const QSet<QString>& camadas)
{
    return size_t(std::count_if(pontos.begin(), pontos.end(),
        [&camadas](const BrivantoPonto& p) { return camadas.contains(p.camada); }));
}

QString textoDasCamadas(size_t pontos)
{
    return QStringLiteral("%1 ponto(s) nas camadas marcadas").arg(pontos);
}

Locacao::Alvo alvoDoPonto(const BrivantoPonto& p, const QPointF& pos)
{
    Locacao::Alvo a;
    a.nome = p.nome;
    a.pos = pos;
    a.temCota = temCota(p.cota);
    a.cota = a.temCota ? p.cota : 0.0;
    return a;
}

// The drawing points binned in square cells four snap distances wide, so that every point within
// the snap distance of a vertex lies in the vertex's cell or one of the eight around it. Cell
// numbers stay doubles (never converted to integers), so any finite coordinate bins; where they
// grow too large to tell neighbouring cells apart, coordinates that close are equal and share a
// cell. Every vertex then costs a few comparisons instead of a scan of the whole drawing.
class IndiceDePontos {
public:
    IndiceDePontos(const std::vector<BrivantoPonto>& pontos, double raio)
        : pontos_(pontos), raio_(raio), inverso_(1.0 / (4.0 * raio))
    {
        celulas_.reserve(pontos.size());
        for (size_t i = 0; i < pontos.size(); ++i) {
            const QPointF p(pontos[i].e, pontos[i].n);
            if (finito(p))
                celulas_.push_back({coluna(p.x()), coluna(p.y()), i});
        }
        std::sort(celulas_.begin(), celulas_.end());
    }

    // pontoMaisPerto over the points of the nine cells around p: the candidates are taken in the
    // drawing's order, so ties go to the later point as in the full scan.
    std::ptrdiff_t maisPerto(const QPointF& p) const
    {
        if (!finito(p))
            return -1;
        const double cx = coluna(p.x());
        const double cy = coluna(p.y());
        std::vector<std::pair<double, double>> vizinhas;
        for (double dx = -1.0; dx <= 1.0; dx += 1.0)
            for (double dy = -1.0; dy <= 1.0; dy += 1.0)
                vizinhas.emplace_back(cx + dx, cy + dy);
        std::sort(vizinhas.begin(), vizinhas.end());
        vizinhas.erase(std::unique(vizinhas.begin(), vizinhas.end()), vizinhas.end());

        candidatos_.clear();
        for (const auto& [x, y] : vizinhas) {
            const Celula lo{x, y, 0};
            auto it = std::lower_bound(celulas_.begin(), celulas_.end(), lo);
            for (; it != celulas_.end() && it->x == x && it->y == y; ++it)
                candidatos_.push_back(it->indice);
        }
        std::sort(candidatos_.begin(), candidatos_.end());
        std::ptrdiff_t melhor = -1;
        double menor = raio_;
        for (const size_t i : candidatos_) {
            const double d = std::hypot(pontos_[i].e - p.x(), pontos_[i].n - p.y());
            if (d <= menor) {
                menor = d;
                melhor = static_cast<std::ptrdiff_t>(i);
            }
        }
        return melhor;
    }

private:
    struct Celula {
        double x;
        double y;
        size_t indice;
        bool operator<(const Celula& o) const
        {
            return std::tie(x, y, indice) < std::tie(o.x, o.y, o.indice);
        }
    };

    double coluna(double c) const { return std::floor(c * inverso_); }

    const std::vector<BrivantoPonto>& pontos_;
    double raio_;
    double inverso_;
    std::vector<Celula> celulas_;
    mutable std::vector<size_t> candidatos_;
};

// The stations of the axis, or none when they would pass kMaxEstacas. The regular stations are
// counted before the road code builds them, so a tiny interval costs nothing. When the axis
// gives no station, `motivo` says why.
std::vector<double> estacasLimitadas(const Perfil::Eixo& eixo, double intervalo, QString* motivo)
{
    const QString demais = QStringLiteral("Nenhuma estaca: o intervalo guardado no eixo daria "
                                          "mais de %1 estacas, o limite da locação.")
                               .arg(numeroBr(double(kMaxEstacas), 0));
    if (intervalo > 0.0 && !(eixo.comprimento / intervalo <= static_cast<double>(kMaxEstacas))) {
        *motivo = demais;
        return {};
    }
    // An interval of 0 or less still lists the curve points, if the axis has any.
    std::vector<double> estacas = Perfil::estacasDoEixo(eixo, intervalo);
    if (estacas.size() > kMaxEstacas) {
        *motivo = demais;
        estacas.clear();
    } else if (estacas.empty() && !(intervalo > 0.0)) {
        *motivo = QStringLiteral("Nenhuma estaca: o intervalo guardado no eixo não é positivo.");
    }
    return estacas;
}

} // namespace

std::ptrdiff_t pontoMaisPerto(
    const std::vector<BrivantoPonto>& pontos, const QPointF& p, double raio)
{
    std::ptrdiff_t melhor = -1;
    double menor = raio;
    for (size_t i = 0; i < pontos.size(); ++i) {
        // Written so that a NaN distance never qualifies.
        const double d = std::hypot(pontos[i].e - p.x(), pontos[i].n - p.y());
        if (d <= menor) {
            menor = d;
            melhor = static_cast<std::ptrdiff_t>(i);
        }
    }
    return melhor;
}

PerfilGuardado lerPerfil(const QJsonObject& objeto)
{
    PerfilGuardado p;
    const QJsonValue eixo = objeto.value(QStringLiteral("eixo"));
    if (eixo.isArray()) {
        const QJsonArray vertices = eixo.toArray();
        p.eixo.reserve(size_t(vertices.size()));
        for (const QJsonValue& v : vertices) {
            const QJsonArray xy = v.toArray(); // empty for an element that is not an array
            p.eixo.emplace_back(numero(xy.at(0), 0.0), numero(xy.at(1), 0.0));
        }
    }
    const QJsonValue raios = objeto.value(QStringLiteral("raios"));
    if (raios.isArray()) {
        const QJsonArray lista = raios.toArray();
        p.raios.reserve(size_t(lista.size()));
        for (const QJsonValue& r : lista)
            p.raios.push_back(numero(r, 0.0));
    }
    const QJsonValue pvis = objeto.value(QStringLiteral("pvis"));
    if (pvis.isArray()) {
        const QJsonArray lista = pvis.toArray();
        p.pvis.reserve(size_t(lista.size()));
        for (const QJsonValue& v : lista) {
            const QJsonObject o = v.toObject(); // empty for an element that is not an object
            p.pvis.push_back({numero(o.value(QStringLiteral("d")), 0.0),
                numero(o.value(QStringLiteral("z")), 0.0),
                numero(o.value(QStringLiteral("L")), 0.0)});
        }
        Perfil::ordenar(p.pvis);
    }
    p.intervalo = numero(objeto.value(QStringLiteral("esp")), 20.0);
    return p;
}

Alvos dasCamadas(const std::vector<BrivantoPonto>& pontos, const QStringList& camadas)
{
    const QSet<QString> marcadas(camadas.begin(), camadas.end());
    Alvos r;
    r.alvos.reserve(pontosNasCamadas(pontos, marcadas));
    for (const BrivantoPonto& p : pontos)
        if (marcadas.contains(p.camada))
            r.alvos.push_back(alvoDoPonto(p, QPointF(p.e, p.n)));
    r.descricao = textoDasCamadas(r.alvos.size());
    return r;
}

QString descricaoDasCamadas(const std::vector<BrivantoPonto>& pontos, const QStringList& camadas)
{
    return textoDasCamadas(pontosNasCamadas(pontos, QSet<QString>(camadas.begin(), camadas.end())));
}

Alvos daPolilinha(const std::vector<BrivantoPonto>& pontos, const std::vector<QPointF>& vertices)
{
    Alvos r;
    if (vertices.empty()) {
        r.descricao
            = QStringLiteral("Clique em <b>Escolher a polilinha</b> (lote, plataforma, divisa).");
        return r;
    }
    const size_t usados = vertices.size() - (terminaNoPrimeiro(vertices) ? 1 : 0);
    const IndiceDePontos indice(pontos, kDistanciaDoVertice);
    r.alvos.reserve(usados);
    for (size_t k = 0; k < usados; ++k) {
        const QPointF& v = vertices[k];
        const std::ptrdiff_t i = indice.maisPerto(v);
        if (i >= 0) {
            r.alvos.push_back(alvoDoPonto(pontos[size_t(i)], v));
        } else {
            Locacao::Alvo a;
            a.nome = QStringLiteral("V%1").arg(k + 1);
            a.pos = v;
            r.alvos.push_back(a);
        }
    }
    r.descricao = QStringLiteral("%1 vértice(s) da polilinha — com nome do ponto quando há ponto "
                                 "cadastrado no vértice")
                      .arg(usados);
    return r;
}

Alvos doEixo(const QJsonObject& perfil)
{
    const PerfilGuardado p = lerPerfil(perfil);
    const Perfil::Eixo eixo = Perfil::montarEixo(p.eixo, p.raios, {});
    Alvos r;
    if (!(eixo.comprimento > 0.0) || !std::isfinite(eixo.comprimento)) {
        r.descricao
            = QStringLiteral("Não há eixo: monte-o em Topografia > Perfil, Greide e Seções.");
        return r;
    }
    const bool comGreide = p.pvis.size() > 1;
    QString motivo;
    const std::vector<double> estacas = estacasLimitadas(eixo, p.intervalo, &motivo);
    const std::vector<QString> rotulos = Perfil::rotulosEstacas(eixo, estacas, p.intervalo);
    const std::vector<double> cotas
        = comGreide ? Perfil::cotasGreide(p.pvis, estacas) : std::vector<double>();
    r.alvos.reserve(estacas.size());
    for (size_t k = 0; k < estacas.size(); ++k) {
        const double d = estacas[k];
        Locacao::Alvo a;
        a.nome = QStringLiteral("E") + rotulos[k];
        a.pos = Perfil::pontoEm(eixo, d, nullptr);
        if (comGreide) {
            // Grades of stored elevations near the double's limit can overflow.
            const double z = cotas[k];
            if (std::isfinite(z)) {
                a.cota = z;
                a.temCota = true;
            }
        }
        r.alvos.push_back(std::move(a));
    }
    r.descricao = QStringLiteral("%1 estacas do eixo de %2 m%3")
                      .arg(QString::number(r.alvos.size()), numeroBr(eixo.comprimento, 2),
                          comGreide ? QStringLiteral(" — Δ cota até a cota do greide")
                                    : QStringLiteral(" (sem greide: sem Δ cota)"));
    if (!motivo.isEmpty())
        r.descricao += QStringLiteral("<br><span style='color:#e53935'>%1</span>").arg(motivo);
    return r;
}

Alvos montarAlvos(int fonte, const std::vector<BrivantoPonto>& pontos, const QStringList& camadas,
    const std::vector<QPointF>& polilinha, const QJsonObject& perfil)
{
    switch (fonte) {
    case PontosDasCamadas:
        return dasCamadas(pontos, camadas);
    case VerticesDaPolilinha:
        return daPolilinha(pontos, polilinha);
    default:
        return doEixo(perfil);
    }
}

} // namespace LocacaoAlvos
