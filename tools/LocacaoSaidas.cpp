// The stake-out tool's outputs: the lines and the order in the drawing, the table placed at the
// next click, the workbook and the collector file. They compute nothing of their own: they lay
// out and write the lines of the dialog's last refresh.

#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "Gravacao.h"
#include "Locacao.h"
#include "LocacaoInterno.h"
#include "TopoCalculo.h"
#include "TopoTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace LocacaoFerramenta {

namespace {

const QString kCamadaLinhas = QStringLiteral("LOCAÇÃO");
const QString kCamadaOrdem = QStringLiteral("LOCAÇÃO - ORDEM");
const QColor kCorLinhas(0xff, 0xb3, 0x00);  // #ffb300
const QColor kCorOrdem(0x00, 0xe5, 0xff);   // #00e5ff
const QColor kCorRotulos(0xff, 0xe0, 0x82); // #ffe082

// Anchor codes of the drawing's texts.
constexpr int32_t kEsquerda = 0;
constexpr int32_t kCentro = 1;
constexpr int32_t kLinhaDeBase = 0;
constexpr int32_t kEmbaixo = 1;
constexpr int32_t kEmCima = 3;

BrivantoTexto texto(const QString& conteudo, const QPointF& posicao, double altura,
    const QString& camada, const QColor& cor, int32_t horizontal, int32_t vertical)
{
    BrivantoTexto t;
    t.texto = conteudo;
    t.posicao = posicao;
    t.altura = altura;
    t.camada = camada;
    t.cor = cor;
    t.alinhamentoH = horizontal;
    t.alinhamentoV = vertical;
    return t;
}

BrivantoLinha polilinha(std::vector<QPointF> vertices, const QString& camada, const QColor& cor)
{
    BrivantoLinha l;
    l.vertices = std::move(vertices);
    l.camada = camada;
    l.cor = cor;
    l.estilo = 1;
    return l;
}

// The direction from the station to the point, in degrees counter-clockwise from east, folded
// so that the label along the line reads from left to right: [-90, 90], due south -90 and due
// north 90.
double anguloLegivel(const QPointF& de, const QPointF& para)
{
    return anguloLegivelSulMantido(std::atan2(para.y() - de.y(), para.x() - de.x()) * 180.0 / kPi);
}

// The name of the backsight the outputs show; empty (grid north) whenever no backsight is used.
QString nomeDaRe(const Ferramenta& f)
{
    return modoRtk(f) || f.semRe->isChecked() ? QString() : f.re->nome;
}

// A point as the workbook's header names it: a name that several points carry is followed by the
// coordinates of the one in use, which the name alone does not tell.
QString pontoNaPlanilha(const Ponto& p)
{
    if (p.comEsteNome < 2)
        return p.nome;
    return QStringLiteral("%1 (%2%3)")
        .arg(p.nome, coordenadas(p.e, p.n, p.temCota, p.cota),
            p.temCota ? QString() : QStringLiteral(" · sem cota"));
}

// Characters that cannot stand in a file name, or that would turn the suggested name into a path
// elsewhere, become "_"; accented letters stay.
QString nomeDeArquivoSeguro(QString nome)
{
    static const QRegularExpression kProibido(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    return nome.replace(kProibido, QStringLiteral("_"));
}

} // namespace

void desenharLocacao(const Ferramenta& f)
{
    const std::vector<Locacao::Linha>& linhas = *f.linhas;
    const Ponto& estacao = *f.estacao;
    if (linhas.empty() || !estacao.escolhido)
        return;
    // A million lines and their labels take seconds to lay out and hand over.
    const CursorDeEspera espera;
    const bool rtk = modoRtk(f);
    for (const QString& camada : f.desenho->layers())
        if (camada == kCamadaLinhas || camada == kCamadaOrdem)
            f.desenho->clearLayer(camada);
    f.desenho->ensureLayer(kCamadaOrdem, kCorOrdem);

    // Labels grow with the longest sight; numbers with the typical walk between points.
    const size_t n = linhas.size();
    const double alturaRotulo = std::min(10.0, std::max(0.3, distanciaMaxima(linhas) / 80.0));
    double alturaNumero = std::min(10.0, std::max(0.2, alturaRotulo));
    if (n >= 2) {
        double soma = 0.0;
        for (size_t i = 1; i < n; ++i) {
            const QPointF d = linhas[i].pos - linhas[i - 1].pos;
            soma += std::hypot(d.x(), d.y());
        }
        alturaNumero = std::min(10.0, std::max(0.2, 0.18 * soma / double(n - 1)));
    }

    const QPointF ponto(estacao.e, estacao.n);
    if (!rtk)
        f.desenho->ensureLayer(kCamadaLinhas, kCorLinhas);

    // Each list is handed over and let go before the next is made, and both before the drawing
    // redraws: with a million points the tool would otherwise hold both lists while the drawing
    // holds its own copies.
    {
        std::vector<BrivantoLinha> polilinhas;
        polilinhas.reserve(rtk ? 1 : n + 1);
        std::vector<QPointF> ordem;
        ordem.reserve(n + 1);
        if (!rtk)
            ordem.push_back(ponto);
        for (const Locacao::Linha& l : linhas)
            ordem.push_back(l.pos);
        if (ordem.size() >= 2)
            polilinhas.push_back(polilinha(std::move(ordem), kCamadaOrdem, kCorOrdem));
        if (!rtk)
            for (const Locacao::Linha& l : linhas)
                polilinhas.push_back(polilinha({ponto, l.pos}, kCamadaLinhas, kCorLinhas));
        f.desenho->addPolylines(polilinhas);
    }

    {
        std::vector<BrivantoTexto> textos;
        textos.reserve(rtk ? n + 1 : 2 * n + 1);
        const QPointF afastamento(0.4 * alturaNumero, 0.4 * alturaNumero);
        for (size_t k = 0; k < n; ++k)
            textos.push_back(texto(QString::number(k + 1), linhas[k].pos + afastamento,
                alturaNumero, kCamadaOrdem, kCorOrdem, kEsquerda, kEmbaixo));
        textos.push_back(texto(rtk ? QStringLiteral("BASE") : QStringLiteral("ESTAÇÃO"),
            ponto + QPointF(afastamento.x(), -afastamento.y()), alturaNumero, kCamadaOrdem,
            kCorOrdem, kEsquerda, kEmCima));
        if (!rtk)
            for (const Locacao::Linha& l : linhas) {
                // "%1  %2  %3 m", put together without a pattern to read for each of a million.
                const QString angulo = Locacao::dms(l.angulo);
                const QString distancia = numeroBr(l.distancia, 2);
                QString conteudo;
                conteudo.reserve(l.nome.size() + angulo.size() + distancia.size() + 6);
                conteudo += l.nome;
                conteudo += QLatin1String("  ");
                conteudo += angulo;
                conteudo += QLatin1String("  ");
                conteudo += distancia;
                conteudo += QLatin1String(" m");
                BrivantoTexto rotulo = texto(conteudo, (ponto + l.pos) / 2.0, alturaRotulo,
                    kCamadaLinhas, kCorRotulos, kCentro, kLinhaDeBase);
                rotulo.angulo = anguloLegivel(ponto, l.pos);
                textos.push_back(std::move(rotulo));
            }
        f.desenho->addTexts(textos);
    }
    f.host->refreshDrawing();
    const QString quantas = QString::number(n);
    f.host->showStatus(rtk
            ? QStringLiteral("Locação RTK — polilinha da ordem (1 a %1) na camada LOCAÇÃO - ORDEM.")
                  .arg(quantas)
            : QStringLiteral("Locação — %1 linha(s) de locação na camada LOCAÇÃO e a ordem na "
                             "camada LOCAÇÃO - ORDEM.")
                  .arg(quantas));
}

void inserirQuadroLocacao(const Ferramenta& f)
{
    const std::vector<Locacao::Linha>& linhas = *f.linhas;
    if (linhas.empty())
        return;
    const CursorDeEspera espera;
    const Ponto& estacao = *f.estacao;
    QString titulo;
    QStringList cabecalho;
    std::vector<QStringList> linhasDoQuadro;
    linhasDoQuadro.reserve(linhas.size() + 1);
    if (!modoRtk(f)) {
        const QString re = f.semRe->isChecked() ? QStringLiteral("NORTE") : f.re->nome;
        titulo = QStringLiteral("LOCAÇÃO — ESTAÇÃO %1 · RÉ %2").arg(estacao.nome, re);
        cabecalho = QStringList{QStringLiteral("Nº"), QStringLiteral("PONTO"),
            QStringLiteral("AZIMUTE"), QStringLiteral("ÂNGULO HORÁRIO"),
            QStringLiteral("DISTÂNCIA (m)"), QStringLiteral("Δ COTA (m)")};
        for (size_t k = 0; k < linhas.size(); ++k) {
            const Locacao::Linha& l = linhas[k];
            linhasDoQuadro.push_back({QString::number(k + 1), l.nome, Locacao::dms(l.azimute),
                Locacao::dms(l.angulo), numeroBr(l.distancia, 3), textoDCota(l)});
        }
    } else {
        titulo = QStringLiteral("LOCAÇÃO RTK — BASE %1").arg(estacao.nome);
        cabecalho = QStringList{QStringLiteral("Nº"), QStringLiteral("PONTO"),
            QStringLiteral("N (m)"), QStringLiteral("E (m)"), QStringLiteral("COTA (m)")};
        const QString semCota = QStringLiteral("—");
        linhasDoQuadro.push_back({QStringLiteral("BASE"), estacao.nome, numeroBr(estacao.n, 4),
            numeroBr(estacao.e, 4), estacao.temCota ? numeroBr(estacao.cota, 3) : semCota});
        for (size_t k = 0; k < linhas.size(); ++k) {
            const Locacao::Linha& l = linhas[k];
            // A target keeps its elevation even where the base has none to subtract it from.
            const bool temCota = l.temDCota || (l.cota != 0.0 && std::isfinite(l.cota));
            linhasDoQuadro.push_back({QString::number(k + 1), l.nome, numeroBr(l.pos.y(), 4),
                numeroBr(l.pos.x(), 4), temCota ? numeroBr(l.cota, 3) : semCota});
        }
    }
    // S / 150 to the nearest half, S being twice the longest sight and at least 60.
    const double extensao = std::max(60.0, 2.0 * distanciaMaxima(linhas));
    const double altura = std::min(50.0, std::max(0.25, std::round(2.0 * extensao / 150.0) / 2.0));

    // The dialog deletes itself on close; what follows uses only copies.
    BrivantoHost* host = f.host;
    BrivantoDesenho* desenho = f.desenho;
    f.dialogo->close();
    desenho->insertTable(titulo, cabecalho, linhasDoQuadro, altura);
    host->showStatus(QStringLiteral("Locação — clique no desenho para posicionar o quadro"));
}

void salvarPlanilhaLocacao(const Ferramenta& f)
{
    if (f.linhas->empty())
        return;
    const QString estacao = pontoNaPlanilha(*f.estacao);
    const QString re = nomeDaRe(f).isEmpty() ? QString() : pontoNaPlanilha(*f.re);
    salvarPlanilha(f.host, f.dialogo,
        {QStringLiteral("Salvar tabela de locação"),
            QStringLiteral("Locacao ") + nomeDeArquivoSeguro(f.estacao->nome)
                + QStringLiteral(".xlsx"),
            kTitulo, QStringLiteral("Locação")},
        [estacao, re, linhas = f.linhas](const QString& caminho, QString* erro) {
            return Locacao::escreverXlsx(caminho, estacao, re, *linhas, erro);
        });
}

void salvarArquivoColetora(const Ferramenta& f)
{
    const Ponto& estacao = *f.estacao;
    if (f.linhas->empty() || !estacao.escolhido)
        return;
    // Letters of any alphabet, digits, "_" and "-" stay; every other run becomes one "_".
    static const QRegularExpression kOutros(
        QStringLiteral("[^\\w-]+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString sugerido = QStringLiteral("Locacao_")
        + QString(estacao.nome).replace(kOutros, QStringLiteral("_")) + QStringLiteral(".txt");
    QString caminho = f.host->askSaveFileName(f.dialogo, QStringLiteral("Arquivo para a coletora"),
        sugerido, QStringLiteral("Texto (*.txt);;CSV (*.csv)"));
    if (caminho.isEmpty())
        return;
    // A dot anywhere, a folder's included, counts as an extension already given.
    if (!caminho.contains(QLatin1Char('.')))
        caminho += QStringLiteral(".txt");
    // Written aside and put in place whole, so a failed save leaves an earlier file as it was;
    // under the busy cursor, which the failure's message goes without.
    std::optional<CursorDeEspera> espera(std::in_place);
    const QString texto = Locacao::txtColetoraRtk(
        QPointF(estacao.e, estacao.n), estacao.cota, estacao.temCota, *f.linhas);
    QString erro;
    if (!gravarArquivo(caminho, texto.toUtf8(), &erro)) {
        espera.reset();
        relatarFalhaAoSalvar(f.host, f.dialogo, kTitulo, erro);
        return;
    }
    f.host->showStatus(QStringLiteral("Locação — arquivo para a coletora salvo em ")
        + QDir::toNativeSeparators(caminho));
}

} // namespace LocacaoFerramenta
