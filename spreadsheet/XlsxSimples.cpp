#include "XlsxSimples.h"
#include "XlsxInterno.h"

#include "Pacote.h"
#include "TopoTexto.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace XlsxSimples {
namespace {

using namespace std::string_view_literals;
using Pacote::Saida;

constexpr auto kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"sv;
constexpr qsizetype kMaxNome = 31;

enum Estilo { kTexto = 0, kCabecalho = 1, kDecimal = 2, kData = 3, kInteiro = 4 };

// UTF-8 of `texto` escaped as QString::toHtmlEscaped does (& < > and the double quote).
void poeTexto(Saida& s, QStringView texto)
{
    Pacote::poeTexto(s, texto, false);
}

// Copies `texto` to `p`, returning the end; with a fixed text the copy is made inline.
inline char* copiar(char* p, std::string_view texto)
{
    std::memcpy(p, texto.data(), texto.size());
    return p + texto.size();
}

inline char* copiar(char* p, const QByteArray& texto)
{
    std::memcpy(p, texto.constData(), std::size_t(texto.size()));
    return p + texto.size();
}

// The longest text of a number: DBL_MAX has 309 digits before the point.
constexpr qsizetype kMaxNumero = 320;

// The value as QString::number(v, 'f', 6) writes it (correctly rounded, C locale), without a
// string per cell, at `p` (room for kMaxNumero bytes); returns the end. Two details follow Qt
// rather than std::to_chars: a negative zero loses its sign, and a value exactly halfway between
// two sixth decimals (an odd multiple of 1/128, common in values that were floats) rounds away
// from zero, so Qt writes those few. `v` is finite.
char* escreverNumero(char* p, double v)
{
    const double x = v == 0 ? 0.0 : v;
    const double vezes128 = x * 128;
    // An integral multiple is odd when its half is not integral (halving is exact there); past
    // the doubles' range Qt writes it too.
    const bool impar = std::trunc(vezes128) == vezes128
        && (std::isinf(vezes128) || std::trunc(vezes128 * 0.5) != vezes128 * 0.5);
    if (impar) {
        const QByteArray qt = QByteArray::number(x, 'f', 6);
        return copiar(p, qt);
    }
    // Below 4e9 the millionths fit a double's integers: t = |x|·10⁶ is exactly y + e, and the
    // nearest integer to t follows from y's fraction, and from e's sign only when that fraction
    // is 0.5, as 0.5 and that fraction are multiples of y's unit in the last place while |e| is
    // at most half of it. Only a tie, which the halfway cases above take, is left to to_chars.
    //   For example, x = 3e9 + 2⁻²¹ = 3000000000.000000476…: t = 3000000000000000.476…, and
    // y = 3000000000000000.5, e = −0.0231…. At y ≥ 2⁵¹ the unit is 1/2, so y's fraction is 0 or
    // 1/2 and |e| ≤ 1/4. A fraction of 0 leaves t within 1/4 of floor(y), the nearest integer
    // whatever e is; a fraction of 1/2, as here, leaves t = floor(y) + 1/2 + e, on the side of
    // e's sign: below, so 3000000000.000000, where rounding y alone would give 3000000000.000001.
    // Below 2⁵¹ the unit is smaller, and a fraction other than 1/2 is at least one unit from it,
    // beyond the reach of e.
    const double a = std::fabs(x);
    if (a < 4e9) {
        const double y = a * 1e6;
        const double e = std::fma(a, 1e6, -y);
        const double inteiro = std::floor(y);
        const double meio = (y - inteiro) - 0.5;
        if (meio != 0 || e != 0) {
            const bool acima = meio > 0 || (meio == 0 && e > 0);
            const auto milionesimos = std::uint64_t(inteiro) + (acima ? 1 : 0);
            if (x < 0)
                *p++ = '-';
            p = std::to_chars(p, p + kMaxNumero, milionesimos / 1000000).ptr;
            *p++ = '.';
            std::uint64_t resto = milionesimos % 1000000;
            for (int k = 5; k >= 0; --k) {
                p[k] = char('0' + resto % 10);
                resto /= 10;
            }
            return p + 6;
        }
    }
    return std::to_chars(p, p + kMaxNumero, x, std::chars_format::fixed, 6).ptr;
}

// Bijective base 26: 0 is "A", 25 "Z", 26 "AA".
QByteArray letrasColuna(qsizetype j)
{
    QByteArray letras;
    for (qsizetype c = j + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(char('A' + (c - 1) % 26));
    return letras;
}

class Colunas {
public:
    const QByteArray& operator[](qsizetype j)
    {
        while (qsizetype(letras_.size()) <= j)
            letras_.push_back(letrasColuna(qsizetype(letras_.size())));
        return letras_[std::size_t(j)];
    }

private:
    std::vector<QByteArray> letras_;
};

// The fixed texts of the worksheet part.
constexpr auto kInicioDaPlanilha
    = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols>"
      "<col min=\"1\" max=\"30\" width=\"18\" customWidth=\"1\"/></cols><sheetData>"
      "<row r=\"1\">"sv;
constexpr auto kFimDoCabecalho = "</row>"sv;
constexpr auto kFimDaPlanilha = "</sheetData></worksheet>"sv;
constexpr auto kAbreLinha = "<row r=\""sv;
constexpr auto kMeioDaLinha = "\">"sv;
constexpr auto kFechaLinha = "</row>"sv;
constexpr auto kAbreCelula = "<c r=\""sv;
constexpr auto kEstiloDoNumero = "\" s=\""sv;
constexpr auto kAbreValor = "\"><v>"sv;
constexpr auto kFechaValor = "</v></c>"sv;
constexpr auto kEstiloDoTexto = "\" t=\"inlineStr\" s=\""sv;
constexpr auto kAbreTexto = "\"><is><t xml:space=\"preserve\">"sv;
constexpr auto kFechaTexto = "</t></is></c>"sv;

// What a value becomes: no cell, a number cell or a text cell.
struct Celula {
    enum Tipo { kNenhuma, kNumero, kTextual } tipo = kNenhuma;
    Estilo estilo = kTexto;
    double numero = 0;
    // The text of a text cell: the value's own QString, or `convertido`.
    const QString* texto = nullptr;
    QString convertido;
};

// Fills `c` with what `v` becomes. The values of the types that decide are read in place, as
// QVariant's conversions would give them, without a copy or a conversion call per cell.
void celula(const QVariant& v, Celula& c)
{
    c.tipo = Celula::kNenhuma;
    if (v.isNull())
        return;
    const void* const valor = v.constData();
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate& dia = *static_cast<const QDate*>(valor);
        if (dia.isValid()) {
            c.tipo = Celula::kNumero;
            c.estilo = kData;
            c.numero = double(QDate(1899, 12, 30).daysTo(dia));
        }
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.typeId() == QMetaType::Double
            ? *static_cast<const double*>(valor)
            : double(*static_cast<const float*>(valor));
        // NaN and the infinities have no form that a spreadsheet program reads as a number.
        if (std::isfinite(x)) {
            c.tipo = Celula::kNumero;
            c.estilo = kDecimal;
            c.numero = x;
        }
        return;
    }
    case QMetaType::Int:
        c = {Celula::kNumero, kInteiro, double(*static_cast<const int*>(valor)), nullptr, {}};
        return;
    case QMetaType::UInt:
        c = {Celula::kNumero, kInteiro, double(*static_cast<const uint*>(valor)), nullptr, {}};
        return;
    case QMetaType::LongLong:
        c = {Celula::kNumero, kInteiro, double(*static_cast<const qlonglong*>(valor)), nullptr, {}};
        return;
    case QMetaType::QString:
        c.texto = static_cast<const QString*>(valor);
        break;
    default:
        c.convertido = v.toString();
        c.texto = &c.convertido;
    }
    if (!c.texto->isEmpty()) {
        c.tipo = Celula::kTextual;
        c.estilo = kTexto;
    }
}

