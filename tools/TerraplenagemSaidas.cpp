// What the earthworks dialog hands on: the map, limit, label and stakes drawn into the drawing,
// the table of the current tab placed at the next click, and the workbook.

#include "TerraplenagemFerramenta.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace TerraplenagemFerramenta {

namespace {

constexpr double kNaCota = 0.005;

// The mean of the vertices as stored, the closing repeat counted again; taken from the first
// vertex so that survey-scale coordinates lose nothing.
QPointF centroDosVertices(const std::vector<QPointF>& vertices)
{
    if (vertices.empty())
        return QPointF(0.0, 0.0);
    const QPointF o = vertices.front();
    QPointF soma(0.0, 0.0);
    for (const QPointF& v : vertices)
        soma += v - o;
    return o + soma / static_cast<double>(vertices.size());
}

BrivantoTexto rotuloDaPlataforma(const Terraplenagem::Plataforma& p, double area)
{
    BrivantoTexto rotulo;
    rotulo.texto = QStringLiteral("PLATÔ  %1 m").arg(numeroBr(p.cota, 2));
    if (p.caimento > 0.0)
        rotulo.texto += QStringLiteral("  (%1% p/ %2°)")
                            .arg(numeroBr(p.caimento, 2), numeroBr(p.direcao, 0));
    rotulo.posicao = centroDosVertices(p.poligono);
    rotulo.altura = std::min(30.0, std::max(0.3, std::sqrt(area) / 14.0));
    rotulo.angulo = 0.0;
    rotulo.camada = kCamadaLimite;
    rotulo.cor = QColor(QStringLiteral("#ffffff"));
    rotulo.alinhamentoH = 1;
    rotulo.alinhamentoV = 2;
    return rotulo;
}

QString baixar(double diferenca)
{
    return diferenca >= kNaCota ? numeroBr(diferenca, 2) : QStringLiteral("—");
}

QString subir(double diferenca)
{
    return diferenca <= -kNaCota ? numeroBr(-diferenca, 2) : QStringLiteral("—");
}

struct Quadro {
    QString titulo;
    QStringList cabecalho;
    std::vector<QStringList> linhas;
};

Quadro quadroDeEstacas(const std::vector<Terraplenagem::Estaca>& estacas)
{
    Quadro q;
    q.titulo = QStringLiteral("ESTACAS — BAIXAR (CORTE) E SUBIR (ATERRO)");
    q.cabecalho = {QStringLiteral("ESTACA"), QStringLiteral("TERRENO (m)"),
        QStringLiteral("PROJETO (m)"), QStringLiteral("BAIXAR (m)"), QStringLiteral("SUBIR (m)")};
    for (const Terraplenagem::Estaca& e : estacas)
        q.linhas.push_back({e.nome, numeroBr(e.terreno, 3), numeroBr(e.projeto, 3),
            baixar(e.diferenca), subir(e.diferenca)});
    return q;
}

Quadro quadroDoReservatorio(const std::vector<Terraplenagem::LinhaCAV>& linhas)
{
    Quadro q;
    q.titulo = QStringLiteral("COTA × ÁREA × VOLUME");
    q.cabecalho = {QStringLiteral("COTA (m)"), QStringLiteral("ÁREA (m²)"),
        QStringLiteral("ÁREA (ha)"), QStringLiteral("VOLUME (m³)")};
    for (const Terraplenagem::LinhaCAV& l : linhas)
        q.linhas.push_back({numeroBr(l.cota, 2), numeroBr(l.area, 0), numeroBr(l.area / 10000.0, 4),
            numeroBr(l.volume, 0)});
    return q;
}

Quadro quadroDoResumo(const Ferramenta& t)
{
    const Terraplenagem::Plataforma& p = *t.plataforma;
    const Terraplenagem::Resultado& r = *t.ultimo;
    const double fator = t.fator->value();
    const double empolamento = t.empolamento->value();
    const double saldo = r.volumeCorte - r.volumeAterro * fator;
    const QString m3 = QStringLiteral(" m³");

    Quadro q;
    q.titulo = QStringLiteral("CORTE E ATERRO");
    q.cabecalho = {QStringLiteral("ITEM"), QStringLiteral("VALOR")};
    q.linhas.push_back(
        {QStringLiteral("Cota de projeto"), numeroBr(p.cota, 3) + QStringLiteral(" m")});
    if (p.caimento > 0.0)
        q.linhas.push_back({QStringLiteral("Caimento"),
            numeroBr(p.caimento, 2) + QStringLiteral("% para ") + numeroBr(p.direcao, 0)
                + QStringLiteral("°")});
    q.linhas.push_back({QStringLiteral("Taludes (H:V)"),
        t.taludes->isChecked()
            ? QStringLiteral("corte %1:1 · aterro %2:1")
                  .arg(numeroBr(t.taludeCorte->value(), 2), numeroBr(t.taludeAterro->value(), 2))
            : QStringLiteral("sem talude")});
    q.linhas.push_back({QStringLiteral("Área da plataforma"),
        numeroBr(r.areaPlataforma, 1) + QStringLiteral(" m²")});
    q.linhas.push_back({QStringLiteral("Volume de corte"), numeroBr(r.volumeCorte, 1) + m3});
    q.linhas.push_back(
        {QStringLiteral("Volume de aterro (compactado)"), numeroBr(r.volumeAterro, 1) + m3});
    q.linhas.push_back({QStringLiteral("Fator de compactação"), numeroBr(fator, 2)});
    q.linhas.push_back(
        {saldo >= 0.0 ? QStringLiteral("Sobra de corte") : QStringLiteral("Falta de material"),
            numeroBr(std::abs(saldo), 1) + m3});
    q.linhas.push_back(
        {QStringLiteral("Corte solto (empolamento %1%)").arg(numeroBr(empolamento, 0)),
            numeroBr(r.volumeCorte * (1.0 + empolamento / 100.0), 1) + m3});
    q.linhas.push_back({QStringLiteral("Altura máxima de corte / aterro"),
        numeroBr(r.alturaMaxCorte, 2) + QStringLiteral(" / ") + numeroBr(r.alturaMaxAterro, 2)
            + QStringLiteral(" m")});
    return q;
}

// Every layer this tool writes is emptied, so a second click replaces the first one's entities,
// also those this click does not write again; then the map's and the limit's layers exist.
void esvaziarCamadas(BrivantoDesenho& d)
{
    const QStringList nossas
        = {kCamadaMapaCorteAterro, kCamadaLimite, kCamadaEstacas, kCamadaGrade};
    for (const QString& camada : d.layers())
        if (nossas.contains(camada))
            d.clearLayer(camada);
    d.ensureLayer(kCamadaMapaCorteAterro, QColor(QStringLiteral("#ef9a9a")));
    d.ensureLayer(kCamadaLimite, QColor(QStringLiteral("#ffb300")));
}

// The map over the grid's box and its legend, on the map's layer; the current layer is kept.
void mapaComLegenda(BrivantoDesenho& d, const Terraplenagem::Resultado& r)
{
    const QString anterior = d.currentLayer();
    d.setCurrentLayer(kCamadaMapaCorteAterro);
    d.addImage(Terraplenagem::mapa(r), QPointF(r.x0 + r.largura / 2.0, r.y0 + r.altura / 2.0),
        r.largura, r.altura, kCamadaMapaCorteAterro);
    // The legend stands right of the map, tops aligned, 0.1 of its width away.
    const QImage legenda = Terraplenagem::legenda(r);
    const double larguraLegenda = 0.35 * std::max(r.largura, r.altura);
    const double alturaLegenda
        = legenda.width() > 0 ? larguraLegenda * legenda.height() / legenda.width() : 0.0;
    d.addImage(legenda,
        QPointF(r.x0 + r.largura + 0.6 * larguraLegenda, r.y0 + r.altura - 0.5 * alturaLegenda),
        larguraLegenda, alturaLegenda, kCamadaMapaCorteAterro);
    if (!anterior.isEmpty())
        d.setCurrentLayer(anterior);
}

// The outlines of the earthworks (cut crest, fill toe), dashed on the limit's layer.
void linhasDoLimite(BrivantoDesenho& d, const Terraplenagem::Resultado& r)
{
    if (r.limite.empty())
        return;
    std::vector<BrivantoLinha> linhas;
    linhas.reserve(r.limite.size());
    for (const std::vector<QPointF>& contorno : r.limite) {
        BrivantoLinha l;
        l.vertices = contorno;
        l.camada = kCamadaLimite;
        l.cor = QColor(QStringLiteral("#ffb300"));
        l.estilo = 1;
        linhas.push_back(l);
    }
    d.addPolylines(linhas);
}

// Each stake's mark, hs high, on the stakes' layer.
void marcasDasEstacas(
    BrivantoDesenho& d, const std::vector<Terraplenagem::Estaca>& estacas, double hs)
{
    d.ensureLayer(kCamadaEstacas, QColor(QStringLiteral("#ffffff")));
    std::vector<BrivantoTexto> textos;
    textos.reserve(estacas.size());
    for (const Terraplenagem::Estaca& e : estacas) {
        // The mark hangs below its stake.
        BrivantoTexto m;
        m.texto = Terraplenagem::textoEstaca(e.diferenca);
        m.posicao = QPointF(e.ponto.x(), e.ponto.y() - 0.55 * hs);
        m.altura = hs;
        m.angulo = 0.0;
        m.camada = kCamadaEstacas;
        m.cor = QColor(QStringLiteral("#ffffff"));
        m.alinhamentoH = 1;
        m.alinhamentoV = 3;
        textos.push_back(m);
    }
    d.addTexts(textos);
}

// Each stake as a named point with the terrain elevation, sized from the marks' height hs.
void pontosDaGrade(BrivantoDesenho& d, const std::vector<Terraplenagem::Estaca>& estacas, double hs)
{
    d.ensureLayer(kCamadaGrade, QColor(QStringLiteral("#00e5ff")));
    std::vector<BrivantoMarco> pontos;
    pontos.reserve(estacas.size());
    for (const Terraplenagem::Estaca& e : estacas) {
        BrivantoMarco p;
        p.nome = e.nome;
        p.e = e.ponto.x();
        p.n = e.ponto.y();
        p.cota = e.terreno;
        p.camada = kCamadaGrade;
        p.cor = QColor(QStringLiteral("#00e5ff"));
        p.tamanho = 0.35 * hs;
        p.alturaTexto = 0.8 * hs;
        p.mostraNome = true;
        p.mostraCota = false;
        pontos.push_back(p);
    }
    d.addPoints(pontos);
}

QString textoDoMapa(bool marcas, bool grade)
{
    QString status
        = QStringLiteral("Corte e Aterro — mapa na camada CORTE E ATERRO - MAPA e limite "
                         "(crista do corte / pé do aterro) na camada LIMITE DA "
                         "TERRAPLENAGEM.");
    if (marcas)
        status += QStringLiteral(" Estacas (C = baixar, A = subir) na camada ESTACAS - BAIXAR E "
                                 "SUBIR.");
    if (grade)
        status += QStringLiteral(" Grade como pontos na camada GRADE DE ESTAQUEAMENTO — para "
                                 "locar: Topografia > Locação, marque só essa camada.");
    return status;
}

} // namespace

