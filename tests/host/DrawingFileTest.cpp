// The desktop host's drawing files: well-formed drawings read as Qt's own JSON reader reads
// them, and every bad input refused with its message, position and file name.

#include "DrawingFile.h"

#include "Arquivos.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using host::DrawingFile;
using host::readDrawingFile;

// The drawing as the host read it before it had its own reader: through Qt's JSON document.
DrawingFile pelaBibliotecaQt(const QByteArray& texto)
{
    // Text that Qt cannot parse gives a null document whose object() is empty, so this reference
    // reader returns an empty drawing instead of failing; every test here calls it only after
    // readDrawingFile has accepted the same bytes.
    const QJsonObject raiz = QJsonDocument::fromJson(texto).object();
    DrawingFile d;
    for (const QJsonValue& v : raiz.value(QLatin1String("camadas")).toArray()) {
        const QJsonObject l = v.toObject();
        // The fields go in the order name, colour, visibility. A missing "cor" becomes "#ffffff"
        // and a missing "visivel" becomes true, so layer B in the case with only {"nome":"B"}
        // comes out white and visible. The host reader must give the same result.
        d.layers.push_back({l.value(QLatin1String("nome")).toString(),
            QColor(l.value(QLatin1String("cor")).toString(QStringLiteral("#ffffff"))),
            l.value(QLatin1String("visivel")).toBool(true)});
    }
    // A point is a five-element array taken by position: nome, E, N, cota, camada. An entry that
    // is missing or of the wrong type would read as 0 or an empty string, so this reader serves
    // only as a reference for input that has already been accepted.
    for (const QJsonValue& v : raiz.value(QLatin1String("pontos")).toArray()) {
        const QJsonArray p = v.toArray();
        d.points.push_back({p.at(0).toString(), p.at(1).toDouble(), p.at(2).toDouble(),
            p.at(3).toDouble(), p.at(4).toString()});
    }
    for (const QJsonValue& v : raiz.value(QLatin1String("polilinhas")).toArray()) {
        BrivantoLinha l;
        // Members are looked up by name, so their order in the object does not matter; the second
        // polyline in the test puts "vertices" before "camada" and adds an unused "cor".
        l.camada = v.toObject().value(QLatin1String("camada")).toString();
        for (const QJsonValue& xy : v.toObject().value(QLatin1String("vertices")).toArray())
            l.vertices.emplace_back(xy.toArray().at(0).toDouble(), xy.toArray().at(1).toDouble());
        d.polylines.push_back(l);
    }
    // Each stored object is kept as a whole QJsonObject under its key. Nested content such as the
    // profile's "eixo" and "pvis" is therefore compared as JSON values, not field by field.
    const QJsonObject objetos = raiz.value(QLatin1String("objetos")).toObject();
    for (auto it = objetos.begin(); it != objetos.end(); ++it)
        d.objects.emplace_back(it.key(), it.value().toObject());
    return d;
}

