// The earthworks dialog's computing slots: the terrain from the checked layers, the platform
// pick, the recalculation with its stakes, the balance elevation and the reservoir table.

#include "TerraplenagemFerramenta.h"

#include "AnelDaEscolha.h"
#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPolygonF>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace TerraplenagemFerramenta {

namespace {

const QString kCorCorte = QStringLiteral("#e53935");
const QString kCorAterro = QStringLiteral("#1e88e5");

// Differences within half a centimetre of zero are "already at grade" in every stake text.
constexpr double kNaCota = 0.005;

// A surveyed point this close to the platform's edge is one of its stakes (m).
constexpr double kTolerancia = 0.05;

// A stored platform polygon repeats its first vertex, so a closed triangle has four.
constexpr std::size_t kMinVertices = 4;

void lerPlataforma(const Ferramenta& t)
{
    t.plataforma->cota = t.cota->value();
    t.plataforma->caimento = t.caimento->value();
    t.plataforma->direcao = t.direcao->value();
}

QTableWidgetItem* celulaColorida(const QString& texto, const QString& cor)
{
    QTableWidgetItem* item = celulaNumerica(texto);
    item->setForeground(QColor(cor));
    return item;
}

// The stake list from the chosen source, its table and its summary.
void atualizarEstacas(const Ferramenta& t)
{
    const bool grade = t.estFonte->currentIndex() == 1;
    double espacamento = 0.0;
    bool recusada = false;
    if (grade) {
        espacamento = t.estEspacamento->value() > 0.0
            ? t.estEspacamento->value()
            : Terraplenagem::espacamentoSugerido(t.plataforma->poligono);
        *t.estacas = Terraplenagem::gradeEstacas(*t.mdt, *t.plataforma, espacamento);
        recusada = t.estacas->empty()
            && Terraplenagem::gradeGrandeDemais(t.plataforma->poligono, espacamento);
    } else {
        // Elevations are not filtered here: the stake builder leaves out points without one.
        // Points off the platform's box, widened by the tolerance, can be no stake; they are
        // left out first, so that a million surveyed points are not each tested on every edge.
        // A vertex that is not a finite number leaves every point to the stake builder.
        const QSet<QString> marcadas = camadasMarcadas(t.camadas);
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        bool caixa = true;
        for (const QPointF& v : t.plataforma->poligono) {
            caixa = caixa && std::isfinite(v.x()) && std::isfinite(v.y());
            x0 = std::min(x0, v.x() - kTolerancia);
            x1 = std::max(x1, v.x() + kTolerancia);
            y0 = std::min(y0, v.y() - kTolerancia);
            y1 = std::max(y1, v.y() + kTolerancia);
        }
        std::vector<Terraplenagem::PontoCota> pontos;
        for (const BrivantoPonto& p : t.desenho->points())
            if (marcadas.contains(p.camada)
                && (!caixa || (p.e >= x0 && p.e <= x1 && p.n >= y0 && p.n <= y1)))
                pontos.push_back({p.nome, QPointF(p.e, p.n), p.cota});
        *t.estacas = Terraplenagem::estacas(*t.plataforma, pontos, kTolerancia);
    }

    const std::vector<Terraplenagem::Estaca>& lista = *t.estacas;
    QTableWidget* tabela = t.estTabela;
    tabela->setRowCount(0);
    tabela->setRowCount(static_cast<int>(lista.size()));
    int cortes = 0;
    int aterros = 0;
    double maxCorte = 0.0;
    double maxAterro = 0.0;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Terraplenagem::Estaca& e = lista[i];
        const bool corte = e.diferenca >= kNaCota;
        const bool aterro = e.diferenca <= -kNaCota;
        if (corte) {
            ++cortes;
            maxCorte = std::max(maxCorte, e.diferenca);
        } else if (aterro) {
            ++aterros;
            maxAterro = std::max(maxAterro, -e.diferenca);
        }
        const int linha = static_cast<int>(i);
        tabela->setItem(linha, 0, new QTableWidgetItem(e.nome));
        tabela->setItem(linha, 1, celulaNumerica(numeroBr(e.terreno, 3)));
        tabela->setItem(linha, 2, celulaNumerica(numeroBr(e.projeto, 3)));
        tabela->setItem(
            linha, 3, celulaColorida(corte ? numeroBr(e.diferenca, 2) : QString(), kCorCorte));
        tabela->setItem(
            linha, 4, celulaColorida(aterro ? numeroBr(-e.diferenca, 2) : QString(), kCorAterro));
    }