// Each cell, its markup and its number, is written through one reservation: a cell is small and
// there are millions.
void poeCelulaNumero(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, double valor)
{
    constexpr qsizetype kMarcacao = qsizetype(
        kAbreCelula.size() + kEstiloDoNumero.size() + 1 + kAbreValor.size() + kFechaValor.size());
    char* const inicio = s.reservar(kMarcacao + coluna.size() + linha.size() + kMaxNumero);
    char* p = copiar(inicio, kAbreCelula);
    p = copiar(p, coluna);
    p = copiar(p, linha);
    p = copiar(p, kEstiloDoNumero);
    *p++ = char('0' + estilo); // every style is one digit
    p = copiar(p, kAbreValor);
    p = escreverNumero(p, valor);
    p = copiar(p, kFechaValor);
    s.avancar(p - inicio);
}

// A text cell up to its text.
void abreCelulaTexto(Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo)
{
    constexpr qsizetype kMarcacao
        = qsizetype(kAbreCelula.size() + kEstiloDoTexto.size() + 1 + kAbreTexto.size());
    char* const inicio = s.reservar(kMarcacao + coluna.size() + linha.size());
    char* p = copiar(inicio, kAbreCelula);
    p = copiar(p, coluna);
    p = copiar(p, linha);
    p = copiar(p, kEstiloDoTexto);
    *p++ = char('0' + estilo);
    p = copiar(p, kAbreTexto);
    s.avancar(p - inicio);
}

