/*
 * Implements the test oracles: reference slope and elevation grids built cell by cell from plain
 * Terreno::cotaEm queries and QPolygonF::containsPoint tests, plus builders for degenerate models,
 * terrain read from ASCII grids and scattered survey points. Both reference grids start from
 * caixa, which derives the bounding box and the clip polygons, and from dentro, which tests a
 * point against those clips. They walk cells row by row with row 0 to the south and store cell (i,
 * j) at i + nx·j. gdaldem writes a Raster as ENVI, runs the GDAL tool and reads its band back in
 * the same orientation.
 */
#include "Apoio.h"

#include "GradeAscii.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPolygonF>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace apoio {

namespace {

// The box and clip polygons as the slope and hypsometric computations define them.
bool caixa(const Terreno::Mdt& mdt, const std::vector<std::vector<QPointF>>& recortes, double& x0,
    double& y0, double& w, double& h, std::vector<QPolygonF>& clips)
{
    // The box starts from the first included point rather than from infinities, and primeiro stays
    // true when nothing at all was included.
    bool primeiro = true;
    double oeste = 0, leste = 0, sul = 0, norte = 0;
    const auto incluir = [&](double x, double y) {
        if (primeiro) {
            oeste = leste = x;
            sul = norte = y;
            primeiro = false;
        }
        oeste = std::min(oeste, x);
        leste = std::max(leste, x);
        sul = std::min(sul, y);
        norte = std::max(norte, y);
    };
    // Every clip vertex widens the box, even in polygons of one or two points, which never become
    // clips. The two-point polygon in the overlapping-clips test widens the box without
    // restricting any cell.
    for (const auto& p : recortes) {
        for (const QPointF& v : p)
            incluir(v.x(), v.y());
        if (p.size() > 2)
            clips.push_back(QPolygonF(QList<QPointF>(p.begin(), p.end())));
    }
    // Model points count only when no polygon has three or more vertices; the vertices of the
    // shorter polygons are still in the box.
    if (clips.empty())
        for (const auto& p : mdt.pontos)
            incluir(p.x, p.y);
    x0 = oeste;
    y0 = sul;
    w = leste - oeste;
    h = norte - sul;
    // False when no point was included or the box has no width or no height, for example clip
    // vertices that all lie on one horizontal line.
    return !primeiro && w > 0 && h > 0;
}

bool dentro(const std::vector<QPolygonF>& clips, const QPointF& p)
{
    // With no clips every point counts as inside; otherwise the test is the union of the polygons,
    // each read odd-even.
    if (clips.empty())
        return true;
    for (const QPolygonF& c : clips)
        if (c.containsPoint(p, Qt::OddEvenFill))
            return true;
    return false;
}

} // namespace

