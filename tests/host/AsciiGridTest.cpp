// ESRI ASCII grids as the hosts read them: the variants the format allows, real grids, and every
// fault with its message.

#include "AsciiGrid.h"

#include "Arquivos.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::pointsFromAsciiGrid;

// Holds the result of one read, the points and the message, so a case can check both together.
struct Lido {
    std::vector<BrivantoPonto> pontos;
    QString erro;
};

// Writes the bytes to a fresh scratch file and reads it onto layer MDT, collecting the points and
// any error into one value.
Lido ler(const QByteArray& conteudo, const QString& nome = QStringLiteral("grade.asc"))
{
    Lido lido;
    lido.pontos = pointsFromAsciiGrid(teste::arquivoCom(nome, conteudo), "MDT", &lido.erro);
    return lido;
}

// Reads a shipped grid. No point may carry -9999, every point must be a cell centre on the 10 m
// lattice, and each point must be on layer MDT.
TEST(AsciiGrid, RealGridBecomesOnePointPerCellCentreWithoutNodata)
{
    QString erro;
    const auto points = pointsFromAsciiGrid(teste::arquivoDeDados("hugo_site.asc"), "MDT", &erro);
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_LT(points.size(), 76u * 55u); // the watershed has nodata around it
    for (const BrivantoPonto& p : points) {
        ASSERT_NE(p.cota, -9999);
        // Cell centres of a 10 m grid anchored at the origin.
        ASSERT_EQ(std::fmod(p.e - 5, 10), 0);
        ASSERT_EQ(std::fmod(p.n - 5, 10), 0);
        // The bound on the northing keeps every point inside the grid's extent.
        ASSERT_LT(p.n, 550);
        ASSERT_EQ(p.camada, QStringLiteral("MDT"));
    }
    // Names are sequence numbers: the first is "1" and the last equals the count, so skipped
    // NODATA cells take no numbers.
    EXPECT_EQ(points.front().nome, QStringLiteral("1"));
    EXPECT_EQ(points.back().nome, QString::number(points.size()));
}

