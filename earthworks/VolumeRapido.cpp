/*
 * Measures the volume between the surveyed terrain and a base inside a contour, and presents it as
 * labelled items, table rows and a two-sheet workbook. calcular removes the contour's closing
 * repeat and takes its box. It then picks the cell and builds the base: either a surface
 * triangulated from terrain samples along the contour's edge, or a fixed elevation. Finally it
 * hands a NaN-filled grid to medirCelulas, which scans cell centres row by row through
 * VarreduraPoligono and adds up volumes and areas in the Resultado. itens feeds both linhasQuadro
 * and escreverXlsx, so the table and the workbook list the same labels and values.
 */
#include "VolumeRapido.h"

#include "TerraplenagemInterno.h"
#include "TopoTexto.h"
#include "XlsxSimples.h"

#include <QLineF>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VolumeRapido {

namespace {

// Cells within 5 mm of the base add to the volumes but not to the areas above or below.
constexpr double kLimiarArea = 0.005;

// Cells along one side of the box for the cell s (at least one).
int32_t celulasAoLongo(double lado, double s)
{
    // The 1e-9 keeps an exact fit from gaining a cell through rounding. A side of 10 and a cell of
    // 2 give 5 cells, not 6.
    return int32_t(std::max(1.0, std::ceil(lado / s - 1e-9)));
}

// The base surface of the pile mode: the terrain sampled along the contour's edge, triangulated
// inside the contour. Samples off the terrain are counted in `semTerreno`.
Terreno::Mdt baseDaBorda(const Terreno::Mdt& mdt, const std::vector<QPointF>& contorno,
    double celula, int32_t& semTerreno)
{
    const size_t n = contorno.size();
    double perimetro = 0.0;
    for (size_t i = 0; i < n; ++i)
        perimetro += QLineF(contorno[i], contorno[(i + 1) % n]).length();
    // At most about 2000 samples around the contour, fewer when the cell is coarse.
    const double passo = std::max(perimetro / 2000.0, 2.0 * celula);

    std::vector<Terreno::Ponto3> amostras;
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = contorno[i];
        const QPointF ab = contorno[(i + 1) % n] - a;
        const double partes = std::ceil(std::hypot(ab.x(), ab.y()) / passo);
        // Each edge is split into k equal parts, at most 2001. j runs from 0 to k − 1, so an
        // edge's end vertex is sampled only as the start of the next edge.
        const int k = partes > 1.0 ? int(std::min(partes, 2001.0)) : 1;
        for (int j = 0; j < k; ++j) {
            const QPointF p = a + ab * (double(j) / k);
            double z = 0.0;
            if (Terreno::cotaEm(mdt, p, &z))
                amostras.push_back({p.x(), p.y(), z});
            else
                ++semTerreno;
        }
    }
    // Fewer than three samples cannot be triangulated. The empty model then makes calcular stop
    // before any grid exists.
    if (amostras.size() < 3)
        return {};
    Terreno::OpcoesMdt opcoes;
    opcoes.poligonos.push_back(contorno);
    return Terreno::gerarMdt(amostras, opcoes);
}

QString textoDoValor(const Item& item)
{
    // Doubles are formatted by numeroBr with the item's decimal places and ints as plain numbers;
    // anything else, such as the text items, goes through toString.
    switch (item.valor.typeId()) {
    case QMetaType::Double:
        return numeroBr(item.valor.toDouble(), item.casas);
    case QMetaType::Int:
        return QString::number(item.valor.toInt());
    default:
        return item.valor.toString();
    }
}

// The contour without a closing repeat of its first vertex.
std::vector<QPointF> contornoSemRepeticao(const std::vector<QPointF>& contornoDado)
{
    std::vector<QPointF> contorno = contornoDado;
    // The closing repeat is detected as a distance under 1e-6 m rather than by QPointF's fuzzy
    // equality.
    if (contorno.size() >= 2 && QLineF(contorno.back(), contorno.front()).length() < 1e-6)
        contorno.pop_back();
    return contorno;
}