GradeReferencia declividadeReferencia(const Terreno::Mdt& mdt,
    const std::vector<std::vector<QPointF>>& recortes, Declividade::Tema tema, double celula)
{
    GradeReferencia g;
    // Sized to the theme's class count before any early return, so even an empty result has one
    // area per class.
    g.areas.assign(Declividade::classes(tema, 0).size(), 0.0);
    double x0, y0, w, h;
    std::vector<QPolygonF> clips;
    // Fewer than three indices means not even one triangle.
    if (mdt.triangulos.size() < 3 || !caixa(mdt, recortes, x0, y0, w, h, clips))
        return g;
    // The automatic cell is sqrt(w·h)/250 clamped to [0.5, 25]; a 1000 × 400 box gives
    // sqrt(400000)/250 ≈ 2.53.
    double c = celula > 0 ? celula : std::clamp(std::sqrt(w * h) / 250.0, 0.5, 25.0);
    // This also enlarges an explicit cell: 10000 × 10000 at cell 1 is 1e8 cells, and after five
    // steps of 1.5 the cell is 7.59 with about 1.73 million cells.
    while ((w / c) * (h / c) > 3000000.0)
        c *= 1.5;
    g.x0 = x0;
    g.y0 = y0;
    g.celula = c;
    // ceil makes the grid cover the whole box, so the last column may run past the east edge; at
    // least one cell on each axis.
    g.nx = std::max(1, static_cast<int>(std::ceil(w / c)));
    g.ny = std::max(1, static_cast<int>(std::ceil(h / c)));
    // NaN marks cells outside the clips or off the terrain, and these stay out of every total.
    g.valores.assign(static_cast<size_t>(g.nx) * g.ny, std::numeric_limits<float>::quiet_NaN());
    const double meia = c / 2;
    int64_t n = 0;
    double soma = 0;
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const QPointF p(x0 + (i + 0.5) * c, y0 + (j + 0.5) * c);
            double z0, zw, ze, zs, zn;
            // A cell counts only when its centre is inside and has an elevation; the four
            // neighbours lie half a cell away and may each be missing.
            if (!dentro(clips, p) || !Terreno::cotaEm(mdt, p, &z0))
                continue;
            const bool W = Terreno::cotaEm(mdt, QPointF(p.x() - meia, p.y()), &zw);
            const bool E = Terreno::cotaEm(mdt, QPointF(p.x() + meia, p.y()), &ze);
            const bool S = Terreno::cotaEm(mdt, QPointF(p.x(), p.y() - meia), &zs);
            const bool N = Terreno::cotaEm(mdt, QPointF(p.x(), p.y() + meia), &zn);
            // Central difference when both neighbours answer, one-sided over half a cell when one
            // does, zero when neither does. With zw = 10, ze = 12 and meia = 0.5, gx = 2.
            const double gx = W && E ? (ze - zw) / (2 * meia)
                : W                  ? (z0 - zw) / meia
                : E                  ? (ze - z0) / meia
                                     : 0.0;
            const double gy = S && N ? (zn - zs) / (2 * meia)
                : S                  ? (z0 - zs) / meia
                : N                  ? (zn - z0) / meia
                                     : 0.0;
            // Percent slope: gx = 0.03 and gy = 0.04 give 5.
            const double s = 100 * std::hypot(gx, gy);
            g.valores[i + static_cast<size_t>(g.nx) * j] = static_cast<float>(s);
            // Each kept cell adds c² to its class and to the total, while media is an unweighted
            // mean over the kept cells; with none kept, media and maxima keep their zero defaults.
            g.areas[static_cast<size_t>(Declividade::classeDe(tema, s, 0))] += c * c;
            g.areaTotal += c * c;
            ++n;
            soma += s;
            g.maxima = std::max(g.maxima, s);
        }
    if (n > 0)
        g.media = soma / n;
    return g;
}

std::vector<float> cotasReferencia(const Terreno::Mdt& mdt,
    const std::vector<std::vector<QPointF>>& recortes, const Hipsometria::Resultado& r)
{
    double x0, y0, w, h;
    std::vector<QPolygonF> clips;
    // Only the clips are used here: the grid origin, size and cell come from r, so the reference
    // samples exactly the grid the computation under test chose.
    caixa(mdt, recortes, x0, y0, w, h, clips);
    // Column and row counts are derived from largura and altura the same way as in
    // declividadeReferencia.
    const int nx = std::max(1, static_cast<int>(std::ceil(r.largura / r.celula)));
    const int ny = std::max(1, static_cast<int>(std::ceil(r.altura / r.celula)));
    std::vector<float> v(static_cast<size_t>(nx) * ny, std::numeric_limits<float>::quiet_NaN());
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const QPointF p(r.x0 + (i + 0.5) * r.celula, r.y0 + (j + 0.5) * r.celula);
            double z;
            if (dentro(clips, p) && Terreno::cotaEm(mdt, p, &z))
                v[i + static_cast<size_t>(nx) * j] = static_cast<float>(z);
        }
    return v;
}

std::vector<EntradaRuim> entradasRuins()
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<Terreno::Ponto3> plano{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 2}};
    // One valid plane model shared by the three clip-polygon cases.
    const Terreno::Mdt mdt = Terreno::gerarMdt(plano, {});
    return {
        {"noPoints", Terreno::Mdt{}, {}},
        {"twoPoints", Terreno::gerarMdt({{0, 0, 1}, {1, 1, 2}}, {}), {}},
        {"collinear", Terreno::gerarMdt({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 1}}, {}), {}},
        {"NaNElevations",
            Terreno::gerarMdt({{0, 0, kNaN}, {1, 0, kNaN}, {0, 1, kNaN}, {1, 1, kNaN}}, {}), {}},
        {"NaNClipVertex", mdt, {{{0, 0}, {5, kNaN}, {10, 10}}}},
        {"infiniteClipVertex", mdt, {{{0, 0}, {kInf, 0}, {10, 10}}}},
        {"clipWithoutArea", mdt, {{{1, 1}, {5, 1}, {9, 1}}}},
    };
}