void desenharMapa(const Ferramenta& t)
{
    salvarConfiguracoes(t);
    const Terraplenagem::Resultado& r = *t.ultimo;
    if (r.nx == 0) {
        t.host->showStatus(QStringLiteral("Corte e Aterro — escolha a plataforma primeiro."));
        return;
    }
    // The map of a large platform and up to 200,000 stakes take a while.
    const CursorDeEspera espera;
    BrivantoDesenho& d = *t.desenho;
    esvaziarCamadas(d);
    mapaComLegenda(d, r);
    linhasDoLimite(d, r);
    *t.desenhado = {t.plataforma->poligono, r.limite};
    d.addTexts({rotuloDaPlataforma(*t.plataforma, r.areaPlataforma)});

    const std::vector<Terraplenagem::Estaca>& estacas = *t.estacas;
    bool marcas = false;
    bool grade = false;
    if (t.estEscrever->isChecked() && !estacas.empty()) {
        const double hs
            = std::min(20.0, std::max(0.05, 0.22 * Terraplenagem::espacamentoEstacas(estacas)));
        marcasDasEstacas(d, estacas, hs);
        marcas = true;
        // The grid as point entities, for the stake-out tool to set out.
        if (t.estFonte->currentIndex() == 1) {
            pontosDaGrade(d, estacas, hs);
            grade = true;
        }
    }
    t.host->refreshDrawing();
    t.host->showStatus(textoDoMapa(marcas, grade));
}