void poeCelulaTexto(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, QStringView texto)
{
    abreCelulaTexto(s, coluna, linha, estilo);
    poeTexto(s, texto);
    s.poe(kFechaTexto);
}

// The most characters of a cell in the format; spreadsheet programs refuse a file past it.
constexpr qsizetype kMaxCaracteres = 32767;

// What the worksheet part gathers when it is written nowhere to be measured.
struct Medida {
    // The first text cell past kMaxCaracteres: its length, its row (the header is 1) and column.
    struct {
        qsizetype tamanho = 0;
        std::size_t linha = 0;
        qsizetype coluna = 0;
    } longa;
    // A column that repeats one text (a unit, a category, one QString copied down the rows) has
    // it written once: each column's last text, held so that the same buffer means the same
    // characters, and the bytes it took; the bytes of the repeats that were not written.
    struct Ultimo {
        QString texto;
        std::uint64_t bytes = 0;
    };
    std::vector<Ultimo> ultimos;
    std::uint64_t repetidos = 0;
};

// The worksheet part, row after row; it stops early once the output has failed. Given `medida`
// it is being measured: it then stops at the first cell too long for the format, noting it, and
// returns false, and a text that repeats the one above it is counted rather than written again.
bool planilha(Saida& s, const Aba& aba, Colunas& colunas, Medida* medida)
{
    s.poe(kDeclaracao);
    s.poe(kInicioDaPlanilha);
    const QByteArray um("1");
    for (qsizetype j = 0; j < aba.cabecalho.size(); ++j) {
        const QString& texto = aba.cabecalho[j];
        if (medida && texto.size() > kMaxCaracteres) {
            medida->longa = {texto.size(), 1, j};
            return false;
        }
        poeCelulaTexto(s, colunas[j], um, kCabecalho, texto);
    }
    s.poe(kFimDoCabecalho);
    QByteArray r;
    Celula c;
    for (std::size_t k = 0; k < aba.linhas.size() && s.ok(); ++k) {
        r.setNum(qulonglong(k) + 2);
        char* const inicio
            = s.reservar(qsizetype(kAbreLinha.size() + kMeioDaLinha.size()) + r.size());
        s.avancar(copiar(copiar(copiar(inicio, kAbreLinha), r), kMeioDaLinha) - inicio);
        const QList<QVariant>& valores = aba.linhas[k];
        for (qsizetype j = 0; j < valores.size(); ++j) {
            celula(valores[j], c);
            if (c.tipo == Celula::kNumero) {
                poeCelulaNumero(s, colunas[j], r, c.estilo, c.numero);
            } else if (c.tipo == Celula::kTextual && !medida) {
                poeCelulaTexto(s, colunas[j], r, c.estilo, *c.texto);
            } else if (c.tipo == Celula::kTextual) {
                const QString& texto = *c.texto;
                if (texto.size() > kMaxCaracteres) {
                    medida->longa = {texto.size(), k + 2, j};
                    return false;
                }
                if (medida->ultimos.size() <= std::size_t(j))
                    medida->ultimos.resize(std::size_t(j) + 1);
                Medida::Ultimo& u = medida->ultimos[std::size_t(j)];
                abreCelulaTexto(s, colunas[j], r, c.estilo);
                if (texto.constData() == u.texto.constData() && texto.size() == u.texto.size()) {
                    medida->repetidos += u.bytes;
                } else {
                    const std::uint64_t antes = s.total();
                    poeTexto(s, texto);
                    u = {texto, s.total() - antes};
                }
                s.poe(kFechaTexto);
            }
        }
        s.poe(kFechaLinha);
    }
    s.poe(kFimDaPlanilha);
    return true;
}

// The first `maximo` UTF-16 units of `nome`, one fewer when the cut would split a surrogate pair.
QString cortar(const QString& nome, qsizetype maximo)
{
    if (nome.size() <= maximo)
        return nome;
    qsizetype n = maximo;
    if (n > 0 && nome.at(n - 1).isHighSurrogate())
        --n;
    return nome.left(n);
}

