/*
 * The shared frame of the map tools. abrir checks the drawing and its points, then builds the
 * dialog and fills a Moldura that every other function reads. After that the tool adds its form
 * rows, calls colocarBotoes and restaurarRecorte, and wires itself in through ligar, which calls
 * ligarSaidas. On each recomputation, poligonosDoRecorte and recorteAceito run before
 * terrenoMarcado. preencherTabela, desenharMapa and inserirQuadro write results back to the dialog
 * or the drawing, and salvarAjustes stores the clip choice before the tool's own keys.
 */
#include "MolduraMapa.h"

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "TopoCalculo.h"
#include "TopoSettings.h"
#include "TopoTexto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace MolduraMapa {

namespace {

bool excluida(const QString& camada, const QStringList& prefixos)
{
    for (const QString& p : prefixos)
        if (camada.startsWith(p))
            return true;
    return false;
}

// The layers that hold a closed polyline, each once, in the order of the user's language.
QStringList camadasDeRecorte(const BrivantoDesenho& desenho, const QStringList& excluidos)
{
    // vistas keeps each layer once: the first closed polyline on a layer adds it, and open
    // polylines never add their layer.
    QStringList camadas;
    QSet<QString> vistas;
    for (int i = 0; i < desenho.polylineCount(); ++i) {
        const std::vector<QPointF> vertices = desenho.polylineVertices(i);
        const QString camada = desenho.polylineLayer(i);
        if (polilinhaFechada(vertices) && !vistas.contains(camada)
            && !excluida(camada, excluidos)) {
            vistas.insert(camada);
            camadas << camada;
        }
    }
    // With a stable sort, names the locale ranks as equal keep the order in which the drawing
    // first gave them.
    std::stable_sort(camadas.begin(), camadas.end(),
        [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return camadas;
}

QIcon amostraDeCor(const QColor& cor)
{
    QPixmap amostra(14, 14);
    amostra.fill(cor);
    return QIcon(amostra);
}

// Text height of a table in the drawing: a 150th of the larger side of the box, to the half
// metre, within 0.5 and 50.
double alturaDoQuadro(const CaixaDasCelulas& caixa)
{
    // std::round takes halves away from zero; a NaN box falls to the smallest height.
    const double h = std::round(std::max(caixa.largura, caixa.altura) / 75.0) * 0.5;
    // Worked cases: a 300 × 120 box gives round(4) × 0.5 = 2.0; a 20 m box gives round(0.27) = 0,
    // which rises to 0.5; a 10 000 m box gives 133 × 0.5 = 66.5, which is capped at 50.
    return h >= 0.5 ? std::min(h, 50.0) : 0.5;
}

// The clip combo's current layer; empty for the whole terrain.
QString recorteAtual(const Moldura& m)
{
    // The first combo item carries an empty string as its data, so choosing it yields the empty
    // string.
    return m.recorte->currentData().toString();
}

} // namespace

bool abrir(BrivantoHost* host, const Ficha& ficha, Moldura* m)
{
    BrivantoDesenho* desenho = host->currentDrawing();
    // Without a drawing the tool stops before any dialog exists, and the Moldura is not touched.
    if (!desenho) {
        host->showError(nullptr, ficha.titulo, QStringLiteral("Abra um desenho primeiro."));
        return false;
    }
    // Hidden layers and the stake grid count here: the user may still check them.
    const std::vector<CamadaDePontos> camadas = camadasComPontos(desenho->points());
    // This count covers every layer, checked or not, so it only tells whether the tool can open.
    // terrenoMarcado checks the checked layers later.
    qsizetype comCota = 0;
    for (const CamadaDePontos& c : camadas)
        comCota += c.comCota;
    if (comCota <= 2) {
        host->showWarning(nullptr, ficha.titulo,
            QStringLiteral("O desenho precisa de pontos com cota (pelo menos 3) para montar o "
                           "terreno.\n\nImporte o levantamento em Ferramentas > Importar Pontos "
                           "(arquivo com nome, E, N e cota)."));
        return false;
    }
    const QStringList recortes = camadasDeRecorte(*desenho, ficha.prefixosExcluidos);

    // The dialog deletes itself on close. Moldura holds it through a QPointer, which becomes null
    // once the dialog is deleted.
    auto* dialogo = new QDialog(host->mainWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setLocale(localBr());
    dialogo->setObjectName(ficha.nomeDialogo);
    dialogo->setWindowTitle(ficha.tituloJanela);
    dialogo->setMinimumWidth(ficha.larguraMinima);
    auto* layout = new QVBoxLayout(dialogo);

    // The Moldura is filled only after both checks pass; when abrir answers false it is left as it
    // was.
    m->host = host;
    m->desenho = desenho;
    m->titulo = ficha.titulo;
    m->dialogo = dialogo;

    auto* grupo = new QGroupBox(QStringLiteral("Terreno (pontos com cota)"), dialogo);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    m->camadas = new QListWidget(grupo);
    m->camadas->setObjectName(ficha.prefixo + QStringLiteral("Camadas"));
    m->camadas->setMaximumHeight(80);
    listarCamadas(m->camadas, camadas, *desenho);
    layoutGrupo->addWidget(m->camadas);
    layout->addWidget(grupo);

    m->formulario = new QFormLayout;
    m->recorte = new QComboBox(dialogo);
    m->recorte->setObjectName(ficha.prefixo + QStringLiteral("Recorte"));
    m->recorte->setToolTip(QStringLiteral(
        "Só dentro dos polígonos fechados desta camada (ex.: o perímetro do imóvel)"));
    // Index 0 is the whole terrain, with empty data. restaurarRecorte and its search both skip
    // this index.
    m->recorte->addItem(QStringLiteral("(terreno inteiro)"), QString());
    for (const QString& camada : recortes)
        m->recorte->addItem(camada, camada);
    m->formulario->addRow(QStringLiteral("Área:"), m->recorte);
    layout->addLayout(m->formulario);

    m->tabela
        = tabelaDeResultado(ficha.prefixo + QStringLiteral("Tabela"), ficha.cabecalho, dialogo);
    layout->addWidget(m->tabela, 1);

    m->resumo = new QLabel(dialogo);
    m->resumo->setObjectName(ficha.prefixo + QStringLiteral("Resumo"));
    m->resumo->setWordWrap(true);
    m->resumo->setTextFormat(Qt::AutoText);
    layout->addWidget(m->resumo);
    return true;
}

void colocarBotoes(const Moldura& m, const std::vector<QPushButton*>& botoes)
{
    // The static_cast relies on the QVBoxLayout that abrir set on the dialog, so this must run
    // after abrir. The row lands below the summary.
    auto* linha = new QHBoxLayout;
    for (QPushButton* b : botoes)
        linha->addWidget(b);
    linha->addStretch();
    QPushButton* fechar = botaoDeDialogo(QStringLiteral("Fechar"), QString(), m.dialogo);
    linha->addWidget(fechar);
    // Fechar accepts the dialog; the finished connection in ligarSaidas then saves the settings.
    QObject::connect(fechar, &QPushButton::clicked, m.dialogo, &QDialog::accept);
    static_cast<QBoxLayout*>(m.dialogo->layout())->addLayout(linha);
}

void restaurarRecorte(const Moldura& m, const QString& guardado, bool procurarImovel)
{
    // findData answers -1 for an unknown layer, and index 0 is the whole terrain, so only a real
    // clip layer passes the test below.
    const int guardadoEm = guardado.isEmpty() ? -1 : m.recorte->findData(guardado);
    if (guardadoEm > 0) {
        m.recorte->setCurrentIndex(guardadoEm);
        return;
    }
    if (!procurarImovel)
        return;
    // The pattern matches "perimetro", "perímetro", "imovel" and "imóvel" in any case. It is
    // compiled once for all calls.
    static const QRegularExpression kImovel(
        QStringLiteral("per[ií]metro|im[oó]vel"), QRegularExpression::CaseInsensitiveOption);
    // The search starts at 1, past the whole terrain, and picks the first match in the combo's
    // sorted order.
    for (int i = 1; i < m.recorte->count(); ++i)
        if (m.recorte->itemText(i).contains(kImovel)) {
            m.recorte->setCurrentIndex(i);
            return;
        }
}

bool terrenoMarcado(const Moldura& m, Terreno::Mdt* mdt)
{
    // The busy cursor lasts to the end of the function, so it also covers gerarMdt.
    const CursorDeEspera espera;
    const QSet<QString> marcadas = camadasMarcadas(m.camadas);
    std::vector<Terreno::Ponto3> pontos;
    {
        // The drawing's copy goes before the terrain is built. Room for every point at once: a
        // list of a million grown by doubling touches twice the memory.
        const std::vector<BrivantoPonto> todos = m.desenho->points();
        pontos.reserve(todos.size());
        for (const BrivantoPonto& p : todos)
            if (temCota(p.cota) && marcadas.contains(p.camada))
                pontos.push_back({p.e, p.n, p.cota});
    }
    // Here mdt is left untouched, and the caller resets its own result.
    if (pontos.size() < 3) {
        m.tabela->setRowCount(0);
        m.resumo->setText(QStringLiteral("<span style='color:#e53935'>Marque camadas com pelo "
                                         "menos 3 pontos com cota.</span>"));
        return false;
    }
    *mdt = Terreno::gerarMdt(pontos, Terreno::OpcoesMdt());
    return true;
}

Poligonos poligonosDoRecorte(const Moldura& m)
{
    Poligonos poligonos;
    const QString camada = recorteAtual(m);
    // No clip layer means no polygons, and an empty list is the whole terrain.
    if (camada.isEmpty())
        return poligonos;
    const BrivantoDesenho& d = *m.desenho;
    for (int i = 0; i < d.polylineCount(); ++i) {
        if (d.polylineLayer(i) != camada)
            continue;
        std::vector<QPointF> vertices = d.polylineVertices(i);
        // Every closed polyline on the layer counts, in drawing order; open ones on the same layer
        // are skipped.
        if (polilinhaFechada(vertices))
            poligonos.push_back(std::move(vertices));
    }
    return poligonos;
}

bool recorteAceito(const Moldura& m, const Poligonos& recortes)
{
    // The range first: the crossing test does not decide outside it.
    QString motivo;
    // Every polygon is tested for range before any is tested for crossing. An empty list passes
    // both tests and is accepted.
    if (std::any_of(recortes.begin(), recortes.end(), foraDoAlcance))
        motivo = kMotivoForaDoAlcance;
    else if (std::any_of(recortes.begin(), recortes.end(), seCruza))
        motivo = QStringLiteral("o polígono se cruza");
    else
        return true;
    m.tabela->setRowCount(0);
    m.resumo->setText(QStringLiteral("<span style='color:#e53935'>A área escolhida não serve de "
                                     "recorte: %1. Corrija a polilinha fechada da camada ou "
                                     "escolha outra área.</span>")
                          .arg(motivo));
    return false;
}

void salvarAjustes(
    const Moldura& m, const QString& chaveRecorte, const std::function<void(QSettings&)>& chaves)
{
    QSettings s = topoSettings();
    // The empty string is stored when the whole terrain is chosen, and it restores as the whole
    // terrain.
    s.setValue(chaveRecorte, recorteAtual(m));
    chaves(s);
}

void preencherTabela(const Moldura& m, const std::vector<LinhaDeArea>& linhas, double total)
{
    QTableWidget* t = m.tabela;
    // Emptying the table first discards the old items, so the new rows start blank.
    t->setRowCount(0);
    // The extra row is for the total.
    t->setRowCount(static_cast<int>(linhas.size()) + 1);
    // The columns hold m² to one decimal, hectares to four, and the share to one. For example, 25
    // 000 m² shows as 2,5000 ha.
    const auto numeros = [&](int linha, double area) {
        t->setItem(linha, 1, celulaNumerica(numeroBr(area, 1)));
        t->setItem(linha, 2, celulaNumerica(numeroBr(area / 10000.0, 4)));
        t->setItem(linha, 3, celulaNumerica(numeroBr(porcentagemDoProduto(area, total), 1)));
    };
    int linha = 0;
    for (const LinhaDeArea& l : linhas) {
        auto* item = new QTableWidgetItem(l.texto);
        item->setIcon(amostraDeCor(l.cor));
        t->setItem(linha, 0, item);
        numeros(linha, l.area);
        ++linha;
    }
    auto* soma = new QTableWidgetItem(QStringLiteral("TOTAL"));
    QFont negrito = soma->font();
    negrito.setWeight(QFont::Bold);
    soma->setFont(negrito);
    t->setItem(linha, 0, soma);
    numeros(linha, total);
}

void desenharMapa(const Moldura& m, const CaixaDasCelulas& caixa, const Mapa& mapa)
{
    BrivantoDesenho& d = *m.desenho;
    // Clearing an existing layer means a second map replaces the first instead of lying over it.
    if (d.layers().contains(mapa.camada))
        d.clearLayer(mapa.camada);
    d.ensureLayer(mapa.camada, QColor::fromString(mapa.cor));
    // Whatever layer was current is put back afterwards; if none was current, the map's layer
    // stays current.
    const QString anterior = d.currentLayer();
    d.setCurrentLayer(mapa.camada);

    const double w = caixa.largura;
    const double h = caixa.altura;
    // The image is centred on the box. A box at (1000, 2000) measuring 300 × 120 gives a centre of
    // (1150, 2060).
    d.addImage(mapa.imagem, QPointF(caixa.x0 + w / 2.0, caixa.y0 + h / 2.0), w, h, mapa.camada);
    // The legend keeps its own proportions and stands a tenth of its width right of the map,
    // its top level with the map's (north up).
    if (mapa.legenda.width() > 0) {
        // Worked case: with a factor of 0.2 and the box above, wl = 60. A 100 × 250 legend gives
        // hl = 150, a centre at x 1336, a left edge at 1306 (6 = wl/10 past the map), and a top at
        // 2045 + 75 = 2120, level with the map's top.
        const double wl = mapa.fatorLegenda * std::max(w, h);
        const double hl = wl * mapa.legenda.height() / mapa.legenda.width();
        d.addImage(mapa.legenda, QPointF(caixa.x0 + w + 0.6 * wl, caixa.y0 + h - 0.5 * hl), wl, hl,
            mapa.camada);
    }
    if (!anterior.isEmpty())
        d.setCurrentLayer(anterior);
    m.host->refreshDrawing();
    m.host->showStatus(mapa.status);
}

void inserirQuadro(const Moldura& m, const Quadro& quadro, const CaixaDasCelulas& caixa)
{
    std::vector<QStringList> linhas;
    // One more entry is reserved for the total row.
    linhas.reserve(quadro.linhas.size() + 1);
    for (const LinhaDeArea& l : quadro.linhas)
        linhas.push_back({l.texto, numeroBr(l.area / 10000.0, 4),
            numeroBr(porcentagemDoProduto(l.area, quadro.total), 1)});
    linhas.push_back(
        {QStringLiteral("TOTAL"), numeroBr(quadro.total / 10000.0, 4), QStringLiteral("100,0")});

    // The dialog goes first: the host places the table at the user's next click.
    BrivantoHost* host = m.host;
    // Host and drawing are read before the close, so the calls that follow do not go through the
    // Moldura once the dialog is closing.
    BrivantoDesenho* desenho = m.desenho;
    m.dialogo->close();
    desenho->insertTable(quadro.titulo, quadro.cabecalho, linhas, alturaDoQuadro(caixa));
    host->showStatus(quadro.status);
}

void ligarSaidas(const Moldura& m, const SlotsDaMoldura& slotsDaMoldura,
    const BotoesDeSaida& botoes, const std::function<void()>& mapa,
    const std::function<void()>& quadro, const std::function<void()>& planilha)
{
    QDialog* dialogo = m.dialogo;
    // The std::function values are copied into the lambdas, so the connections do not depend on
    // slotsDaMoldura after this call.
    const std::function<void()> recalcular = slotsDaMoldura.recalcular;
    const std::function<void()> salvar = slotsDaMoldura.salvarAjustes;
    QObject::connect(
        m.recorte, &QComboBox::currentIndexChanged, dialogo, [recalcular] { recalcular(); });
    QObject::connect(m.camadas, &QListWidget::itemChanged, dialogo, [recalcular] { recalcular(); });
    // saida captures by reference only while this function runs; the connected lambda holds its
    // own copies of salvar and fazer.
    const auto saida = [&](QPushButton* botao, const std::function<void()>& fazer) {
        QObject::connect(botao, &QPushButton::clicked, dialogo, [salvar, fazer] {
            salvar();
            fazer();
        });
    };
    saida(botoes.mapa, mapa);
    saida(botoes.quadro, quadro);
    saida(botoes.planilha, planilha);
    // finished fires for both accept and reject, so closing the dialog by any path saves the
    // settings.
    QObject::connect(dialogo, &QDialog::finished, dialogo, [salvar] { salvar(); });
}

} // namespace MolduraMapa