void inserirQuadro(const Ferramenta& t)
{
    salvarConfiguracoes(t);
    // A table of 200,000 stakes takes a while to write out and hand over.
    const CursorDeEspera espera;
    // Text height in steps of 0.5 with the extent shown; an emptied result counts as 60 m.
    const Terraplenagem::Resultado& r = *t.ultimo;
    const double extensao = std::max({60.0, r.largura, r.altura});
    const double altura = std::clamp(std::round(2.0 * extensao / 150.0) / 2.0, 0.25, 50.0);

    Quadro quadro;
    switch (t.abas->currentIndex()) {
    case 2:
        if (t.estacas->empty())
            return;
        quadro = quadroDeEstacas(*t.estacas);
        break;
    case 1:
        if (t.reservatorio->empty())
            return;
        quadro = quadroDoReservatorio(*t.reservatorio);
        break;
    default:
        if (r.nx == 0)
            return;
        quadro = quadroDoResumo(t);
        break;
    }
    BrivantoHost* host = t.host;
    BrivantoDesenho* desenho = t.desenho;
    t.dialogo->close();
    desenho->insertTable(quadro.titulo, quadro.cabecalho, quadro.linhas, altura);
    host->showStatus(QStringLiteral("Corte e Aterro — clique no desenho para posicionar o quadro"));
}

void exportarExcel(const Ferramenta& t)
{
    salvarConfiguracoes(t);
    if (t.ultimo->nx == 0 && t.reservatorio->empty()) {
        t.host->showWarning(t.dialogo, kTitulo,
            QStringLiteral("Calcule primeiro (escolha a plataforma ou calcule o reservatório)."));
        return;
    }
    // Read before the host's file dialog runs its event loop: the tool dialog may be gone when it
    // returns, and only the shared records are sure to be alive then.
    const Terraplenagem::Taludes taludes = lerTaludes(t);
    const double fator = t.fator->value();
    const double empolamento = t.empolamento->value();
    salvarPlanilha(t.host, t.dialogo,
        {QStringLiteral("Salvar corte e aterro"), QStringLiteral("Corte e aterro.xlsx"), kTitulo,
            QStringLiteral("Corte e Aterro")},
        [t, taludes, fator, empolamento](const QString& caminho, QString* erro) {
            return Terraplenagem::escreverXlsx(caminho, *t.plataforma, taludes, *t.ultimo, fator,
                empolamento, *t.reservatorio, erro, *t.estacas);
        });
}

} // namespace TerraplenagemFerramenta