std::vector<Terreno::Ponto3> pontosDaGrade(const QString& nome)
{
    return teste::lerGrade(teste::arquivoDeDados(nome)).pontos;
}

Terreno::Mdt mdtDaGrade(const QString& nome)
{
    // Built with default model options.
    return Terreno::gerarMdt(pontosDaGrade(nome), Terreno::OpcoesMdt{});
}

std::vector<Terreno::Ponto3> pontosEspalhados(
    int n, double x0, double y0, double lado, uint32_t semente)
{
    // The fixed seed gives the same points on every run.
    std::mt19937 gerador(semente);
    std::uniform_real_distribution<double> u(0.0, lado);
    std::vector<Terreno::Ponto3> p;
    p.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = u(gerador), y = u(gerador);
        // Base 600, a sine–cosine swell of amplitude 40, a rise of 0.08 per unit east, and a
        // Gaussian bump of height 25 centred at (lado/3, lado/2).
        const double z = 600 + 40 * std::sin(x / 97.0) * std::cos(y / 131.0) + 0.08 * x
            + 25
                * std::exp(-((x - lado / 3) * (x - lado / 3) + (y - lado / 2) * (y - lado / 2))
                    / (lado * lado / 40));
        // The offset is added after z, so large UTM origins move the ground without changing its
        // shape.
        p.push_back({x0 + x, y0 + y, z});
    }
    return p;
}