    if (lista.empty()) {
        t.estInfo->setText(recusada
                ? QStringLiteral("Nenhuma estaca: espaçamento pequeno demais para esta plataforma.")
                : QStringLiteral("Nenhuma estaca: a plataforma não tem terreno levantado."));
        return;
    }
    const int total = static_cast<int>(lista.size());
    QString texto = QStringLiteral("%1 estacas · <span style='color:#e53935'><b>baixar</b> em %2 "
                                   "(até %3 m)</span> · <span style='color:#1e88e5'><b>subir</b> "
                                   "em %4 (até %5 m)</span> · %6 já na cota")
                        .arg(QString::number(total), QString::number(cortes), numeroBr(maxCorte, 2),
                            QString::number(aterros), numeroBr(maxAterro, 2),
                            QString::number(total - cortes - aterros));
    if (grade) {
        const int casas = espacamento == std::floor(espacamento) ? 0 : 1;
        texto.prepend(
            QStringLiteral("Grade de %1 m (B = borda/canto) · ").arg(numeroBr(espacamento, casas)));
    }
    t.estInfo->setText(texto);
}

QString resumo(const Terraplenagem::Resultado& r, double fator, double empolamento)
{
    const QString m3 = QStringLiteral(" m³");
    const double corte = r.volumeCorte;
    const double necessario = r.volumeAterro * fator;
    const double saldo = corte - necessario;
    const double solto = corte * (1.0 + empolamento / 100.0);
    // Trips of a 12 m³ truck.
    const double viagens = std::ceil(solto / 12.0);

    QString texto
        = QStringLiteral("<b><span style='color:#e53935'>Corte: %1</span> &nbsp;·&nbsp; <span "
                         "style='color:#1e88e5'>Aterro: %2</span></b> (compactado)")
              .arg(numeroBr(corte, 0) + m3, numeroBr(r.volumeAterro, 0) + m3);
    texto += QStringLiteral("<br>Corte necessário para o aterro (× %1): %2 &nbsp;·&nbsp; <b>%3 "
                            "%4</b>")
                 .arg(numeroBr(fator, 2), numeroBr(necessario, 0) + m3,
                     saldo >= 0.0 ? QStringLiteral("Sobra") : QStringLiteral("Falta"),
                     numeroBr(std::abs(saldo), 0) + m3);
    texto += QStringLiteral("<br>Corte solto para transporte (+%1%): %2 &nbsp;·&nbsp; ≈ %3 "
                            "viagens de caminhão de 12 m³")
                 .arg(numeroBr(empolamento, 0), numeroBr(solto, 0) + m3, numeroBr(viagens, 0));
    texto += QStringLiteral("<br>Plataforma %1 m² · área mexida: corte %2 m², aterro %3 m² · "
                            "altura máx.: corte %4 m, aterro %5 m")
                 .arg(numeroBr(r.areaPlataforma, 0), numeroBr(r.areaCorte, 0),
                     numeroBr(r.areaAterro, 0), numeroBr(r.alturaMaxCorte, 2),
                     numeroBr(r.alturaMaxAterro, 2));
    texto += QStringLiteral("<br>Terreno na plataforma: mín. %1 · média %2 · máx. %3 m")
                 .arg(numeroBr(r.terrenoMin, 2), numeroBr(r.terrenoMedia, 2),
                     numeroBr(r.terrenoMax, 2));
    if (r.areaSemTerreno > 0.0)
        texto += QStringLiteral("<br><span style='color:#e53935'>%1 m² da plataforma estão fora "
                                "do terreno levantado e não entraram na conta.</span>")
                     .arg(numeroBr(r.areaSemTerreno, 0));
    return texto;
}

