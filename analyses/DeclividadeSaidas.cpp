// The slope map, its legend and the slope workbook.

#include "DeclividadeInterno.h"

#include "GradeAmostral.h"
#include "TopoCalculo.h"
#include "TopoLegenda.h"
#include "TopoTexto.h"
#include "XlsxSimples.h"

#include <QPainter>
#include <QPen>

namespace Declividade {

namespace {

// A result whose areas vector is shorter than the class table, e.g. one built by hand, reads 0 m²
// for the missing classes.
double areaDe(const Resultado& r, size_t k)
{
    return k < r.areas.size() ? r.areas[k] : 0.0;
}

} // namespace

QImage mapa(const Resultado& resultado)
{
    QImage img = GradeAmostral::imagemDaGrade(resultado.nx, resultado.ny);
    // When the image is null, or the slopes do not cover nx·ny cells, the image comes back empty,
    // as created.
    if (img.isNull() || !gradeCompleta(resultado.nx, resultado.ny, resultado.declividades.size())) {
        return img;
    }
    const std::vector<Classe> tabela = classes(resultado.tema, resultado.limite);
    // Colours follow the class order, so a cell's class index picks its colour directly.
    std::vector<QRgb> cores;
    for (const Classe& c : tabela) {
        QColor cor = c.cor;
        cor.setAlpha(200);
        cores.push_back(cor.rgba());
    }
    std::vector<uint8_t> calculadas;
    const std::vector<uint8_t>& classe = classesDasCelulas(resultado, &calculadas);
    const size_t nx = static_cast<size_t>(resultado.nx);
    for (int32_t j = 0; j < resultado.ny; ++j) {
        // Row 0 is the southernmost, so it goes to the last scanline to keep north up: with ny =
        // 3, row j = 0 is drawn on scanline 2.
        QRgb* linha = reinterpret_cast<QRgb*>(img.scanLine(resultado.ny - 1 - j));
        const uint8_t* classes = classe.data() + nx * static_cast<size_t>(j);
        for (size_t i = 0; i < nx; ++i) {
            // kSemClasse (no value) is past every class.
            if (classes[i] < cores.size()) {
                linha[i] = cores[classes[i]];
            }
        }
    }
    return img;
}

QImage legenda(const Resultado& resultado)
{
    const std::vector<Classe> tabela = classes(resultado.tema, resultado.limite);
    const int n = static_cast<int>(tabela.size());
    // The mechanisation legend is wider than the others, at 860 against 620 pixels.
    const int largura = resultado.tema == Mecanizacao ? 860 : 620;
    // The height allows 44 px per class row plus 70 for the title and margins: the six relief
    // classes give 334 px.
    QImage img = imagemDeLegenda(largura, 44 * n + 70);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    p.setFont(fonteDeLegenda(26, QFont::Bold));
    p.setPen(Qt::black);
    QString titulo;
    // A theme value other than 1 and 2 is drawn with the relief classes, so it is titled as
    // the relief theme too.
    if (resultado.tema == Mecanizacao) {
        titulo = QStringLiteral("DECLIVIDADE — ") + resultado.maquina.toUpper();
    } else if (resultado.tema == CodigoFlorestal) {
        titulo = QStringLiteral("DECLIVIDADE — CÓDIGO FLORESTAL");
    } else {
        titulo = QStringLiteral("DECLIVIDADE — RELEVO (EMBRAPA)");
    }
    p.drawText(QRectF(16, 8, largura - 30, 40), Qt::AlignLeft | Qt::AlignVCenter, titulo);

    p.setFont(fonteDeLegenda(22, QFont::Normal));
    for (int k = 0; k < n; ++k) {
        // Class rows start at y = 58, under the title box, which spans 8 to 48.
        const int y = 58 + 44 * k;
        const size_t ks = static_cast<size_t>(k);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(tabela[ks].cor);
        p.drawRect(QRect(16, y, 44, 32));
        // The area is converted from m² to hectares (m² / 10 000) with four decimals, and its
        // share of areaTotal is given with one.
        p.drawText(QRectF(74, y, largura - 80, 32), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1 — %2 ha (%3%)")
                .arg(tabela[ks].nome, numeroBr(areaDe(resultado, ks) / 10000.0, 4),
                    numeroBr(porcentagemDaRazao(areaDe(resultado, ks), resultado.areaTotal), 1)));
    }
    // The painter must end before the image is returned.
    p.end();
    return img;
}

bool escreverXlsx(const QString& caminho, const Resultado& resultado, QString* erro)
{
    const std::vector<Classe> tabela = classes(resultado.tema, resultado.limite);
    XlsxSimples::Aba aba;
    // Named, like the legend, after the classes the sheet lists.
    if (resultado.tema == Mecanizacao) {
        aba.nome = QStringLiteral("Mecanização");
    } else if (resultado.tema == CodigoFlorestal) {
        aba.nome = QStringLiteral("Código Florestal");
    } else {
        aba.nome = QStringLiteral("Relevo (Embrapa)");
    }
    aba.cabecalho = {QStringLiteral("Classe"), QStringLiteral("Área (m²)"),
        QStringLiteral("Área (ha)"), QStringLiteral("%")};
    // There is one row per class, in the same order as areas.
    for (size_t k = 0; k < tabela.size(); ++k) {
        const double area = areaDe(resultado, k);
        aba.linhas.push_back(
            {tabela[k].nome, area, area / 10000.0, porcentagemDaRazao(area, resultado.areaTotal)});
    }
    // The total row is fixed at 100%, whatever the class percentages sum to.
    aba.linhas.push_back(
        {QStringLiteral("TOTAL"), resultado.areaTotal, resultado.areaTotal / 10000.0, 100.0});
    if (resultado.tema == Mecanizacao) {
        aba.linhas.push_back({});
        aba.linhas.push_back({QStringLiteral("Máquina"), resultado.maquina});
        aba.linhas.push_back({QStringLiteral("Declividade máxima aceita (%)"), resultado.limite});
        aba.linhas.push_back(
            {QStringLiteral("Declividade máxima aceita (graus)"), paraGraus(resultado.limite)});
    }
    aba.linhas.push_back({});
    aba.linhas.push_back({QStringLiteral("Declividade média (%)"), resultado.media});
    // This is the mean slope in percent converted to degrees, not the mean of the per-cell
    // degrees.
    aba.linhas.push_back({QStringLiteral("Declividade média (graus)"), paraGraus(resultado.media)});
    aba.linhas.push_back({QStringLiteral("Declividade máxima (%)"), resultado.maxima});
    aba.linhas.push_back({QStringLiteral("Célula da grade (m)"), resultado.celula});
    // Returns whatever XlsxSimples::escrever returns, and passes erro through to it.
    return XlsxSimples::escrever(caminho, {aba}, erro);
}

} // namespace Declividade