// The sizes are checked with ASSERT before any indexing, so a count mismatch stops the comparison
// before [i] could go out of range. A fatal assertion inside this helper returns only from the
// helper, not from the calling test.
void esperarIguais(const DrawingFile& lido, const DrawingFile& esperado)
{
    ASSERT_EQ(lido.layers.size(), esperado.layers.size());
    for (size_t i = 0; i < lido.layers.size(); ++i) {
        EXPECT_EQ(lido.layers[i].name, esperado.layers[i].name);
        EXPECT_EQ(lido.layers[i].color, esperado.layers[i].color);
        EXPECT_EQ(lido.layers[i].visible, esperado.layers[i].visible);
    }
    ASSERT_EQ(lido.points.size(), esperado.points.size());
    for (size_t i = 0; i < lido.points.size(); ++i) {
        const BrivantoPonto& a = lido.points[i];
        const BrivantoPonto& b = esperado.points[i];
        ASSERT_EQ(a.nome, b.nome) << i;
        // Doubles are compared exactly, not within a tolerance, so the two readers must produce
        // bit-identical values for cases such as 7499999.999 or 5e-324.
        ASSERT_EQ(a.e, b.e) << i; // both readers round every number correctly
        ASSERT_EQ(a.n, b.n) << i;
        ASSERT_EQ(a.cota, b.cota) << i;
        ASSERT_EQ(a.camada, b.camada) << i;
    }
    ASSERT_EQ(lido.polylines.size(), esperado.polylines.size());
    for (size_t i = 0; i < lido.polylines.size(); ++i) {
        EXPECT_EQ(lido.polylines[i].camada, esperado.polylines[i].camada);
        EXPECT_EQ(lido.polylines[i].vertices, esperado.polylines[i].vertices);
    }
    // The drawing keeps stored objects by key, in no order.
    auto porChave = [](auto objetos) {
        // The lambda takes its argument by value, so it sorts a copy and leaves both drawings
        // unchanged. Sorting by key makes the comparison independent of the order in which each
        // reader stored the objects.
        std::sort(objetos.begin(), objetos.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        return objetos;
    };
    EXPECT_EQ(porChave(lido.objects), porChave(esperado.objects));
}

// The sample is opened on its own so that its bytes can be fed to the Qt reader, and a missing
// sample fails at the open.
TEST(DrawingFile, TheSampleDrawingReadsAsQtReadsIt)
{
    const QString amostra = QStringLiteral(TOPO_SAMPLE_DRAWING);
    QFile arquivo(amostra);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    DrawingFile lido;
    QString erro;
    ASSERT_TRUE(readDrawingFile(amostra, &lido, &erro)) << erro.toStdString();
    EXPECT_FALSE(lido.points.empty());
    // readAll starts at position 0 because nothing has been read from this handle yet;
    // readDrawingFile opens the path separately.
    esperarIguais(lido, pelaBibliotecaQt(arquivo.readAll()));
}

TEST(DrawingFile, WellFormedDrawingsReadAsQtReadsThem)
{
    // Each case is a complete, valid drawing. Between them they cover an empty object, whitespace,
    // every kind of escape, extreme numbers, UTF-8 and surrogate pairs, stored objects, and
    // unknown members that must be skipped.
    const struct {
        const char* nome;
        const char* texto;
    } casos[] = {
        {"vazio", "{}"},
        {"espaços em volta", " \r\n\t{ \"pontos\" : [ ] } \n"},
        {"camadas com e sem cor e visibilidade",
            R"({"camadas":[{"nome":"A","cor":"#102030","visivel":false},{"nome":"B"},)"
            R"({"nome":"C","cor":"red","extra":[1,{"x":null}]}]})"},
        {"textos com escapes e acentos", R"({"pontos":[["P\"1\\ \/\b\f\n\r\t\u0041",1,2,3,"L"]]})"},
        {"números",
            R"({"pontos":[["a",-0.0,1E2,-1.5e-3,"T"],["b",361020.596,7499999.999,)"
            R"(123456789.123456789,"T"],["c",0.1,5e-324,1.7976931348623157e308,"T"]]})"},
        {"acentos, \\u e pares substitutos",
            R"({"camadas":[{"nome":"ÁGUA \u00e9 \ud83d\ude00 Ç"}],)"
            R"("pontos":[["Ponto ção",1,2,3,"ÁGUA \u00e9 \ud83d\ude00 Ç"]]})"},
        {"polilinhas e objetos guardados",
            R"({"polilinhas":[{"camada":"EIXO","vertices":[[0,0],[10.5,-2],[3e3,4]]},)"
            R"({"vertices":[],"camada":"V","cor":"#fff"}],)"
            R"("objetos":{"topoPerfil":{"eixo":[[0,0],[100,0]],"esp":20,"pvis":[{"d":0,"z":5,"L":0}]},)"
            R"("outro":{}}})"},
        {"membros desconhecidos", R"({"versao":3,"autor":"é","x":[[[]]],"pontos":[]})"},
    };
    // Every case writes its text to d.json and reads it back with both readers. SCOPED_TRACE
    // labels any failure with the case's name.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray texto(c.texto);
        const QString caminho = teste::arquivoCom(QStringLiteral("d.json"), texto);
        DrawingFile lido;
        QString erro;
        ASSERT_TRUE(readDrawingFile(caminho, &lido, &erro)) << erro.toStdString();
        esperarIguais(lido, pelaBibliotecaQt(texto));
    }
}

// The file begins with the UTF-8 byte order mark (EF BB BF) and names "pontos" twice. The later
// member replaces the earlier one, so "velho" disappears and the two points of the second list
// remain.
TEST(DrawingFile, AByteOrderMarkIsSkippedAndARepeatedMemberCountsOnce)
{
    const QString caminho = teste::arquivoCom(QStringLiteral("d.json"),
        "\xEF\xBB\xBF"
        R"({"pontos":[["velho",1,2,3,"T"]],"pontos":[["novo",4,5,6,"T"],["",7,8,9,"T"]]})");
    DrawingFile lido;
    QString erro;
    ASSERT_TRUE(readDrawingFile(caminho, &lido, &erro)) << erro.toStdString();
    ASSERT_EQ(lido.points.size(), 2u);
    EXPECT_EQ(lido.points[0].nome, QStringLiteral("novo"));
    EXPECT_EQ(lido.points[0].e, 4);
    // An empty point name is read as an empty string rather than refused.
    EXPECT_EQ(lido.points[1].nome, QString()); // the drawing numbers it
}