// The window, shown again, is painted before work that holds the event loop. Meanwhile no
// input, timer or socket is served, so no click, pick or other tool can step in; a window system
// slow to put the window on screen is waited for a tenth of a second at most.
void pintarAntes(QWidget* janela)
{
    constexpr QEventLoop::ProcessEventsFlags kSemEntrada = QEventLoop::ExcludeUserInputEvents
        | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    const QPointer<QWidget> guarda(janela);
    QElapsedTimer espera;
    espera.start();
    QCoreApplication::processEvents(kSemEntrada);
    while (guarda && guarda->windowHandle() && !guarda->windowHandle()->isExposed()
        && espera.elapsed() < 100) {
        QThread::msleep(2);
        QCoreApplication::processEvents(kSemEntrada);
    }
    if (guarda)
        guarda->repaint();
}

const PalavrasDaRecusa kPalavras{QStringLiteral("O polígono escolhido"),
    QStringLiteral("a área cortada e aterrada"),
    QStringLiteral(" Escolha a polilinha fechada da plataforma."), QStringLiteral("da plataforma")};

// The picked outline becomes the platform, shown with its area; its mean terrain elevation is
// proposed as the design elevation, set quietly since the recalculation uses it anyway. Until
// the recalculation answers, the figures of the earlier platform give way to "Calculando…", so
// that the dialog, painted meanwhile, shows nothing stale as if it were current.
void poligonoEscolhido(const Ferramenta& t, const std::vector<QPointF>& vertices)
{
    t.plataforma->poligono = vertices;
    const std::size_t distintos = vertices.empty() ? 0 : vertices.size() - 1;
    t.poligono->setText(QStringLiteral("polígono de %1 m² (%2 vértices)")
                            .arg(numeroBr(areaDoAnel(vertices), 1), QString::number(distintos)));
    const QString calculando = QStringLiteral("Calculando…");
    t.resultado->setText(calculando);
    t.estTabela->setRowCount(0);
    t.estInfo->setText(calculando);
    // The reservoir tab follows the platform only when it is not of the whole terrain.
    if (!t.cavInteiro->isChecked() && !t.mdt->triangulos.empty()) {
        t.cavTabela->setRowCount(0);
        t.cavInfo->setText(calculando);
    }

    // 20 × 20 samples at the cell centres of the outline's box, whatever the polygon's size.
    const QPolygonF anel(QList<QPointF>(vertices.begin(), vertices.end()));
    const QRectF caixa = anel.boundingRect();
    constexpr int kAmostras = 20;
    double soma = 0.0;
    int contadas = 0;
    for (int j = 0; j < kAmostras; ++j) {
        const double y = caixa.top() + (j + 0.5) * caixa.height() / kAmostras;
        for (int i = 0; i < kAmostras; ++i) {
            const QPointF p(caixa.left() + (i + 0.5) * caixa.width() / kAmostras, y);
            double z = 0.0;
            if (anel.containsPoint(p, Qt::OddEvenFill) && Terreno::cotaEm(*t.mdt, p, &z)) {
                soma += z;
                ++contadas;
            }
        }
    }
    const QSignalBlocker quieto(t.cota);
    if (contadas > 0)
        t.cota->setValue(std::round(soma / contadas * 100.0) / 100.0);
}

} // namespace

Terraplenagem::Taludes lerTaludes(const Ferramenta& t)
{
    Terraplenagem::Taludes taludes;
    taludes.ativo = t.taludes->isChecked();
    taludes.corte = t.taludeCorte->value();
    taludes.aterro = t.taludeAterro->value();
    return taludes;
}

void reconstruirTerreno(const Ferramenta& t)
{
    const CursorDeEspera espera;
    const QSet<QString> marcadas = camadasMarcadas(t.camadas);
    std::vector<Terreno::Ponto3> pontos;
    {
        // The drawing's copy goes before the terrain is built. Room for every point at once: a
        // list of a million grown by doubling touches twice the memory.
        const std::vector<BrivantoPonto> todos = t.desenho->points();
        pontos.reserve(todos.size());
        for (const BrivantoPonto& p : todos)
            if (temCota(p.cota) && marcadas.contains(p.camada))
                pontos.push_back({p.e, p.n, p.cota});
    }
    *t.mdt = pontos.size() >= 3 ? Terreno::gerarMdt(pontos, Terreno::OpcoesMdt()) : Terreno::Mdt();

    const Terreno::Mdt& mdt = *t.mdt;
    if (mdt.pontos.size() < 3) {
        t.infoMdt->setText(QStringLiteral(
            "<span style='color:#e53935'>Marque camadas com pelo menos 3 pontos com cota.</span>"));
        return;
    }
    if (mdt.triangulos.empty()) {
        t.infoMdt->setText(
            QStringLiteral("<span style='color:#e53935'>Os %1 pontos com cota das camadas marcadas "
                           "não formam triângulos: estão todos numa mesma reta ou têm coordenadas "
                           "fora do alcance do cálculo.</span>")
                .arg(QString::number(mdt.pontos.size())));
        return;
    }
    t.infoMdt->setText(
        QStringLiteral("MDT: %1 pontos, %2 triângulos, cotas de %3 a %4 m")
            .arg(QString::number(mdt.pontos.size()), QString::number(mdt.triangulos.size() / 3),
                numeroBr(mdt.zmin, 2), numeroBr(mdt.zmax, 2)));
}

