#include "XlsxSimples.h"

#include "Pacote.h"
#include "TopoTexto.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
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

// A number of bytes known to lie between two bounds.
struct Faixa {
    std::uint64_t minimo = 0;
    std::uint64_t maximo = 0;
};

// The length of poeNumero's text for a finite `v`: an optional sign, the integer digits, the
// point and six decimals. Below 1 there is one integer digit, and rounding keeps it one
// (0.9999996 gives 1.000000). From 1 on, |v| in [2^(e-1), 2^e) has floor(log10 |v|) + 1 digits,
// which is floor((e - 1) log10 2) + 1 or one more; rounding may carry into one digit more still
// (9.9999996 gives 10.000000).
Faixa tamanhoDoNumero(double v)
{
    const double x = v == 0 ? 0.0 : v;
    const std::uint64_t sinal = x < 0 ? 1 : 0;
    const double a = std::fabs(x);
    constexpr std::uint64_t kPontoEDecimais = 7;
    if (a < 1)
        return {sinal + 1 + kPontoEDecimais, sinal + 1 + kPontoEDecimais};
    int e = 0;
    std::frexp(a, &e);
    constexpr double kLog10De2 = 0.30102999566398119521;
    const auto digitos = std::uint64_t(std::floor(double(e - 1) * kLog10De2)) + 1;
    return {sinal + digitos + kPontoEDecimais, sinal + digitos + 2 + kPontoEDecimais};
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

// The fixed texts of the worksheet part, which the writer writes and the measure counts.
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
// Every style index is one digit.
constexpr std::uint64_t kEstiloEmBytes = 1;
constexpr std::uint64_t kCelulaDeNumero
    = kAbreCelula.size() + kEstiloDoNumero.size() + kEstiloEmBytes + kAbreValor.size()
    + kFechaValor.size();
constexpr std::uint64_t kCelulaDeTexto = kAbreCelula.size() + kEstiloDoTexto.size()
    + kEstiloEmBytes + kAbreTexto.size() + kFechaTexto.size();
constexpr std::uint64_t kLinha = kAbreLinha.size() + kMeioDaLinha.size() + kFechaLinha.size();

// What a value becomes: no cell, a number cell or a text cell. The one place where the type of
// a value decides, for the writer and the measure alike.
struct Celula {
    enum Tipo { kNenhuma, kNumero, kTextual } tipo = kNenhuma;
    Estilo estilo = kTexto;
    double numero = 0;
    QString texto;
};

Celula celula(const QVariant& v)
{
    Celula c;
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate dia = v.toDate();
        if (dia.isValid())
            c = {Celula::kNumero, kData, double(QDate(1899, 12, 30).daysTo(dia)), {}};
        return c;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // NaN and the infinities have no form that a spreadsheet program reads as a number.
        const double x = v.toDouble();
        if (std::isfinite(x))
            c = {Celula::kNumero, kDecimal, x, {}};
        return c;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        c = {Celula::kNumero, kInteiro, v.toDouble(), {}};
        return c;
    default:
        c.texto = v.toString();
        if (!c.texto.isEmpty())
            c.tipo = Celula::kTextual;
        return c;
    }
}

void abreCelula(Saida& s, const QByteArray& coluna, const QByteArray& linha)
{
    s.poe(kAbreCelula);
    s.poe(coluna);
    s.poe(linha);
}

void poeCelulaNumero(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, double valor)
{
    abreCelula(s, coluna, linha);
    s.poe(kEstiloDoNumero);
    s.poeInteiro(estilo);
    s.poe(kAbreValor);
    poeNumero(s, valor);
    s.poe(kFechaValor);
}

void poeCelulaTexto(
    Saida& s, const QByteArray& coluna, const QByteArray& linha, Estilo estilo, QStringView texto)
{
    abreCelula(s, coluna, linha);
    s.poe(kEstiloDoTexto);
    s.poeInteiro(estilo);
    s.poe(kAbreTexto);
    poeTexto(s, texto);
    s.poe(kFechaTexto);
}

void poeCelula(Saida& s, const QByteArray& coluna, const QByteArray& linha, const QVariant& v)
{
    const Celula c = celula(v);
    if (c.tipo == Celula::kNumero)
        poeCelulaNumero(s, coluna, linha, c.estilo, c.numero);
    else if (c.tipo == Celula::kTextual)
        poeCelulaTexto(s, coluna, linha, c.estilo, c.texto);
}

// The worksheet part, row after row; it stops early once the output has failed.
void planilha(Saida& s, const Aba& aba, Colunas& colunas)
{
    s.poe(kDeclaracao);
    s.poe(kInicioDaPlanilha);
    const QByteArray um("1");
    for (qsizetype j = 0; j < aba.cabecalho.size(); ++j)
        poeCelulaTexto(s, colunas[j], um, kCabecalho, aba.cabecalho[j]);
    s.poe(kFimDoCabecalho);
    QByteArray r;
    for (std::size_t k = 0; k < aba.linhas.size() && s.ok(); ++k) {
        r.setNum(qulonglong(k) + 2);
        s.poe(kAbreLinha);
        s.poe(r);
        s.poe(kMeioDaLinha);
        const QList<QVariant>& valores = aba.linhas[k];
        for (qsizetype j = 0; j < valores.size(); ++j)
            poeCelula(s, colunas[j], r, valores[j]);
        s.poe(kFechaLinha);
    }
    s.poe(kFimDaPlanilha);
}