// The message holds only what follows the path, because every expected error is the full path
// given to readDrawingFile with this text appended.
struct CasoRuim {
    const char* nome;
    QByteArray texto;
    const char* mensagem; // after "<path>"
};

TEST(DrawingFile, EveryBadInputIsRefusedWithItsMessage)
{
    // Positions are line and column counted from 1, where the column counts characters. In "lista
    // sem fim", {"pontos": [ is 12 characters long, so the end of the file is reported at column
    // 13. In "aninhamento profundo" the prefix {"x": takes 6 columns, which puts the 65th '[' at
    // column 7 + 64 = 71, the first level beyond the limit of 64.
    const CasoRuim casos[] = {
        // Syntax, with the line and column of the fault.
        {"arquivo vazio", "", ": o arquivo está vazio"},
        {"só espaços", "  \n", ", linha 2, coluna 1: o arquivo terminou antes do fim do desenho"},
        {"chave aberta", "{", ", linha 1, coluna 2: o arquivo terminou antes do fim do desenho"},
        {"lista sem fim", "{\"pontos\": [",
            ", linha 1, coluna 13: o arquivo terminou antes do fim do desenho"},
        {"aspas simples", "{'pontos': []}",
            ", linha 1, coluna 2: o desenho: esperado o nome de um membro, entre aspas"},
        {"vírgula sobrando", "{\"pontos\": [],}",
            ", linha 1, coluna 15: o desenho: esperado o nome de um membro, entre aspas"},
        {"sem dois-pontos", "{\"pontos\" []}",
            ", linha 1, coluna 11: o desenho: esperado «:» depois de \"pontos\""},
        {"separador errado", "{\"pontos\": [[\"1\", 1; 2]]}",
            ", linha 1, coluna 20: pontos[0]: esperado «,» ou «]»"},
        {"texto depois do fim", "{} {}",
            ", linha 1, coluna 4: há mais texto depois do fim do desenho"},
        {"NaN", "{\"pontos\": [[\"1\", NaN, 2, 3, \"T\"]]}",
            ", linha 1, coluna 19: caractere inesperado «N»"},
        {"número com +", "{\"pontos\": [[\"1\", +1, 2, 3, \"T\"]]}",
            ", linha 1, coluna 19: caractere inesperado «+»"},
        {"número sem algarismos", "{\"pontos\": [[\"1\", -, 2, 3, \"T\"]]}",
            ", linha 1, coluna 19: número mal escrito"},
        {"número enorme", "{\"pontos\": [[\"1\", 1e999, 2, 3, \"T\"]]}",
            ", linha 1, coluna 19: número fora do intervalo: 1e999"},
        {"literal desconhecido", "{\"camadas\": [{\"nome\": \"A\", \"visivel\": tru}]}",
            ", linha 1, coluna 39: valor desconhecido (true, false e null são os nomes que valem)"},
        {"texto sem fim", "{\"pontos\": [[\"abc",
            ", linha 1, coluna 14: texto sem as aspas de fechamento"},
        {"quebra de linha num texto", "{\"camadas\": [{\"nome\": \"A\nB\"}]}",
            ", linha 1, coluna 25: caractere de controle dentro de um texto (escreva \\n, \\t...)"},
        {"escape inválido", "{\"camadas\": [{\"nome\": \"A\\x\"}]}",
            ", linha 1, coluna 25: sequência de escape inválida «\\x»"},
        {"\\u curto", "{\"camadas\": [{\"nome\": \"\\u12\"}]}",
            ", linha 1, coluna 24: sequência \\u sem quatro algarismos hexadecimais"},
        {"substituto sem par", "{\"camadas\": [{\"nome\": \"\\ud800x\"}]}",
            ", linha 1, coluna 24: sequência \\u de um substituto UTF-16 sem o seu par"},
        {"UTF-8 inválido", "{\"camadas\": [{\"nome\": \"\xff\xfe\"}]}",
            ", linha 1, coluna 23: texto que não é UTF-8 válido"},
        {"aninhamento profundo", "{\"x\": " + QByteArray(65, '[') + QByteArray(65, ']') + "}",
            ", linha 1, coluna 71: x: mais de 64 níveis de listas e objetos"},
        // Types: the member is named, and a wrong type is never read as a zero.
        {"raiz lista", "[]", ", linha 1, coluna 1: o desenho: esperado um objeto, não uma lista"},
        {"pontos objeto", "{\"pontos\": {}}",
            ", linha 1, coluna 12: pontos: esperado uma lista, não um objeto"},
        {"ponto objeto", "{\"pontos\": [{}]}",
            ", linha 1, coluna 13: pontos[0]: esperado uma lista, não um objeto"},
        {"coordenada em texto", "{\"pontos\": [[\"1\", \"100,5\", 200, 10, \"T\"]]}",
            ", linha 1, coluna 19: pontos[0][1] (E): esperado um número, não um texto"},
        {"cota nula", "{\"pontos\": [[\"1\", 100, 200, null, \"T\"]]}",
            ", linha 1, coluna 29: pontos[0][3] (cota): esperado um número, não null"},
        {"nome numérico", "{\"pontos\": [[1, 100, 200, 10, \"T\"]]}",
            ", linha 1, coluna 14: pontos[0][0] (nome): esperado um texto, não um número"},
        {"camada numérica", "{\"pontos\": [[\"1\", 100, 200, 10, 7]]}",
            ", linha 1, coluna 33: pontos[0][4] (camada): esperado um texto, não um número"},
        {"camada vazia", "{\"pontos\": [[\"1\", 100, 200, 10, \"\"]]}",
            ", linha 1, coluna 33: pontos[0][4] (camada): falta o nome da camada"},
        {"ponto curto", "{\"pontos\": [[\"1\", 100, 200, 10]]}",
            ", linha 1, coluna 13: pontos[0]: um ponto tem 5 valores (nome, E, N, cota, camada), "
            "este tem 4"},
        {"ponto longo", "{\"pontos\": [[\"1\", 100, 200, 10, \"T\", 5]]}",
            ", linha 1, coluna 38: pontos[0]: um ponto tem 5 valores (nome, E, N, cota, camada), "
            "este tem mais"},
        {"segundo ponto, segunda linha",
            "{\"pontos\": [\n  [\"1\", 1, 2, 3, \"T\"],\n  [\"2\", 1, true, 3, \"T\"]]}",
            ", linha 3, coluna 12: pontos[1][2] (N): esperado um número, não true ou false"},
        {"CR LF conta uma linha", "{\r\n\"pontos\": 5}",
            ", linha 2, coluna 11: pontos: esperado uma lista, não um número"},
        {"colunas contam caracteres", "{\"camadas\": [{\"nome\": \"ÁÇÃO\", \"visivel\": 1}]}",
            ", linha 1, coluna 42: camadas[0].visivel: esperado true ou false, não um número"},
        {"camada sem nome", "{\"camadas\": [{\"cor\": \"#ffffff\"}]}",
            ", linha 1, coluna 14: camadas[0]: falta o nome da camada (\"nome\")"},
        {"camada de nome vazio", "{\"camadas\": [{\"nome\": \"\"}]}",
            ", linha 1, coluna 14: camadas[0]: falta o nome da camada (\"nome\")"},
        {"cor inválida", "{\"camadas\": [{\"nome\": \"A\", \"cor\": \"verdinho\"}]}",
            ", linha 1, coluna 35: camadas[0].cor: cor inválida \"verdinho\" (use #rrggbb)"},
        {"camadas texto", "{\"camadas\": \"A\"}",
            ", linha 1, coluna 13: camadas: esperado uma lista, não um texto"},
        {"polilinha sem camada", "{\"polilinhas\": [{\"vertices\": []}]}",
            ", linha 1, coluna 17: polilinhas[0]: falta a camada (\"camada\")"},
        {"polilinha sem vértices", "{\"polilinhas\": [{\"camada\": \"C\"}]}",
            ", linha 1, coluna 17: polilinhas[0]: faltam os vértices (\"vertices\")"},
        {"vértices objeto", "{\"polilinhas\": [{\"camada\": \"C\", \"vertices\": {}}]}",
            ", linha 1, coluna 45: polilinhas[0].vertices: esperado uma lista, não um objeto"},
        {"vértice com z", "{\"polilinhas\": [{\"camada\": \"C\", \"vertices\": [[0, 0, 5]]}]}",
            ", linha 1, coluna 53: polilinhas[0].vertices[0]: um vértice tem 2 valores (x, y), "
            "este "
            "tem mais"},
        {"vértice curto", "{\"polilinhas\": [{\"camada\": \"C\", \"vertices\": [[0, 0], [1]]}]}",
            ", linha 1, coluna 54: polilinhas[0].vertices[1]: um vértice tem 2 valores (x, y), "
            "este "
            "tem 1"},
        {"vértice em texto", "{\"polilinhas\": [{\"camada\": \"C\", \"vertices\": [[0, \"1\"]]}]}",
            ", linha 1, coluna 50: polilinhas[0].vertices[0][1] (y): esperado um número, não um "
            "texto"},
        {"objeto guardado lista", "{\"objetos\": {\"topoPerfil\": []}}",
            ", linha 1, coluna 28: objetos.topoPerfil: esperado um objeto, não uma lista"},
        {"objetos lista", "{\"objetos\": []}",
            ", linha 1, coluna 13: objetos: esperado um objeto, não uma lista"},
        {"objeto guardado quebrado", "{\"objetos\": {\"topoPerfil\": {\"eixo\": [1,]}}}",
            ", linha 1, coluna 40: caractere inesperado «]»"},
    };
    // Before each read the drawing already holds one default point, so the check below can show
    // that a refused read left the output as it was.
    for (const CasoRuim& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString caminho = teste::arquivoCom(QStringLiteral("desenho.json"), c.texto);
        DrawingFile lido;
        lido.points.push_back({});
        QString erro;
        EXPECT_FALSE(readDrawingFile(caminho, &lido, &erro));
        // Both sides are converted to std::string so that a mismatch prints the two texts
        // readably. The expected text is the same path given to the reader followed by the case's
        // message.
        EXPECT_EQ(erro.toStdString(), (caminho + QString::fromUtf8(c.mensagem)).toStdString());
        // In "colunas contam caracteres" the accented letters ÁÇÃO take two bytes each in UTF-8
        // but count as one column each, which is why 1 is reported at column 42 and not 46.
        EXPECT_EQ(lido.points.size(), 1u); // untouched
    }
}

