// The hypsometric map with its hillshade, the two legends and the hypsometric workbook.

#include "Hipsometria.h"

#include "GradeAmostral.h"
#include "Terraplenagem.h"
#include "TopoCalculo.h"
#include "TopoLegenda.h"
#include "TopoTexto.h"
#include "XlsxSimples.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Hipsometria {

namespace {

// The hillshade factor of cell (i, j): 0.45 in full shadow up to 1.2 facing the light. Missing
// neighbours (outside the grid or NaN) take the cell's own value, and both gradients are always
// taken over two cells, so a border cell divides its one-sided difference by 2c.
//
// The light comes from azimuth 315° at 45° altitude: the unit vector (−sin 45° cos 45°,
// cos 45° cos 45°, sin 45°) = (−0.5, 0.5, √2/2) as double precision computes it. With the
// surface normal (−gx, −gy, 1) / √(1 + gx² + gy²) the cosine between them is
// (0.5·gx − 0.5·gy + √2/2) / √(1 + gx² + gy²); the constants below are those components' exact
// doubles.
double fatorDeSombra(const Resultado& r, int32_t i, int32_t j)
{
    const size_t nx = static_cast<size_t>(r.nx);
    const auto valor = [&](int32_t ii, int32_t jj, float proprio) {
        if (ii < 0 || jj < 0 || ii >= r.nx || jj >= r.ny) {
            return proprio;
        }
        const float v = r.cotas[static_cast<size_t>(ii) + nx * static_cast<size_t>(jj)];
        return std::isnan(v) ? proprio : v;
    };
    const float z = r.cotas[static_cast<size_t>(i) + nx * static_cast<size_t>(j)];
    const float leste = valor(i + 1, j, z);
    const float oeste = valor(i - 1, j, z);
    const float norte = valor(i, j + 1, z);
    const float sul = valor(i, j - 1, z);
    const double duasCelulas = 2.0 * r.celula;
    const double gx = static_cast<double>(leste - oeste) / duasCelulas;
    const double gy = static_cast<double>(norte - sul) / duasCelulas;
    double s = (0.5000000000000001 * gx - 0.4999999999999999 * gy + 0.7071067811865475)
        / std::sqrt(1.0 + gx * gx + gy * gy);
    s = std::clamp(s, 0.0, 1.0);
    return 0.45 + 0.75 * s;
}

QColor sombrear(const QColor& cor, double f)
{
    const auto canal = [&](float v) { return static_cast<float>(std::min(1.0, v * f)); };
    return QColor::fromRgbF(canal(cor.redF()), canal(cor.greenF()), canal(cor.blueF()), 1.0f);
}

QImage legendaDasFaixas(const Resultado& r)
{
    const int n = static_cast<int>(r.faixas.size());
    QImage img = imagemDeLegenda(560, 40 * n + 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(fonteDeLegenda(24, QFont::Bold));
    p.setPen(Qt::black);
    p.drawText(QRectF(16, 8, 530, 40), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("HIPSOMETRIA — ALTITUDE (m)"));
    p.setFont(fonteDeLegenda(20, QFont::Normal));
    const int d = decimaisDasFaixas(r);
    for (int linha = 0; linha < n; ++linha) {
        const Faixa& f = r.faixas[static_cast<size_t>(n - 1 - linha)];
        const int y = 56 + 40 * linha;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(f.cor);
        p.drawRect(QRect(16, y, 44, 30));
        p.drawText(QRectF(72, y, 480, 30), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1 a %2 — %3 ha (%4%)")
                .arg(numeroBr(f.de, d), numeroBr(f.ate, d), numeroBr(f.area / 10000.0, 4),
                    numeroBr(porcentagemDaRazao(f.area, r.areaTotal), 1)));
    }
    p.end();
    return img;
}

QImage legendaDoDegrade(const Resultado& r)
{
    QImage img = imagemDeLegenda(260, 520);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(fonteDeLegenda(24, QFont::Bold));
    p.setPen(Qt::black);
    p.drawText(
        QRectF(14, 8, 232, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ALTITUDE (m)"));

    // Each line of the bar runs through pixel centres with square caps, so it covers the pixels
    // of its row in x 20 … 59 exactly and stays fully opaque under antialiasing. The top line has
    // the highest elevation's colour.
    for (int k = 0; k < 420; ++k) {
        QPen caneta(Terraplenagem::corAgisoft(1.0 - k / 419.0));
        caneta.setWidth(1);
        caneta.setCapStyle(Qt::SquareCap);
        p.setPen(caneta);
        p.drawLine(QPointF(20.5, 56 + k + 0.5), QPointF(59.5, 56 + k + 0.5));
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(20, 56, 40, 420));

    p.setFont(fonteDeLegenda(22, QFont::Normal));
    for (int k = 0; k <= 4; ++k) {
        const double v = r.cotaMax - (r.cotaMax - r.cotaMin) * k * 0.25;
        const int y = 56 + static_cast<int>(std::round(419 * k * 0.25));
        p.drawLine(QPointF(59, y), QPointF(67, y));
        p.drawText(QRectF(73, y - 15, 180, 30), Qt::AlignLeft | Qt::AlignVCenter,
            numeroBr(v, 2) + QStringLiteral(" m"));
    }
    p.setFont(fonteDeLegenda(18, QFont::Normal));
    p.drawText(QRectF(14, 484, 236, 30), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Área %1 ha").arg(numeroBr(r.areaTotal / 10000.0, 4)));
    p.end();
    return img;
}

} // namespace

int decimaisDasFaixas(const Resultado& resultado)
{
    const double a = resultado.intervalo;
    int d = a < 1.0 ? 2 : std::fabs(a - std::round(a)) > 1e-9 ? 1 : 0;
    // A limit prints as computed when rounding it to d decimals moves it by no more than the
    // rounding of j·a + b itself.
    const auto exato = [&](double v) {
        const double escala = std::pow(10.0, d);
        return std::fabs(std::round(v * escala) / escala - v) <= 1e-9 * std::max(1.0, std::fabs(v));
    };
    const auto todosExatos = [&] {
        for (const Faixa& f : resultado.faixas) {
            if (!exato(f.de) || !exato(f.ate)) {
                return false;
            }
        }
        return true;
    };
    while (d < 3 && !todosExatos()) {
        ++d;
    }
    return d;
}

QImage mapa(const Resultado& resultado, bool degrade, bool sombreado)
{
    QImage img = GradeAmostral::imagemDaGrade(resultado.nx, resultado.ny);
    if (img.isNull() || !gradeCompleta(resultado.nx, resultado.ny, resultado.cotas.size())) {
        return img;
    }
    const double faixa = resultado.cotaMax - resultado.cotaMin;
    const size_t nx = static_cast<size_t>(resultado.nx);
    for (int32_t j = 0; j < resultado.ny; ++j) {
        QRgb* linha = reinterpret_cast<QRgb*>(img.scanLine(resultado.ny - 1 - j));
        for (int32_t i = 0; i < resultado.nx; ++i) {
            const float z = resultado.cotas[static_cast<size_t>(i) + nx * static_cast<size_t>(j)];
            if (std::isnan(z)) {
                continue;
            }
            QColor cor;
            if (degrade) {
                cor = Terraplenagem::corAgisoft(
                    faixa > 0.0 ? (z - resultado.cotaMin) / faixa : 0.5);
            } else {
                const int k = faixaDe(resultado, z);
                if (k < 0) {
                    continue;
                }
                cor = resultado.faixas[static_cast<size_t>(k)].cor;
            }
            if (sombreado) {
                cor = sombrear(cor, fatorDeSombra(resultado, i, j));
            }
            cor.setAlpha(235);
            linha[i] = cor.rgba();
        }
    }
    return img;
}

QImage legenda(const Resultado& resultado, bool degrade)
{
    return degrade ? legendaDoDegrade(resultado) : legendaDasFaixas(resultado);
}

bool escreverXlsx(const QString& caminho, const Resultado& resultado, QString* erro)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Hipsometria");
    aba.cabecalho = {QStringLiteral("De (m)"), QStringLiteral("Até (m)"),
        QStringLiteral("Área (m²)"), QStringLiteral("Área (ha)"), QStringLiteral("%")};
    for (const Faixa& f : resultado.faixas) {
        aba.linhas.push_back({f.de, f.ate, f.area, f.area / 10000.0,
            porcentagemDaRazao(f.area, resultado.areaTotal)});
    }
    aba.linhas.push_back({QStringLiteral("TOTAL"), QVariant(), resultado.areaTotal,
        resultado.areaTotal / 10000.0, 100.0});
    aba.linhas.push_back({});
    aba.linhas.push_back({QStringLiteral("Cota mínima (m)"), resultado.cotaMin});
    aba.linhas.push_back({QStringLiteral("Cota média (m)"), resultado.cotaMedia});
    aba.linhas.push_back({QStringLiteral("Cota máxima (m)"), resultado.cotaMax});
    aba.linhas.push_back({QStringLiteral("Desnível (m)"), resultado.cotaMax - resultado.cotaMin});
    aba.linhas.push_back({QStringLiteral("Intervalo das faixas (m)"), resultado.intervalo});
    aba.linhas.push_back({QStringLiteral("Célula da grade (m)"), resultado.celula});
    return XlsxSimples::escrever(caminho, {aba}, erro);
}

} // namespace Hipsometria