void escolherPlataforma(const Ferramenta& t)
{
    // With nothing to click the pick could only wait for Esc.
    if (!haPoligonoParaEscolher(*t.desenho)) {
        t.host->showWarning(t.dialogo, kTitulo,
            QStringLiteral("O desenho não tem polilinha fechada com área para servir de "
                           "plataforma. Desenhe o contorno da plataforma (ou do reservatório) e "
                           "escolha de novo."));
        return;
    }
    t.dialogo->hide();
    t.host->showStatus(QStringLiteral("Corte e Aterro — clique dentro da polilinha fechada da "
                                      "plataforma (ou do reservatório); Esc cancela"));
    // The dialog may be closed while the pick waits (the host can close hidden windows); then
    // the answer has nowhere to go.
    t.desenho->pickClosedPolyline(
        [t](const std::vector<QPointF>& resposta) {
            if (!dialogoAberto(t.dialogo))
                return;
            // The busy cursor from the click until the result; a refusal's message goes without.
            std::optional<CursorDeEspera> espera(std::in_place);
            t.dialogo->show();
            // Only the limit this dialog drew from the platform in use stands for that platform.
            const LimiteDesenhado& desenhado = *t.desenhado;
            const bool emUso = desenhado.plataforma == t.plataforma->poligono;
            const Escolha escolha = escolhaDaResposta(*t.desenho, resposta, t.plataforma->poligono,
                emUso ? desenhado.aneis : std::vector<std::vector<QPointF>>());
            t.host->showStatus(statusDaEscolha(escolha, kTitulo));
            const QString motivo = motivoDaEscolha(escolha, kPalavras);
            if (!motivo.isEmpty()) {
                // The earlier platform and everything computed from it stay.
                espera.reset();
                t.host->showWarning(t.dialogo, kTitulo, motivo);
                return;
            }
            poligonoEscolhido(t, escolha.anel);
            t.dialogo->raise();
            pintarAntes(t.dialogo);
            if (!dialogoAberto(t.dialogo))
                return;
            recalcular(t);
            if (!t.cavInteiro->isChecked())
                atualizarReservatorio(t);
        },
        [t] {
            if (!dialogoAberto(t.dialogo))
                return;
            t.host->showStatus(QString());
            t.dialogo->show();
        });
}

void recalcular(const Ferramenta& t)
{
    // Up to 4,000,000 cells of cut and fill, and the stakes.
    const CursorDeEspera espera;
    lerPlataforma(t);
    t.estacas->clear();
    t.estEspacamento->setEnabled(t.estFonte->currentIndex() == 1);
    const bool temPoligono = t.plataforma->poligono.size() >= kMinVertices;
    if (temPoligono) {
        atualizarEstacas(t);
    } else {
        t.estTabela->setRowCount(0);
        t.estInfo->setText(QStringLiteral(
            "Escolha o polígono da plataforma (aba Platô). Para cada ponto levantado dentro dela "
            "o Brivanto mostra quanto precisa <b>baixar</b> (corte) ou <b>subir</b> (aterro) até "
            "a cota de projeto."));
    }
    t.taludeCorte->setEnabled(t.taludes->isChecked());
    t.taludeAterro->setEnabled(t.taludes->isChecked());

    const QString semPlataforma
        = QStringLiteral("Escolha o polígono da plataforma (polilinha fechada) no desenho.");
    if (!temPoligono || t.mdt->triangulos.empty()) {
        *t.ultimo = Terraplenagem::Resultado();
        t.resultado->setText(semPlataforma);
        return;
    }
    lerPlataforma(t);
    *t.ultimo = Terraplenagem::calcular(*t.mdt, *t.plataforma, lerTaludes(t), 0.0, true);
    // A polygon the computation cannot use (a vertex that is not a finite number) measures
    // nothing; a summary of zeros would pass for a result.
    if (t.ultimo->nx == 0) {
        t.resultado->setText(semPlataforma);
        return;
    }
    t.resultado->setText(resumo(*t.ultimo, t.fator->value(), t.empolamento->value()));
}

