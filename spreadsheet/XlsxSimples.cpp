#include "XlsxSimples.h"

#include "OdsWriter.h"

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

constexpr auto kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"sv;
constexpr qsizetype kMaxNome = 31;

enum Estilo { kTexto = 0, kCabecalho = 1, kDecimal = 2, kData = 3, kInteiro = 4 };

// Grows by doubling and is written through a pointer: a worksheet is millions of small pieces,
// and the untouched tail of a large allocation costs no memory.
class Saida {
public:
    explicit Saida(qsizetype previsto) { bytes_.resize(std::max<qsizetype>(previsto, 256)); }

    char* reservar(qsizetype k)
    {
        if (k > bytes_.size() - usado_)
            bytes_.resize(std::max(usado_ + k, bytes_.size() * 2));
        return bytes_.data() + usado_;
    }
    void avancar(qsizetype k) { usado_ += k; }
    void poe(std::string_view s)
    {
        std::memcpy(reservar(qsizetype(s.size())), s.data(), s.size());
        usado_ += qsizetype(s.size());
    }
    void poe(const QByteArray& s) { poe(std::string_view(s.constData(), std::size_t(s.size()))); }

    QByteArray fechar()
    {
        bytes_.resize(usado_);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype usado_ = 0;
};

// UTF-8 of `texto` escaped as QString::toHtmlEscaped does (& < > and the double quote); characters
// that XML 1.0 forbids (C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// unpaired surrogates) become U+FFFD, since one of them makes the whole part unreadable.
void poeTexto(Saida& s, QStringView texto)
{
    const qsizetype n = texto.size();
    char* const inicio = s.reservar(n * 6); // "&quot;" is the longest form of one unit
    char* p = inicio;
    const auto poe = [&p](std::string_view bytes) {
        std::memcpy(p, bytes.data(), bytes.size());
        p += bytes.size();
    };
    const auto substituto = [&poe] { poe("\xEF\xBF\xBD"sv); };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '&':
                poe("&amp;"sv);
                break;
            case '<':
                poe("&lt;"sv);
                break;
            case '>':
                poe("&gt;"sv);
                break;
            case '"':
                poe("&quot;"sv);
                break;
            default:
                if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
                    substituto();
                else
                    *p++ = char(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n
            && QChar::isLowSurrogate(texto[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, texto[++i].unicode());
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            substituto();
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    s.avancar(p - inicio);
}

// The value as QString::number(v, 'f', 6) writes it (correctly rounded, C locale), without a
// string per cell. Two details follow Qt rather than std::to_chars: a negative zero loses its
// sign, and a value exactly halfway between two sixth decimals (an odd multiple of 1/128, common
// in values that were floats) rounds away from zero, so Qt writes those few. `v` is finite: the
// longest form, DBL_MAX, has 309 digits before the point.
void poeNumero(Saida& s, double v)
{
    const double x = v == 0 ? 0.0 : v;
    const double vezes128 = x * 128;
    if (std::trunc(vezes128) == vezes128 && std::fmod(vezes128, 2.0) != 0) {
        s.poe(QByteArray::number(x, 'f', 6));
        return;
    }
    constexpr qsizetype kMaxDigitos = 320;
    char* p = s.reservar(kMaxDigitos);
    s.avancar(std::to_chars(p, p + kMaxDigitos, x, std::chars_format::fixed, 6).ptr - p);
}

void poeInteiro(Saida& s, long long v)
{
    char* p = s.reservar(24);
    s.avancar(std::to_chars(p, p + 24, v).ptr - p);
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

void abreCelula(Saida& s, const QByteArray& coluna, const QByteArray& linha)
{
    s.poe("<c r=\""sv);
    s.poe(coluna);
    s.poe(linha);
}

void poeCelulaNumero(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, double valor)
{
    abreCelula(s, coluna, linha);
    s.poe("\" s=\""sv);
    poeInteiro(s, estilo);
    s.poe("\"><v>"sv);
    poeNumero(s, valor);
    s.poe("</v></c>"sv);
}

void poeCelulaTexto(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, QStringView texto)
{
    abreCelula(s, coluna, linha);
    s.poe("\" t=\"inlineStr\" s=\""sv);
    poeInteiro(s, estilo);
    s.poe("\"><is><t xml:space=\"preserve\">"sv);
    poeTexto(s, texto);
    s.poe("</t></is></c>"sv);
}

void poeCelula(Saida& s, const QByteArray& coluna, const QByteArray& linha, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate dia = v.toDate();
        if (dia.isValid())
            poeCelulaNumero(s, coluna, linha, kData, double(QDate(1899, 12, 30).daysTo(dia)));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // NaN and the infinities have no form that a spreadsheet program reads as a number.
        const double x = v.toDouble();
        if (std::isfinite(x))
            poeCelulaNumero(s, coluna, linha, kDecimal, x);
        return;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        poeCelulaNumero(s, coluna, linha, kInteiro, v.toDouble());
        return;
    default: {
        const QString texto = v.toString();
        if (!texto.isEmpty())
            poeCelulaTexto(s, coluna, linha, kTexto, texto);
    }
    }
}

QByteArray planilha(const Aba& aba, Colunas& colunas)
{
    std::size_t celulas = std::size_t(aba.cabecalho.size());
    for (const QList<QVariant>& linha : aba.linhas)
        celulas += std::size_t(linha.size());
    Saida s(qsizetype(512 + celulas * 40));
    s.poe(kDeclaracao);
    s.poe("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols>"
          "<col min=\"1\" max=\"30\" width=\"18\" customWidth=\"1\"/></cols><sheetData>"
          "<row r=\"1\">"sv);
    const QByteArray um("1");
    for (qsizetype j = 0; j < aba.cabecalho.size(); ++j)
        poeCelulaTexto(s, colunas[j], um, kCabecalho, aba.cabecalho[j]);
    s.poe("</row>"sv);
    for (std::size_t k = 0; k < aba.linhas.size(); ++k) {
        const QByteArray r = QByteArray::number(qulonglong(k) + 2);
        s.poe("<row r=\""sv);
        s.poe(r);
        s.poe("\">"sv);
        const QList<QVariant>& valores = aba.linhas[k];
        for (qsizetype j = 0; j < valores.size(); ++j)
            poeCelula(s, colunas[j], r, valores[j]);
        s.poe("</row>"sv);
    }
    s.poe("</sheetData></worksheet>"sv);
    return s.fechar();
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

QByteArray tiposDeConteudo(std::size_t folhas)
{
    Saida s(512 + qsizetype(folhas) * 160);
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
        poeInteiro(s, (long long)n);
        s.poe(".xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"sv);
    }
    s.poe("<Override PartName=\"/xl/styles.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
          "</Types>"sv);
    return s.fechar();
}

QByteArray relacoesDoPacote()
{
    Saida s(512);
    s.poe(kDeclaracao);
    s.poe("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
          "officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"sv);
    return s.fechar();
}

QByteArray pastaDeTrabalho(const std::vector<QString>& nomes)
{
    Saida s(512 + qsizetype(nomes.size()) * 80);
    s.poe(kDeclaracao);
    s.poe(
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"sv);
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const auto n = (long long)i + 1;
        s.poe("<sheet name=\""sv);
        poeTexto(s, nomes[i]);
        s.poe("\" sheetId=\""sv);
        poeInteiro(s, n);
        s.poe("\" r:id=\"rId"sv);
        poeInteiro(s, n + 1);
        s.poe("\"/>"sv);
    }
    s.poe("</sheets></workbook>"sv);
    return s.fechar();
}

// Relationship rId1 is the styles part, so sheet n is rId(n + 1).
QByteArray relacoesDaPasta(std::size_t folhas)
{
    Saida s(512 + qsizetype(folhas) * 160);
    s.poe(kDeclaracao);
    s.poe(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"sv);
    for (std::size_t i = 0; i < folhas; ++i) {
        const auto n = (long long)i + 1;
        s.poe("<Relationship Id=\"rId"sv);
        poeInteiro(s, n + 1);
        s.poe("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet"sv);
        poeInteiro(s, n);
        s.poe(".xml\"/>"sv);
    }
    s.poe("<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>"sv);
    return s.fechar();
}

QByteArray estilos()
{
    Saida s(2048);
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
    return s.fechar();
}

// The limits of a worksheet in the format; spreadsheet programs refuse a file past them.
constexpr std::size_t kMaxLinhas = 1048576; // the header row included
constexpr qsizetype kMaxColunas = 16384;
constexpr qsizetype kMaxCaracteres = 32767;

bool eTexto(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return false;
    default:
        return v.isValid() && !v.isNull();
    }
}

// Why the sheet cannot be written, or an empty text when it fits.
QString foraDosLimites(const Aba& aba, const QString& nome)
{
    if (aba.linhas.size() > kMaxLinhas - 1) {
        return QStringLiteral("A aba \"%1\" tem %2 linhas com o cabeçalho; uma planilha XLSX "
                              "admite no máximo 1.048.576.")
            .arg(nome, QString::number(qulonglong(aba.linhas.size()) + 1));
    }
    qsizetype colunas = aba.cabecalho.size();
    for (const QList<QVariant>& linha : aba.linhas)
        colunas = std::max(colunas, linha.size());
    if (colunas > kMaxColunas) {
        return QStringLiteral(
            "A aba \"%1\" tem %2 colunas; uma planilha XLSX admite no máximo 16.384.")
            .arg(nome, QString::number(colunas));
    }
    auto celulaLonga = [&](qsizetype tamanho, std::size_t linha, qsizetype coluna) {
        return QStringLiteral("A aba \"%1\" tem uma célula de %2 caracteres (linha %3, coluna %4); "
                              "uma célula XLSX admite no máximo 32.767.")
            .arg(nome, QString::number(tamanho), QString::number(qulonglong(linha)),
                QString::number(coluna + 1));
    };
    for (qsizetype j = 0; j < aba.cabecalho.size(); ++j)
        if (aba.cabecalho[j].size() > kMaxCaracteres)
            return celulaLonga(aba.cabecalho[j].size(), 1, j);
    for (std::size_t k = 0; k < aba.linhas.size(); ++k) {
        const QList<QVariant>& linha = aba.linhas[k];
        for (qsizetype j = 0; j < linha.size(); ++j) {
            if (!eTexto(linha[j]))
                continue;
            const qsizetype tamanho = linha[j].toString().size();
            if (tamanho > kMaxCaracteres)
                return celulaLonga(tamanho, k + 2, j);
        }
    }
    return {};
}

} // namespace

bool escrever(
    const QString& caminho, const std::vector<Aba>& abas, QString* erro, const QDateTime& quando)
{
    // A workbook must hold at least one sheet for any program to open it.
    static const std::vector<Aba> umaVazia{Aba{QStringLiteral("Planilha1"), {}, {}}};
    const std::vector<Aba>& folhas = abas.empty() ? umaVazia : abas;
    const std::vector<QString> nomes = nomesDasAbas(folhas);
    for (std::size_t i = 0; i < folhas.size(); ++i) {
        const QString motivo = foraDosLimites(folhas[i], nomes[i]);
        if (!motivo.isEmpty()) {
            if (erro)
                *erro = motivo;
            return false;
        }
    }

    std::vector<std::pair<QString, QByteArray>> entradas;
    entradas.reserve(5 + folhas.size());
    entradas.emplace_back(QStringLiteral("[Content_Types].xml"), tiposDeConteudo(folhas.size()));
    entradas.emplace_back(QStringLiteral("_rels/.rels"), relacoesDoPacote());
    entradas.emplace_back(QStringLiteral("xl/workbook.xml"), pastaDeTrabalho(nomes));
    entradas.emplace_back(
        QStringLiteral("xl/_rels/workbook.xml.rels"), relacoesDaPasta(folhas.size()));
    entradas.emplace_back(QStringLiteral("xl/styles.xml"), estilos());
    Colunas colunas;
    for (std::size_t i = 0; i < folhas.size(); ++i)
        entradas.emplace_back(
            QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), planilha(folhas[i], colunas));
    return OdsWriter::writeZip(caminho, entradas, erro, quando);
}

} // namespace XlsxSimples
