/*
 * Turns a grid text file into drawing points: the text is split into white-space tokens, a header
 * of keyword and value pairs is read first, and then one value per cell follows, row by row. Each
 * header value is checked and converted before any cell is read. Every cell whose value is a
 * finite number other than NODATA becomes a point at the cell's centre. Every fault ends the read
 * with an empty result and a message that gives the line and column of the offending token, or
 * only the path when no single token is to blame.
 */
#include "AsciiGrid.h"

#include "FileText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace host {

namespace {

// The six characters that the C locale's isspace accepts, tested directly so that the current
// locale plays no part.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// White-space separated tokens; an empty token is the end of the text.
class Tokens {
public:
    explicit Tokens(QByteArrayView text) : text_(text) { }

    // Skips separators, then takes the next run of other bytes; at the end of the text the run is
    // empty and start_ equals the text's size.
    QByteArrayView next()
    {
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
        start_ = at_;
        while (at_ < text_.size() && !isSpace(text_[at_]))
            ++at_;
        return text_.sliced(start_, at_ - start_);
    }
    // Where the last token starts.
    qint64 start() const { return start_; }
    // Bytes not yet scanned, after the last token returned.
    qint64 remaining() const { return text_.size() - at_; }

private:
    QByteArrayView text_;
    qint64 at_ = 0;
    qint64 start_ = 0;
};

// The whole token must be a number: a trailing byte that from_chars stops at makes the parse fail,
// so "12a" is refused and does not read as 12. The text forms "inf" and "nan" are accepted here,
// and callers reject them through isfinite where that matters.
bool parseNumber(QByteArrayView token, double* value)
{
    const char* begin = token.data();
    const char* end = begin + token.size();
    // from_chars takes no plus sign.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    const auto [stop, failure] = std::from_chars(begin, end, *value);
    return failure == std::errc() && stop == end;
}

// Integer from_chars takes no plus sign and no fraction, so "+5" and "5.0" both fail as counts.
bool parseCount(QByteArrayView token, qint64* value)
{
    const char* end = token.data() + token.size();
    const auto [stop, failure] = std::from_chars(token.data(), end, *value);
    return failure == std::errc() && stop == end;
}

// A token quoted in a message, cut short: a binary file's "token" can be megabytes long.
QString quoted(QByteArrayView token)
{
    constexpr qsizetype kShown = 24;
    // Only the first 24 bytes are converted; "…" is appended when the token is longer.
    const QString text = QString::fromUtf8(token.first(std::min(token.size(), kShown)));
    return QStringLiteral("«%1%2»").arg(
        text, token.size() > kShown ? QStringLiteral("…") : QString());
}

enum Key { Ncols, Nrows, Xll, Yll, Cellsize, Nodata, KeyCount };

struct Keyword {
    const char* name;
    Key key;
    bool centre; // the origin is the lower-left cell's centre, not its corner
};

// Two spellings share Xll and two share Yll, so at most six entries can be filled.
constexpr std::array<Keyword, 8> kKeywords = {{
    {"ncols", Ncols, false},
    {"nrows", Nrows, false},
    {"xllcorner", Xll, false},
    {"xllcenter", Xll, true},
    {"yllcorner", Yll, false},
    {"yllcenter", Yll, true},
    {"cellsize", Cellsize, false},
    {"nodata_value", Nodata, false},
}};

// Case-insensitive linear search, so "NCOLS" and "NODATA_value" both match.
const Keyword* keyword(QByteArrayView token)
{
    for (const Keyword& k : kKeywords)
        if (token.compare(QByteArrayView(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

struct HeaderEntry {
    QByteArrayView name;  // as the file spells it
    QByteArrayView value; // the token after it
    // Byte offset of the value in the file, used to point messages at it.
    qint64 offset = 0;    // of the value
    bool centre = false;
};

std::vector<BrivantoPonto> readGrid(const QString& path, const QString& layer, QString* error)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return {};
    const QByteArrayView text(bytes);
    auto failAt = [&](qint64 offset, const QString& message) {
        *error = errorAt(path, text, offset, message);
        return std::vector<BrivantoPonto>();
    };
    auto fail = [&](const QString& message) {
        *error = QStringLiteral("%1: %2").arg(displayPath(path), message);
        return std::vector<BrivantoPonto>();
    };

    // The header: keyword and value pairs up to the first token that is no keyword.
    Tokens tokens(text);
    // Indexed by Key; an empty optional means that the keyword has not been seen.
    std::array<std::optional<HeaderEntry>, KeyCount> header;
    QByteArrayView token = tokens.next();
    // Each pass reads one keyword and its value. A seventh keyword always repeats one of the six
    // keys and fails before the loop bound is reached.
    for (size_t read = 0; read <= kKeywords.size(); ++read) {
        const Keyword* k = keyword(token);
        if (!k)
            break;
        const qint64 keyAt = tokens.start();
        std::optional<HeaderEntry>& entry = header[k->key];
        // A repeat is refused even under the other spelling: "xllcorner" followed by "xllcenter"
        // names both in the message.
        if (entry)
            return failAt(keyAt,
                QStringLiteral("«%1» repete «%2» no cabeçalho")
                    .arg(QString::fromLatin1(token), QString::fromLatin1(entry->name)));
        const QByteArrayView value = tokens.next();
        if (value.isEmpty())
            return failAt(tokens.start(),
                QStringLiteral("falta o valor de «%1»").arg(QString::fromLatin1(token)));
        // The value's offset is taken now, because the next call to next() moves start().
        entry = HeaderEntry{token, value, tokens.start(), k->centre};
        token = tokens.next();
    }
    // The first token after the header, which is also the first cell value; at end of text this is
    // the text's size.
    const qint64 firstValueAt = tokens.start();
    const char* const required[]
        = {"ncols", "nrows", "xllcorner ou xllcenter", "yllcorner ou yllcenter", "cellsize"};
    for (int k = Ncols; k <= Cellsize; ++k)
        if (!header[size_t(k)]) {
            double ignored = 0;
            // When a required key is missing and the header stopped at a token that is not a
            // number, that token is most likely a misspelled keyword. For example, "xllcornr 10"
            // is reported as an unknown keyword «xllcornr», not as a missing "xllcorner ou
            // xllcenter".
            if (!token.isEmpty() && !parseNumber(token, &ignored))
                return failAt(firstValueAt,
                    QStringLiteral("palavra-chave desconhecida no cabeçalho: %1")
                        .arg(quoted(token)));
            return failAt(firstValueAt,
                QStringLiteral("cabeçalho incompleto: falta «%1»").arg(QLatin1String(required[k])));
        }

    // Messages use the keyword as the file spells it, for example "NROWS".
    auto entryName = [&](Key k) { return QString::fromLatin1(header[k]->name); };
    qint64 columns = 0, rows = 0;
    for (Key k : {Ncols, Nrows}) {
        qint64& count = k == Ncols ? columns : rows;
        if (!parseCount(header[k]->value, &count) || count < 1)
            return failAt(header[k]->offset,
                QStringLiteral("«%1» deve ser um número inteiro positivo, não %2")
                    .arg(entryName(k), quoted(header[k]->value)));
    }
    double x0 = 0, y0 = 0, cell = 0;
    for (Key k : {Xll, Yll, Cellsize}) {
        double& value = k == Xll ? x0 : k == Yll ? y0 : cell;
        // !(value > 0) also refuses a cell size of zero or a negative one.
        if (!parseNumber(header[k]->value, &value) || !std::isfinite(value)
            || (k == Cellsize && !(value > 0))) {
            const QString form = k == Cellsize
                ? QStringLiteral("«%1» deve ser um número positivo, não %2")
                : QStringLiteral("«%1» deve ser um número, não %2");
            return failAt(header[k]->offset, form.arg(entryName(k), quoted(header[k]->value)));
        }
    }
    double nodata = -9999;
    if (header[Nodata] && !parseNumber(header[Nodata]->value, &nodata))
        return failAt(header[Nodata]->offset,
            QStringLiteral("«%1» deve ser um número, não %2")
                .arg(entryName(Nodata), quoted(header[Nodata]->value)));

    // Each count is at most the bound, so the product cannot overflow.
    if (columns > kMaxDrawingPoints || rows > kMaxDrawingPoints
        || columns * rows > kMaxDrawingPoints)
        return fail(QStringLiteral("a grade tem %1 × %2 células; o limite é %3")
                        .arg(QString::number(columns), QString::number(rows),
                            QString::number(kMaxDrawingPoints)));
    const qint64 cells = columns * rows;

    // A value takes at least one character and a separator, so a header that claims more
    // cells than the file holds cannot make us reserve more than the file's size.
    std::vector<BrivantoPonto> grid;
    // The first value's token has already been consumed, so its length is added back. For example,
    // the data "1 2 3\n" gives (1 + 5 + 1) / 2 = 3.
    grid.reserve(size_t(std::min(cells, (token.size() + tokens.remaining() + 1) / 2)));
    // Cell centres: from the corner, half a cell in; from the centre, as given.
    const double halfX = header[Xll]->centre ? 0.0 : 0.5;
    const double halfY = header[Yll]->centre ? 0.0 : 0.5;
    for (qint64 r = 0; r < rows; ++r)
        for (qint64 c = 0; c < columns; ++c) {
            // The first cell's token was read by the header loop.
            if (r > 0 || c > 0)
                token = tokens.next();
            if (token.isEmpty())
                return failAt(tokens.start(),
                    QStringLiteral("dados incompletos: %1 valores para %2 × %3 células")
                        .arg(QString::number(r * columns + c), QString::number(columns),
                            QString::number(rows)));
            double z = 0;
            if (!parseNumber(token, &z))
                return failAt(
                    tokens.start(), QStringLiteral("valor inválido: %1").arg(quoted(token)));
            // Skipped cells take no number, so names run over the kept points only: with cells 5,
            // NODATA, 7 the names are 1 and 2.
            if (z == nodata || !std::isfinite(z))
                continue;
            BrivantoPonto p;
            p.nome = QString::number(grid.size() + 1);
            p.e = x0 + (double(c) + halfX) * cell;
            // Row 0 is the top row. With 3 rows, a corner y0 of 0 and a cell of 10, row 0 lies at
            // n = 25 and row 2 at n = 5.
            p.n = y0 + (double(rows - r - 1) + halfY) * cell; // rows run north to south
            p.cota = z;
            p.camada = layer;
            grid.push_back(std::move(p));
        }
    // Any token left after the last cell means that the file holds more values than the header's
    // counts.
    if (!tokens.next().isEmpty())
        return failAt(tokens.start(),
            QStringLiteral("há valores além das %1 × %2 células do cabeçalho")
                .arg(QString::number(columns), QString::number(rows)));
    if (grid.empty())
        return fail(QStringLiteral("nenhuma célula da grade tem valor (todas são NODATA)"));
    return grid;
}

} // namespace

// The reason is copied out even on success, when it is empty, so a caller's earlier message is
// cleared.
std::vector<BrivantoPonto> pointsFromAsciiGrid(
    const QString& path, const QString& layer, QString* error)
{
    QString reason;
    std::vector<BrivantoPonto> points = readGrid(path, layer, &reason);
    if (error)
        *error = reason;
    return points;
}

} // namespace host