bool gdaldem(const QString& modo, const Raster& entrada, const QStringList& argumentos,
    std::vector<double>& saida, QString& erro)
{
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("gdaldem"));
    if (programa.isEmpty()) {
        erro = QStringLiteral("gdaldem is missing: run scripts/setup");
        return false;
    }
    // A fresh UUID folder per call, so the fixed file names of separate calls never collide.
    const QString pasta = QDir(teste::pastaTemporaria())
                              .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(pasta);
    const QString dados = pasta + QStringLiteral("/entrada.envi");
    const QString saidaEnvi = pasta + QStringLiteral("/saida.envi");
    // NaN cells are written as this value and declared in the header as the data ignore value.
    constexpr double kSemValor = -99999.0;
    {
        QFile f(dados);
        if (!f.open(QIODevice::WriteOnly)) {
            erro = f.errorString();
            return false;
        }
        // ENVI rows run from north to south.
        for (int r = entrada.ny - 1; r >= 0; --r)
            for (int c = 0; c < entrada.nx; ++c) {
                // z has row 0 to the south, but ENVI's first line is the north one, hence the
                // reversed loop.
                double v = entrada.z[static_cast<size_t>(c) + static_cast<size_t>(entrada.nx) * r];
                if (std::isnan(v))
                    v = kSemValor;
                f.write(reinterpret_cast<const char*>(&v), sizeof v);
            }
        QFile cabecalho(pasta + QStringLiteral("/entrada.hdr"));
        if (!cabecalho.open(QIODevice::WriteOnly | QIODevice::Text)) {
            erro = cabecalho.errorString();
            return false;
        }
        // map info anchors the north-west corner: y0 = 100, ny = 3 and passo = 10 give 130.
        const double norte = entrada.y0 + entrada.ny * entrada.passo;
        cabecalho.write(
            QStringLiteral("ENVI\nsamples = %1\nlines = %2\nbands = 1\nheader offset = 0\n"
                           "file type = ENVI Standard\ndata type = 5\n"
                           "interleave = bsq\nbyte order = 0\n"
                           "map info = {Arbitrary, 1, 1, %3, %4, %5, %5, 0, North}\n"
                           "data ignore value = %6\n")
                .arg(entrada.nx)
                .arg(entrada.ny)
                .arg(entrada.x0, 0, 'g', 17)
                .arg(norte, 0, 'g', 17)
                .arg(entrada.passo, 0, 'g', 17)
                .arg(kSemValor, 0, 'g', 17)
                .toUtf8());
    }
    QProcess p;
    p.start(programa,
        QStringList{modo, dados, saidaEnvi, QStringLiteral("-of"), QStringLiteral("ENVI"),
            QStringLiteral("-q")}
            + argumentos);
    // Times out after two minutes; a crash or a nonzero exit returns false with gdaldem's stderr.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = QStringLiteral("gdaldem failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    // The output's type: Float32 for slope, Byte for hillshade; nodata from its header.
    QFile hdr(pasta + QStringLiteral("/saida.hdr"));
    if (!hdr.open(QIODevice::ReadOnly | QIODevice::Text)) {
        erro = QStringLiteral("no output header");
        return false;
    }
    const QString texto = QString::fromUtf8(hdr.readAll());
    // ENVI data type 1 is bytes; anything else is read as 4-byte floats.
    const bool bytes = texto.contains(QStringLiteral("data type = 1\n"));
    double semValorSaida = std::numeric_limits<double>::quiet_NaN();
    // With no ignore value in the header, semValorSaida stays NaN, and since v == NaN is never
    // true, no cell is mapped to NaN.
    for (const QString& linha : texto.split(u'\n'))
        if (linha.startsWith(QStringLiteral("data ignore value")))
            semValorSaida = linha.section(u'=', 1).trimmed().toDouble();
    QFile f(saidaEnvi);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = f.errorString();
        return false;
    }
    const QByteArray b = f.readAll();
    const size_t n = static_cast<size_t>(entrada.nx) * entrada.ny;
    // The size check guarantees the reads below stay inside b.
    if (static_cast<size_t>(b.size()) != n * (bytes ? 1 : 4)) {
        erro = QStringLiteral("unexpected output size");
        return false;
    }
    saida.assign(n, 0.0);
    for (int r = 0; r < entrada.ny; ++r)
        for (int c = 0; c < entrada.nx; ++c) {
            // File line ny−1−r holds output row r, which undoes the north-first order.
            const size_t origem = static_cast<size_t>(entrada.ny - 1 - r) * entrada.nx + c;
            double v;
            if (bytes) {
                v = static_cast<unsigned char>(b[static_cast<qsizetype>(origem)]);
            } else {
                float f32;
                // memcpy copies the four bytes regardless of their alignment in the buffer.
                std::memcpy(&f32, b.constData() + origem * 4, 4);
                v = f32;
            }
            if (v == semValorSaida)
                v = std::numeric_limits<double>::quiet_NaN();
            saida[static_cast<size_t>(c) + static_cast<size_t>(entrada.nx) * r] = v;
        }
    return true;
}

std::vector<char> celulasDentro(
    const Declividade::Resultado& r, const std::vector<std::vector<QPointF>>& aneis)
{
    std::vector<char> m(static_cast<size_t>(r.nx) * r.ny, 0);
    for (const auto& a : aneis) {
        const QPolygonF anel(QList<QPointF>(a.begin(), a.end()));
        const QRectF caixa = anel.boundingRect();
        for (int j = 0; j < r.ny; ++j)
            for (int i = 0; i < r.nx; ++i) {
                const QPointF p(r.x0 + (i + 0.5) * r.celula, r.y0 + (j + 0.5) * r.celula);
                if (caixa.contains(p) && anel.containsPoint(p, Qt::OddEvenFill))
                    m[static_cast<size_t>(i + r.nx * j)] ^= 1;
            }
    }
    return m;
}

double areaAssinada(const std::vector<QPointF>& p)
{
    double a = 0;
    if (p.size() < 3)
        return 0;
    const QPointF o = p.front();
    // This is a fan of cross products from the first vertex. The closing edge back to it adds
    // zero, so a repeated closing vertex changes nothing. Taking coordinates relative to o keeps
    // the products small at UTM magnitudes. For the unit square the terms are 0, 1 and 1, and half
    // their sum is 1.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const QPointF u = p[i] - o, v = p[i + 1] - o;
        a += u.x() * v.y() - u.y() * v.x();
    }
    return a / 2;
}

} // namespace apoio