// The contour's bounding box.
struct Caixa {
    double xMin = 0.0, yMin = 0.0, largura = 0.0, altura = 0.0;
};

// False when a vertex is not a finite point or the box has no area: nothing to measure.
bool caixaDoContorno(const std::vector<QPointF>& contorno, Caixa* caixa)
{
    // Starting the minima at +inf and the maxima at −inf lets the first vertex set all four.
    double xMin = std::numeric_limits<double>::infinity(), yMin = xMin;
    double xMax = -xMin, yMax = -xMin;
    for (const QPointF& p : contorno) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
        xMin = std::min(xMin, p.x());
        xMax = std::max(xMax, p.x());
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    }
    const double largura = xMax - xMin;
    const double altura = yMax - yMin;
    // Collinear vertices give zero width or height and so no box.
    if (!(largura > 0.0 && altura > 0.0) || !std::isfinite(largura) || !std::isfinite(altura))
        return false;
    *caixa = {xMin, yMin, largura, altura};
    return true;
}

// The cell asked for, or about 200000 cells over the box, between 5 cm and 2 m; then the platform
// grid's cap.
double celulaDoCalculo(const Caixa& caixa, double celula)
{
    // The automatic cell for a 1000 × 800 m box is sqrt(800,000 / 200,000) = 2 m. For a 100 × 100
    // m box it is about 0.22 m.
    const double pedida = celula > 0.0 && std::isfinite(celula)
        ? celula
        : std::clamp(std::sqrt(caixa.largura * caixa.altura / 200000.0), 0.05, 2.0);
    return limitarCelula(caixa.largura, caixa.altura, pedida, Terraplenagem::kMaxCelulas);
}

// Every cell whose centre is inside the contour (odd-even, as QPolygonF::containsPoint says, one
// row at a time): the terrain minus the base, into r's grid, volumes and areas. The base is the
// surface `base` by the edge, else the fixed elevation.
void medirCelulas(const Terreno::Mdt& mdt, const Terreno::Mdt& base,
    const std::vector<QPointF>& contorno, Resultado& r)
{
    const bool pelaBorda = r.pelaBorda;
    const double cotaFixa = r.cotaFixa;
    // The cell's sides come from dividing the box by nx and ny, not from s. Since nx and ny were
    // rounded up, the cells stretch a little to fill the box exactly.
    const double dx = r.largura / r.nx;
    const double dy = r.altura / r.ny;
    const double areaCelula = dx * dy;
    // In fixed mode a non-finite cotaFixa makes every cell inside the contour count as without
    // survey.
    const bool baseFixaValida = std::isfinite(cotaFixa);
    Terraplenagem::VarreduraPoligono varredura{
        QPolygonF(QList<QPointF>(contorno.begin(), contorno.end()))};
    // Rows run south to north and columns west to east, the non-decreasing order VarreduraPoligono
    // needs.
    for (int32_t lin = 0; lin < r.ny; ++lin) {
        const double y = r.y0 + (lin + 0.5) * dy;
        varredura.linha(y);
        float* celulas = r.diferenca.data() + size_t(lin) * size_t(r.nx);
        for (int32_t col = 0; col < r.nx; ++col) {
            const double x = r.x0 + (col + 0.5) * dx;
            if (!varredura.dentro(x))
                continue;
            const QPointF centro(x, y);
            double terreno = 0.0;
            double cotaBase = cotaFixa;
            const bool temTerreno = Terreno::cotaEm(mdt, centro, &terreno);
            const bool temBase
                = pelaBorda ? Terreno::cotaEm(base, centro, &cotaBase) : baseFixaValida;
            // A centre off the terrain, or off the edge-sampled base, is counted as area without
            // survey, and its cell stays NaN.
            if (!temTerreno || !temBase) {
                r.areaSemLevantamento += areaCelula;
                continue;
            }
            double d = terreno - cotaBase;
            // Differences within kZeroCota become exactly 0, so a level surface adds to neither
            // side.
            if (std::abs(d) <= Terraplenagem::kZeroCota)
                d = 0.0;
            celulas[col] = float(d);
            r.areaComTerreno += areaCelula;
            if (d > 0.0) {
                r.volumeAcima += d * areaCelula;
                if (d > kLimiarArea)
                    r.areaAcima += areaCelula;
            } else if (d < 0.0) {
                r.volumeAbaixo += -d * areaCelula;
                if (d < -kLimiarArea)
                    r.areaAbaixo += areaCelula;
            }
            // Both maxima see every measured cell. A cell with d = −0.3 offers −0.3 to the cut
            // maximum and 0.3 to the fill maximum.
            r.alturaMaxCorte = std::max(r.alturaMaxCorte, d);
            r.alturaMaxAterro = std::max(r.alturaMaxAterro, -d);
        }
    }
}

} // namespace