// The same real grid written as another writer would: cell-centre origin, CR LF line ends, no
// NODATA line (its default, -9999, is the grid's own), keywords in capitals and in another
// order, a row broken over two lines. Every point stays where it was.
TEST(AsciiGrid, VariantsOfOneRealGridGiveTheSamePoints)
{
    QFile arquivo(teste::arquivoDeDados("pre_runout_dem.asc"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QList<QByteArray> linhas = arquivo.readAll().split('\n');
    ASSERT_GT(linhas.size(), 7);
    // Takes the second field of header line i; simplified() folds tabs, CR and repeated spaces
    // into single spaces before the split.
    const auto valor = [&](int i) { return linhas[i].simplified().split(' ').value(1); };
    const double celula = valor(4).toDouble();
    // A corner origin moves half a cell to become a centre origin, e.g. corner 0 with cell 10
    // gives centre 5. Nine decimals keep the shift well inside the 1e-6 tolerance below.
    QByteArray variante = "CELLSIZE " + valor(4) + "\r\nNROWS " + valor(1) + "\r\nNCOLS " + valor(0)
        + "\r\nXLLCENTER " + QByteArray::number(valor(2).toDouble() + celula / 2, 'f', 9)
        + "\r\nYLLCENTER " + QByteArray::number(valor(3).toDouble() + celula / 2, 'f', 9) + "\r\n";
    // Data lines are copied as they are, each followed by CR LF; the empty piece after the file's
    // last newline only adds a blank line.
    for (int i = 6; i < linhas.size(); ++i) {
        QByteArray linha = linhas[i];
        if (i == 6) // one row over two lines
            linha.replace(linha.indexOf(' '), 1, "\r\n");
        variante += linha + "\r\n";
    }

    // The untouched file, read the same way, is the reference, and both lists must match point for
    // point in order.
    const auto original = pointsFromAsciiGrid(arquivo.fileName(), "MDT");
    const Lido lido = ler(variante);
    ASSERT_TRUE(lido.erro.isEmpty()) << lido.erro.toStdString();
    ASSERT_EQ(lido.pontos.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        // Coordinates pass through text and so get a tolerance; elevations are copied verbatim and
        // must match exactly.
        ASSERT_NEAR(lido.pontos[i].e, original[i].e, 1e-6);
        ASSERT_NEAR(lido.pontos[i].n, original[i].n, 1e-6);
        ASSERT_EQ(lido.pontos[i].cota, original[i].cota);
    }
}

TEST(AsciiGrid, SmallVariantsPlaceEveryCellCentre)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        std::vector<std::array<double, 3>> pontos; // e, n, cota, in the file's order
    };
    // Rows run from north to south. With xllcorner 100, yllcorner 200 and cellsize 10, the first
    // row's centres sit at n 215 and the second row's at 205. With the center keywords the origin
    // is itself the lower-left centre, giving 210 and 200. NODATA_value 0 makes 0 the missing
    // value, while -9999 becomes an ordinary elevation. A nan NODATA drops nan cells, and +6 reads
    // as 6.
    const Caso casos[] = {
        {"canto", "ncols 2\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\n1 2\n3 4\n",
            {{105, 215, 1}, {115, 215, 2}, {105, 205, 3}, {115, 205, 4}}},
        {"centro", "ncols 2\nnrows 2\nxllcenter 100\nyllcenter 200\ncellsize 10\n1 2\n3 4\n",
            {{100, 210, 1}, {110, 210, 2}, {100, 200, 3}, {110, 200, 4}}},
        {"sem NODATA, -9999 fica sem ponto",
            "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n-9999 7\n", {{1.5, 0.5, 7}}},
        {"NODATA próprio",
            "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
            "NODATA_value 0\n0 -9999\n",
            {{1.5, 0.5, -9999}}},
        {"NODATA nan e células nan",
            "ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nnodata_value nan\n"
            "nan 5 +6\n",
            {{1.5, 0.5, 5}, {2.5, 0.5, 6}}},
        {"CR LF e tabulações",
            "ncols\t1\r\nnrows\t1\r\nxllcorner\t-5\r\nyllcorner\t-5\r\n"
            "cellsize\t2.5\r\n42.125\r\n",
            {{-3.75, -3.75, 42.125}}},
    };
    // Every expected value here is exact in binary, so plain equality is used.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Lido lido = ler(c.conteudo);
        ASSERT_TRUE(lido.erro.isEmpty()) << lido.erro.toStdString();
        ASSERT_EQ(lido.pontos.size(), c.pontos.size());
        for (size_t i = 0; i < c.pontos.size(); ++i) {
            EXPECT_EQ(lido.pontos[i].e, c.pontos[i][0]);
            EXPECT_EQ(lido.pontos[i].n, c.pontos[i][1]);
            EXPECT_EQ(lido.pontos[i].cota, c.pontos[i][2]);
        }
    }
}