// An absolute path is named exactly as given.
TEST(DrawingFile, FilesThatCannotBeReadAreNamed)
{
    DrawingFile lido;
    QString erro;
    // A relative path cannot be located from the message alone, so the message also gives the
    // absolute path formed from the current folder.
    EXPECT_FALSE(readDrawingFile(QStringLiteral("/nao/existe.json"), &lido, &erro));
    EXPECT_EQ(erro, QStringLiteral("/nao/existe.json: arquivo não encontrado"));
    // A relative path is taken from the current folder, and the message says which it was.
    EXPECT_FALSE(readDrawingFile(QStringLiteral("nao-existe.json"), &lido, &erro));
    EXPECT_EQ(erro,
        QStringLiteral("nao-existe.json: arquivo não encontrado (procurado em %1)")
            .arg(QDir::current().absoluteFilePath(QStringLiteral("nao-existe.json"))));
    // /dev/null exists but is a device, so it is refused as not a regular file rather than as
    // missing.
    EXPECT_FALSE(readDrawingFile(QStringLiteral("/dev/null"), &lido, &erro));
    EXPECT_EQ(erro, QStringLiteral("/dev/null: não é um arquivo comum"));
    // A grid by its name, whatever the case of its suffix.
    EXPECT_FALSE(readDrawingFile(QStringLiteral("/nao/existe.ASC"), &lido, &erro));
    EXPECT_EQ(erro, QStringLiteral("/nao/existe.ASC: arquivo não encontrado"));
}

// The header gives 2 columns, 1 row, origin 0,0 and cell size 1, and the only data row is "5 6".
// That yields two points, one per cell, with the cell values as elevations, so the second point
// has cota 6. Both points go on the single layer TERRENO. The mixed-case suffix "Asc" is also
// recognised as a grid.
TEST(DrawingFile, AGridBecomesTheTerrainLayer)
{
    const QString caminho = teste::arquivoCom(
        QStringLiteral("g.Asc"), "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n5 6\n");
    DrawingFile lido;
    QString erro;
    ASSERT_TRUE(readDrawingFile(caminho, &lido, &erro)) << erro.toStdString();
    ASSERT_EQ(lido.layers.size(), 1u);
    EXPECT_EQ(lido.layers[0].name, QStringLiteral("TERRENO"));
    ASSERT_EQ(lido.points.size(), 2u);
    EXPECT_EQ(lido.points[1].camada, QStringLiteral("TERRENO"));
    EXPECT_EQ(lido.points[1].cota, 6);
}

} // namespace