Resultado calcular(const Terreno::Mdt& mdt, const std::vector<QPointF>& contornoDado,
    bool pelaBorda, double cotaFixa, double celula)
{
    Resultado r;
    // The mode, elevation and cleaned contour are stored before any early return, so itens can
    // describe even an empty result.
    r.pelaBorda = pelaBorda;
    r.cotaFixa = cotaFixa;
    const std::vector<QPointF> contorno = contornoSemRepeticao(contornoDado);
    r.contorno = contorno;
    // A model or contour too small to measure returns with no grid.
    if (mdt.triangulos.size() < 3 || contorno.size() < 3)
        return r;
    Caixa caixa;
    if (!caixaDoContorno(contorno, &caixa))
        return r;
    const double s = celulaDoCalculo(caixa, celula);
    r.celulaCalculo = s;

    Terreno::Mdt base;
    if (pelaBorda) {
        base = baseDaBorda(mdt, contorno, s, r.amostrasSemTerreno);
        // A base that could not be triangulated returns before the grid is allocated, leaving nx
        // and ny untouched.
        if (base.triangulos.size() < 3)
            return r;
        r.cotaBaseMin = base.zmin;
        r.cotaBaseMax = base.zmax;
    } else {
        r.cotaBaseMin = cotaFixa;
        r.cotaBaseMax = cotaFixa;
    }

    r.x0 = caixa.xMin;
    r.y0 = caixa.yMin;
    r.largura = caixa.largura;
    r.altura = caixa.altura;
    r.celula = s;
    r.nx = celulasAoLongo(caixa.largura, s);
    r.ny = celulasAoLongo(caixa.altura, s);
    // Every cell starts as NaN; medirCelulas writes only cells with both terrain and base.
    r.diferenca.assign(size_t(r.nx) * size_t(r.ny), Terraplenagem::NaNf);
    medirCelulas(mdt, base, contorno, r);

    // The above and below totals are copied into the cut and fill fields as well.
    r.volumeCorte = r.volumeAcima;
    r.volumeAterro = r.volumeAbaixo;
    r.areaCorte = r.areaAcima;
    r.areaAterro = r.areaAbaixo;
    return r;
}