void buscarEquilibrio(const Ferramenta& t)
{
    if (t.plataforma->poligono.size() < kMinVertices) {
        t.host->showWarning(
            t.dialogo, kTitulo, QStringLiteral("Escolha primeiro o polígono da plataforma."));
        return;
    }
    lerPlataforma(t);
    const double fator = t.fator->value();
    double cota = 0.0;
    bool achou = false;
    {
        // Up to 42 full cut/fill computations.
        const CursorDeEspera espera;
        achou = Terraplenagem::cotaEquilibrio(
            *t.mdt, *t.plataforma, lerTaludes(t), fator, &cota, 0.0);
    }
    if (!achou) {
        t.host->showWarning(t.dialogo, kTitulo,
            QStringLiteral("Não foi possível achar a cota de equilíbrio dentro das cotas do "
                           "terreno."));
        return;
    }
    {
        const QSignalBlocker quieto(t.cota);
        t.cota->setValue(std::round(cota * 1000.0) / 1000.0);
    }
    recalcular(t);
    t.host->showStatus(
        QStringLiteral("Corte e Aterro — cota de equilíbrio: %1 m (fator de compactação %2).")
            .arg(numeroBr(cota, 3), numeroBr(fator, 2)));
}

void atualizarReservatorio(const Ferramenta& t)
{
    // The flooded area at every level over the whole terrain.
    const CursorDeEspera espera;
    t.reservatorio->clear();
    if (t.mdt->triangulos.empty()) {
        t.cavTabela->setRowCount(0);
        return;
    }
    const bool inteiro = t.cavInteiro->isChecked();
    if (!inteiro && t.plataforma->poligono.size() < kMinVertices) {
        t.cavTabela->setRowCount(0);
        t.cavInfo->setText(
            QStringLiteral("Escolha o contorno (aba Platô) ou marque Terreno inteiro."));
        return;
    }
    // An empty outline covers the whole surveyed area.
    const std::vector<QPointF> contorno = inteiro ? std::vector<QPointF>() : t.plataforma->poligono;
    *t.reservatorio = Terraplenagem::cotaAreaVolume(*t.mdt, contorno, t.cavPasso->value(), 0.0);

    const std::vector<Terraplenagem::LinhaCAV>& linhas = *t.reservatorio;
    QTableWidget* tabela = t.cavTabela;
    tabela->setRowCount(0);
    tabela->setRowCount(static_cast<int>(linhas.size()));
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const Terraplenagem::LinhaCAV& l = linhas[i];
        const int linha = static_cast<int>(i);
        tabela->setItem(linha, 0, celulaNumerica(numeroBr(l.cota, 2)));
        tabela->setItem(linha, 1, celulaNumerica(numeroBr(l.area, 0)));
        tabela->setItem(linha, 2, celulaNumerica(numeroBr(l.area / 10000.0, 4)));
        tabela->setItem(linha, 3, celulaNumerica(numeroBr(l.volume, 0)));
    }
    if (linhas.empty()) {
        t.cavInfo->setText(QStringLiteral("O contorno não tem terreno levantado."));
        return;
    }
    const Terraplenagem::LinhaCAV& cheio = linhas.back();
    t.cavInfo->setText(QStringLiteral("%1 cotas · fundo %2 m · cheio até %3 m: %4 m³ (%5 ha)")
                           .arg(QString::number(linhas.size()), numeroBr(linhas.front().cota, 2),
                               numeroBr(cheio.cota, 2), numeroBr(cheio.volume, 0),
                               numeroBr(cheio.area / 10000.0, 4)));
}

} // namespace TerraplenagemFerramenta