// Names as written, before escaping. Spreadsheet programs refuse a workbook with an empty sheet
// name or with two names that differ only in letter case, so an empty name becomes "Planilha<n>"
// and a repeated one gets " (2)", " (3)", ... within the 31 units; the first keeps its name.
std::vector<QString> nomesDasAbas(const std::vector<Aba>& abas)
{
    std::vector<QString> nomes;
    nomes.reserve(abas.size());
    std::unordered_set<QString> usados;
    for (std::size_t i = 0; i < abas.size(); ++i) {
        QString nome = abas[i].nome;
        for (QChar& c : nome) {
            switch (c.unicode()) {
            case '\\':
            case '/':
            case '?':
            case '*':
            case '[':
            case ']':
            case ':':
                c = QLatin1Char(' ');
                break;
            default:
                if ((c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                    c = QChar(QChar::ReplacementCharacter);
            }
        }
        for (qsizetype k = 0; k < nome.size(); ++k) {
            const bool par = nome.at(k).isHighSurrogate() && k + 1 < nome.size()
                && nome.at(k + 1).isLowSurrogate();
            if (par)
                ++k;
            else if (nome.at(k).isSurrogate())
                nome[k] = QChar(QChar::ReplacementCharacter);
        }
        nome = cortar(nome, kMaxNome);
        if (nome.isEmpty())
            nome = QStringLiteral("Planilha%1").arg(i + 1);
        QString candidato = nome;
        for (std::size_t k = 2; usados.count(candidato.toCaseFolded()) != 0; ++k) {
            const QString sufixo = QStringLiteral(" (%1)").arg(k);
            candidato = cortar(nome, kMaxNome - sufixo.size()) + sufixo;
        }
        usados.insert(candidato.toCaseFolded());
        nomes.push_back(candidato);
    }
    return nomes;
}

// A small part held whole: its size must be known before the archive is written.
class Inteira {
public:
    Inteira() : saida([this](QByteArrayView pedaco) {
        bytes_.append(pedaco);
        return true;
    })
    {
    }
    QByteArray fechar()
    {
        saida.despejar();
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;

public:
    Saida saida;
};

QByteArray tiposDeConteudo(std::size_t folhas)
{
    Inteira parte;
    Saida& s = parte.saida;
    s.poe(kDeclaracao);
    s.poe(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"sv);
    for (std::size_t n = 1; n <= folhas; ++n) {
        s.poe("<Override PartName=\"/xl/worksheets/sheet"sv);
        s.poeInteiro((long long)n);
        s.poe(".xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"sv);
    }
    s.poe("<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>"sv);
    return parte.fechar();
}

QByteArray relacoesDoPacote()
{
    Inteira parte;
    Saida& s = parte.saida;
    s.poe(kDeclaracao);
    s.poe("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"sv);
    return parte.fechar();
}

QByteArray pastaDeTrabalho(const std::vector<QString>& nomes)
{
    Inteira parte;
    Saida& s = parte.saida;
    s.poe(kDeclaracao);
    s.poe(
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"sv);
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const auto n = (long long)i + 1;
        s.poe("<sheet name=\""sv);
        poeTexto(s, nomes[i]);
        s.poe("\" sheetId=\""sv);
        s.poeInteiro(n);
        s.poe("\" r:id=\"rId"sv);
        s.poeInteiro(n + 1);
        s.poe("\"/>"sv);
    }
    s.poe("</sheets></workbook>"sv);
    return parte.fechar();
}

// Relationship rId1 is the styles part, so sheet n is rId(n + 1).
QByteArray relacoesDaPasta(std::size_t folhas)
{
    Inteira parte;
    Saida& s = parte.saida;
    s.poe(kDeclaracao);
    s.poe(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"sv);
    for (std::size_t i = 0; i < folhas; ++i) {
        const auto n = (long long)i + 1;
        s.poe("<Relationship Id=\"rId"sv);
        s.poeInteiro(n + 1);
        s.poe("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet"sv);
        s.poeInteiro(n);
        s.poe(".xml\"/>"sv);
    }
    s.poe("<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>"sv);
    return parte.fechar();
}

QByteArray estilos()
{
    Inteira parte;
    Saida& s = parte.saida;
    s.poe(kDeclaracao);
    s.poe(
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.0000\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyNumberFormat=\"1\"/></cellXfs></styleSheet>"sv);
    return parte.fechar();
}

// The limits of a worksheet in the format; spreadsheet programs refuse a file past them.
constexpr std::size_t kMaxLinhas = 1048576; // the header row included
constexpr qsizetype kMaxColunas = 16384;

// Why a sheet cannot be written (empty when it fits), and the size of its part.
struct Exame {
    QString motivo;
    std::uint64_t tamanho = 0;
};

// A count in a message for people, grouped as the limits beside it are ("1.048.577").
QString contagem(double n)
{
    return numeroBr(n, 0);
}

Exame examinar(const Aba& aba, const QString& nome, Colunas& colunas)
{
    Exame exame;
    if (aba.linhas.size() > kMaxLinhas - 1) {
        exame.motivo = QStringLiteral("A aba \"%1\" tem %2 linhas com o cabeçalho; uma planilha "
                                      "XLSX admite no máximo 1.048.576.")
                           .arg(nome, contagem(double(aba.linhas.size()) + 1));
        return exame;
    }
    qsizetype largura = aba.cabecalho.size();
    for (const QList<QVariant>& linha : aba.linhas)
        largura = std::max(largura, linha.size());
    if (largura > kMaxColunas) {
        exame.motivo = QStringLiteral(
            "A aba \"%1\" tem %2 colunas; uma planilha XLSX admite no máximo 16.384.")
                           .arg(nome, contagem(double(largura)));
        return exame;
    }
    // The part's size, by writing it nowhere: the writer is its own measure.
    Saida nenhures;
    Medida medida;
    if (!planilha(nenhures, aba, colunas, &medida)) {
        const auto& longa = medida.longa;
        exame.motivo
            = QStringLiteral("A aba \"%1\" tem uma célula de %2 caracteres (linha %3, coluna "
                             "%4); uma célula XLSX admite no máximo 32.767.")
                  .arg(nome, contagem(double(longa.tamanho)), contagem(double(longa.linha)),
                      contagem(double(longa.coluna + 1)));
        return exame;
    }
    exame.tamanho = nenhures.total() + medida.repetidos;
    return exame;
}

} // namespace

std::optional<std::uint64_t> tamanhoDaPlanilha(const Aba& aba)
{
    Colunas colunas;
    const Exame exame = examinar(aba, aba.nome, colunas);
    if (!exame.motivo.isEmpty())
        return std::nullopt;
    return exame.tamanho;
}

bool escrever(
    const QString& caminho, const std::vector<Aba>& abas, QString* erro, const QDateTime& quando)
{
    // A workbook must hold at least one sheet for any program to open it.
    static const std::vector<Aba> umaVazia{Aba{QStringLiteral("Planilha1"), {}, {}}};
    const std::vector<Aba>& folhas = abas.empty() ? umaVazia : abas;
    const std::vector<QString> nomes = nomesDasAbas(folhas);
    Colunas colunas;
    std::vector<std::uint64_t> tamanhos;
    tamanhos.reserve(folhas.size());
    for (std::size_t i = 0; i < folhas.size(); ++i) {
        Exame exame = examinar(folhas[i], nomes[i], colunas);
        if (!exame.motivo.isEmpty()) {
            if (erro)
                *erro = exame.motivo;
            return false;
        }
        tamanhos.push_back(exame.tamanho);
    }

    // The fixed parts are small and held whole; each worksheet is written as it is made.
    const std::pair<QString, QByteArray> fixas[] = {
        {QStringLiteral("[Content_Types].xml"), tiposDeConteudo(folhas.size())},
        {QStringLiteral("_rels/.rels"), relacoesDoPacote()},
        {QStringLiteral("xl/workbook.xml"), pastaDeTrabalho(nomes)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), relacoesDaPasta(folhas.size())},
        {QStringLiteral("xl/styles.xml"), estilos()},
    };
    std::vector<Pacote::Entrada> entradas;
    entradas.reserve(std::size(fixas) + folhas.size());
    for (const auto& [nome, bytes] : fixas)
        entradas.push_back({nome, std::uint64_t(bytes.size()),
            [&bytes = bytes](Saida& s) { s.poe(QByteArrayView(bytes)); }});
    for (std::size_t i = 0; i < folhas.size(); ++i) {
        entradas.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), tamanhos[i],
            [&aba = folhas[i], &colunas](Saida& s) { planilha(s, aba, colunas, nullptr); }});
    }
    return Pacote::gravarZip(caminho, entradas, erro, quando);
}

} // namespace XlsxSimples