std::vector<Item> itens(const Resultado& r, const QString& materialDado)
{
    const QString material = materialDado.trimmed();
    const QString m3 = QStringLiteral("m³");
    const QString m2 = QStringLiteral("m²");
    const QString m = QStringLiteral("m");
    std::vector<Item> lista;
    // Text items carry no unit and no decimal places.
    const auto texto = [&](const QString& rotulo, const QString& valor) {
        lista.push_back({rotulo, QVariant(valor), QString(), 0});
    };
    const auto numero
        = [&](const QString& rotulo, double valor, const QString& unidade, int casas) {
              lista.push_back({rotulo, QVariant(valor), unidade, casas});
          };

    if (r.pelaBorda) {
        texto(QStringLiteral("Tipo de cálculo"),
            QStringLiteral("base pela borda do contorno (pilha / cava)"));
        if (!material.isEmpty())
            texto(QStringLiteral("Material"), material);
        numero(QStringLiteral("Volume acima da base (pilha)"), r.volumeAcima, m3, 1);
        numero(QStringLiteral("Volume abaixo da base (cava)"), r.volumeAbaixo, m3, 1);
        numero(QStringLiteral("Cota da base — mínima"), r.cotaBaseMin, m, 3);
        numero(QStringLiteral("Cota da base — máxima"), r.cotaBaseMax, m, 3);
    } else {
        texto(QStringLiteral("Tipo de cálculo"), QStringLiteral("polígono com cota fixa (platô)"));
        if (!material.isEmpty())
            texto(QStringLiteral("Material"), material);
        numero(QStringLiteral("Cota de projeto"), r.cotaFixa, m, 3);
        numero(QStringLiteral("Volume de corte"), r.volumeAcima, m3, 1);
        numero(QStringLiteral("Volume de aterro"), r.volumeAbaixo, m3, 1);
        // The label follows the sign and the value is the absolute difference. A cut of 120 and a
        // fill of 150 give "Falta" 30.
        numero(r.volumeAcima >= r.volumeAbaixo ? QStringLiteral("Sobra (corte − aterro)")
                                               : QStringLiteral("Falta (aterro − corte)"),
            std::abs(r.volumeAcima - r.volumeAbaixo), m3, 1);
    }
    numero(QStringLiteral("Área do contorno com terreno"), r.areaComTerreno, m2, 1);
    numero(r.pelaBorda ? QStringLiteral("Área acima da base") : QStringLiteral("Área em corte"),
        r.areaAcima, m2, 1);
    numero(r.pelaBorda ? QStringLiteral("Área abaixo da base") : QStringLiteral("Área em aterro"),
        r.areaAbaixo, m2, 1);
    // Listed only when some of the contour had no terrain or base.
    if (r.areaSemLevantamento > 0.0)
        numero(
            QStringLiteral("Área sem levantamento (fora do volume)"), r.areaSemLevantamento, m2, 1);
    // Stored as an int so that textoDoValor prints the count without decimals.
    lista.push_back(
        {QStringLiteral("Vértices do contorno"), QVariant(int(r.contorno.size())), QString(), 0});
    numero(QStringLiteral("Célula de cálculo"), r.celulaCalculo, m, 2);
    return lista;
}

std::vector<QStringList> linhasQuadro(const Resultado& r, const QString& material)
{
    std::vector<QStringList> linhas;
    for (const Item& item : itens(r, material)) {
        QString valor = textoDoValor(item);
        // The formatted value and its unit are joined by one space into a single cell of the row.
        if (!item.unidade.isEmpty())
            valor += QLatin1Char(' ') + item.unidade;
        linhas.push_back({item.rotulo, valor});
    }
    return linhas;
}

bool escreverXlsx(const QString& caminho, const Resultado& r, const Terreno::Mdt& mdt,
    const QString& material, QString* erro)
{
    XlsxSimples::Aba volume;
    volume.nome = QStringLiteral("Volume");
    volume.cabecalho = {QStringLiteral("Item"), QStringLiteral("Valor"), QStringLiteral("Unidade")};
    // The workbook keeps each item's raw QVariant value, with the unit in a column of its own.
    for (const Item& item : itens(r, material))
        volume.linhas.push_back({item.rotulo, item.valor, item.unidade});

    XlsxSimples::Aba vertices;
    vertices.nome = QStringLiteral("Contorno");
    vertices.cabecalho = {QStringLiteral("Vértice"), QStringLiteral("E (m)"),
        QStringLiteral("N (m)"), QStringLiteral("Cota do terreno (m)")};
    for (size_t i = 0; i < r.contorno.size(); ++i) {
        const QPointF& p = r.contorno[i];
        double z = 0.0;
        // A vertex off the terrain gets an empty QVariant, so its elevation cell is left blank.
        const QVariant cota = Terreno::cotaEm(mdt, p, &z) ? QVariant(z) : QVariant();
        // Vertices are numbered from 1 in the workbook.
        vertices.linhas.push_back({int(i + 1), p.x(), p.y(), cota});
    }
    return XlsxSimples::escrever(caminho, {volume, vertices}, erro);
}

} // namespace VolumeRapido