std::uint64_t algarismos(std::uint64_t n)
{
    std::uint64_t k = 1;
    for (; n >= 10; n /= 10)
        ++k;
    return k;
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
constexpr qsizetype kMaxCaracteres = 32767;

// Why a sheet cannot be written (empty when it fits), and the size of its part.
struct Exame {
    QString motivo;
    Faixa tamanho;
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
    const auto celulaLonga = [&](qsizetype tamanho, std::size_t linha, qsizetype coluna) {
        exame.motivo
            = QStringLiteral("A aba \"%1\" tem uma célula de %2 caracteres (linha %3, coluna "
                             "%4); uma célula XLSX admite no máximo 32.767.")
                  .arg(nome, contagem(double(tamanho)), contagem(double(linha)),
                      contagem(double(coluna + 1)));
    };

    std::uint64_t exato = kDeclaracao.size() + kInicioDaPlanilha.size() + kFimDoCabecalho.size()
        + kFimDaPlanilha.size();
    std::uint64_t folga = 0;
    for (qsizetype j = 0; j < aba.cabecalho.size(); ++j) {
        const QString& texto = aba.cabecalho[j];
        if (texto.size() > kMaxCaracteres) {
            celulaLonga(texto.size(), 1, j);
            return exame;
        }
        exato += kCelulaDeTexto + std::uint64_t(colunas[j].size()) + 1
            + Pacote::tamanhoDoTexto(texto, false);
    }
    // A column that repeats one text (a unit, a category, one QString copied down the rows)
    // has it measured once: the text of each column's last text cell, and its bytes.
    struct Ultimo {
        QString texto;
        std::uint64_t bytes = 0;
    };
    std::vector<Ultimo> ultimos(static_cast<std::size_t>(largura));
    for (std::size_t k = 0; k < aba.linhas.size(); ++k) {
        const std::uint64_t linha = algarismos(k + 2);
        exato += kLinha + linha;
        const QList<QVariant>& valores = aba.linhas[k];
        for (qsizetype j = 0; j < valores.size(); ++j) {
            const Celula c = celula(valores[j]);
            if (c.tipo == Celula::kNumero) {
                const Faixa numero = tamanhoDoNumero(c.numero);
                exato += kCelulaDeNumero + std::uint64_t(colunas[j].size()) + linha
                    + numero.minimo;
                folga += numero.maximo - numero.minimo;
            } else if (c.tipo == Celula::kTextual) {
                if (c.texto.size() > kMaxCaracteres) {
                    celulaLonga(c.texto.size(), k + 2, j);
                    return exame;
                }
                // The last text is held, so the same buffer means the same characters.
                Ultimo& u = ultimos[std::size_t(j)];
                if (c.texto.constData() != u.texto.constData() || c.texto.size() != u.texto.size())
                    u = {c.texto, Pacote::tamanhoDoTexto(c.texto, false)};
                exato += kCelulaDeTexto + std::uint64_t(colunas[j].size()) + linha + u.bytes;
            }
        }
    }
    exame.tamanho = {exato, exato + folga};
    return exame;
}

} // namespace

bool escrever(
    const QString& caminho, const std::vector<Aba>& abas, QString* erro, const QDateTime& quando)
{
    // A workbook must hold at least one sheet for any program to open it.
    static const std::vector<Aba> umaVazia{Aba{QStringLiteral("Planilha1"), {}, {}}};
    const std::vector<Aba>& folhas = abas.empty() ? umaVazia : abas;
    const std::vector<QString> nomes = nomesDasAbas(folhas);
    Colunas colunas;
    std::vector<Faixa> tamanhos;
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
    std::uint64_t folga = 0;
    for (std::size_t i = 0; i < folhas.size(); ++i) {
        entradas.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
            tamanhos[i].maximo,
            [&aba = folhas[i], &colunas](Saida& s) { planilha(s, aba, colunas); }});
        folga += tamanhos[i].maximo - tamanhos[i].minimo;
    }
    // Within a few bytes per number of the format's 4 GiB, the lengths of the numbers decide
    // whether the archive fits: then the worksheets are measured by writing them nowhere.
    const std::uint64_t maximo = Pacote::tamanhoDoArquivo(entradas);
    if (maximo > Pacote::kMaximoDoArquivo && maximo - folga <= Pacote::kMaximoDoArquivo) {
        for (std::size_t i = 0; i < folhas.size(); ++i) {
            Saida contagem;
            planilha(contagem, folhas[i], colunas);
            entradas[std::size(fixas) + i].tamanho = contagem.total();
        }
    }
    return Pacote::gravarZip(caminho, entradas, erro, quando);
}

} // namespace XlsxSimples