// Each malformed file must yield no points and an error that is exactly the path followed by the
// case's message.
TEST(AsciiGrid, EveryFaultIsRefusedWithItsMessage)
{
    // A valid 2 x 2 header that several cases extend with a bad NODATA line or bad data.
    const QByteArray cabecalho = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* mensagem; // after "<path>"
    };
    // Columns count from 1. "ncols" at end of file points at column 6, just past the keyword,
    // while "ncols 2.5" points at column 7, where the value starts. Keywords repeat regardless of
    // case, and xllcorner and xllcenter count as one. The 100000 × 100000 grid is refused on its
    // header alone, since it is over the 10000000 limit.
    const Caso casos[] = {
        {"vazio", "", ": o arquivo está vazio"},
        {"sem cellsize", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\n1 2 3 4\n",
            ", linha 5, coluna 1: cabeçalho incompleto: falta «cellsize»"},
        {"sem origem", "ncols 2\nnrows 2\ncellsize 1\n1 2 3 4\n",
            ", linha 4, coluna 1: cabeçalho incompleto: falta «xllcorner ou xllcenter»"},
        {"palavra desconhecida", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ndx 1\n1 2 3 4\n",
            ", linha 5, coluna 1: palavra-chave desconhecida no cabeçalho: «dx»"},
        {"palavra repetida", "ncols 2\nNCOLS 2\n",
            ", linha 2, coluna 1: «NCOLS» repete «ncols» no cabeçalho"},
        {"canto e centro", "xllcorner 0\nxllcenter 0\n",
            ", linha 2, coluna 1: «xllcenter» repete «xllcorner» no cabeçalho"},
        {"sem valor no fim", "ncols", ", linha 1, coluna 6: falta o valor de «ncols»"},
        {"ncols fracionário", "ncols 2.5\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n",
            ", linha 1, coluna 7: «ncols» deve ser um número inteiro positivo, não «2.5»"},
        {"nrows zero", "ncols 2\nnrows 0\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n",
            ", linha 2, coluna 7: «nrows» deve ser um número inteiro positivo, não «0»"},
        {"cellsize negativo", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize -1\n1\n",
            ", linha 5, coluna 10: «cellsize» deve ser um número positivo, não «-1»"},
        {"origem infinita", "ncols 2\nnrows 2\nxllcorner inf\nyllcorner 0\ncellsize 1\n1\n",
            ", linha 3, coluna 11: «xllcorner» deve ser um número, não «inf»"},
        {"NODATA não numérico", cabecalho + "NODATA_value nada\n1 2 3 4\n",
            ", linha 6, coluna 14: «NODATA_value» deve ser um número, não «nada»"},
        // Checked before anything is reserved: 10^10 cells would need about a terabyte.
        {"grade enorme", "ncols 100000\nnrows 100000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1\n",
            ": a grade tem 100000 × 100000 células; o limite é 10000000"},
        {"dados curtos para o cabeçalho",
            "ncols 3000\nnrows 3000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n",
            ", linha 7, coluna 1: dados incompletos: 4 valores para 3000 × 3000 células"},
        {"vírgula decimal", cabecalho + "1 2\n3,5 4\n",
            ", linha 7, coluna 1: valor inválido: «3,5»"},
        {"valor fora do intervalo", cabecalho + "1 2\n3 1e999\n",
            ", linha 7, coluna 3: valor inválido: «1e999»"},
        {"valor a mais", cabecalho + "1 2\n3 4\n5\n",
            ", linha 8, coluna 1: há valores além das 2 × 2 células do cabeçalho"},
        {"só NODATA", cabecalho + "-9999 -9999\n-9999 -9999\n",
            ": nenhuma célula da grade tem valor (todas são NODATA)"},
        {"binário", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
            ", linha 1, coluna 1: palavra-chave desconhecida no cabeçalho: «\uFFFDPNG»"},
    };
    // Each case gets its own file, so the expected message is built from that file's real path.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = teste::arquivoCom(QStringLiteral("grade.asc"), c.conteudo);
        QString erro;
        EXPECT_TRUE(pointsFromAsciiGrid(caminho, "MDT", &erro).empty());
        // Both sides are compared as std::string so that gtest can print them when they differ.
        EXPECT_EQ(erro.toStdString(), (caminho + QString::fromUtf8(c.mensagem)).toStdString());
    }
}

// A missing path, a folder and a device are each refused with their own message.
TEST(AsciiGrid, FilesThatCannotBeReadAreNamed)
{
    QString erro;
    EXPECT_TRUE(pointsFromAsciiGrid("/nao/existe.asc", "MDT", &erro).empty());
    EXPECT_EQ(erro, QStringLiteral("/nao/existe.asc: arquivo não encontrado"));
    // The same erro variable is reused across the calls, so each call must overwrite the previous
    // message.
    EXPECT_TRUE(pointsFromAsciiGrid(teste::pastaTemporaria(), "MDT", &erro).empty());
    EXPECT_EQ(erro, teste::pastaTemporaria() + QStringLiteral(": é uma pasta, não um arquivo"));
    // A device has no size to check before reading; /dev/zero would never end.
    EXPECT_TRUE(pointsFromAsciiGrid("/dev/zero", "MDT", &erro).empty());
    EXPECT_EQ(erro, QStringLiteral("/dev/zero: não é um arquivo comum"));
}

} // namespace
