/*
 * Reads a drawing file into a DrawingFile. A path ending in .asc becomes grid points on one grey
 * layer; any other file is read whole and parsed by JsonReader, a cursor that fills the layers,
 * points, polylines and stored objects directly. Each section reader passes the cursor a callable
 * that builds a member's name only when a fault needs it. The cursor keeps only the first fault
 * and its byte, and readJsonDrawing turns that into the error text. The caller's drawing is
 * replaced only when the whole text has been read.
 */
#include "DrawingFile.h"

#include "FileText.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <charconv>

namespace host {

namespace {

// JSON (RFC 8259) read straight into the drawing's records, without a document tree in between:
// a drawing of a million points would need several times its size for the tree alone.

enum class Kind { Object, Array, String, Number, Boolean, Null, End, Other };

// Gives the phrase for a kind in messages. End and Other fall through to the generic phrase,
// because expect reports them through unexpected and never names them.
QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Object:
        return QStringLiteral("um objeto");
    case Kind::Array:
        return QStringLiteral("uma lista");
    case Kind::String:
        return QStringLiteral("um texto");
    case Kind::Number:
        return QStringLiteral("um número");
    case Kind::Boolean:
        return QStringLiteral("true ou false");
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::End:
    case Kind::Other:
        break;
    }
    return QStringLiteral("um valor");
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns -1 for any byte that is not a hexadecimal digit, which hex4 takes as a failed escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes one code point as one to four UTF-8 bytes. For example, U+00E9 takes the two-byte
// branch: 0xC0|(0xE9>>6) gives 0xC3, and 0x80|(0xE9&0x3F) gives 0xA9. The callers pass at most
// 0x10FFFF, because a lone surrogate is rejected before this runs.
void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Stored objects nest a few levels; far deeper nesting is a broken or hostile file.
constexpr int kMaxDepth = 64;

// The last text read through it, so that a million points on one layer share one string.
struct Interned {
    // A view into the file's text, compared byte for byte with the next raw text. It is valid only
    // while that text lives.
    QByteArrayView raw;
    QString text;
};

// A cursor over the text that keeps the first fault. The readers take the name of the value
// they expect as a callable, called only on a fault, so that reading builds no names.
class JsonReader {
public:
    // errorAt_ starts at the first byte, so errorOffset is 0 until a fault is recorded.
    explicit JsonReader(QByteArrayView text)
        : begin_(text.data()), at_(begin_), end_(begin_ + text.size()), errorAt_(begin_)
    {
        // RFC 8259 lets a reader ignore a byte-order mark, and Windows editors write one.
        if (text.startsWith("\xEF\xBB\xBF"))
            at_ += 3;
    }

    qint64 errorOffset() const { return errorAt_ - begin_; }
    const QString& errorText() const { return error_; }

    // Where the next value starts.
    const char* position()
    {
        skipSpace();
        return at_;
    }

    // Only the first fault is kept. A caller that unwinds after a failed read and calls fail again
    // cannot hide the real cause. It always returns false, so it can end a return or a || chain.
    bool fail(const char* at, const QString& message)
    {
        if (error_.isEmpty()) {
            errorAt_ = at;
            error_ = message;
        }
        return false;
    }

    // Peeks without consuming. A boolean or null is recognised by its first letter only, and
    // literal checks the rest of the word later.
    Kind next()
    {
        skipSpace();
        if (at_ == end_)
            return Kind::End;
        switch (*at_) {
        case '{':
            return Kind::Object;
        case '[':
            return Kind::Array;
        case '"':
            return Kind::String;
        case 't':
        case 'f':
            return Kind::Boolean;
        case 'n':
            return Kind::Null;
        default:
            return *at_ == '-' || isDigit(*at_) ? Kind::Number : Kind::Other;
        }
    }

    // Consumes nothing. For example, a text where a number is wanted gives "…: esperado um número,
    // não um texto". End of text and stray bytes go to unexpected instead, which names the byte or
    // the early end.
    template <typename Name> bool expect(Kind wanted, const Name& name)
    {
        const Kind found = next();
        if (found == wanted)
            return true;
        if (found == Kind::End || found == Kind::Other)
            return unexpected();
        return fail(at_,
            QStringLiteral("%1: esperado %2, não %3")
                .arg(name(), kindName(wanted), kindName(found)));
    }

    template <typename Name>
    bool readString(const Name& name, QString* out, Interned* interned = nullptr)
    {
        return expect(Kind::String, name) && string(out, interned);
    }

    template <typename Name> bool readNumber(const Name& name, double* out)
    {
        return expect(Kind::Number, name) && number(out);
    }

    // expect leaves the cursor on the 't' or 'f', so the value is known before literal consumes
    // the word.
    template <typename Name> bool readBool(const Name& name, bool* out)
    {
        if (!expect(Kind::Boolean, name))
            return false;
        *out = *at_ == 't';
        return literal(*out ? "true" : "false");
    }

    // Calls each(index) for every element; each reads its element or fails.
    template <typename Name, typename Each> bool readArray(const Name& name, Each each)
    {
        return readItems(Kind::Array, ']', name, each);
    }

    // Calls each(key) for every member, at its value; each reads the value or fails.
    template <typename Name, typename Each> bool readObject(const Name& name, Each each)
    {
        // The index is not used for members. The key is read with the same string reader as
        // values, so escapes and UTF-8 in keys are checked too.
        return readItems(Kind::Object, '}', name, [&](qint64) {
            skipSpace();
            if (at_ == end_)
                return unexpected();
            if (*at_ != '"')
                return fail(at_,
                    QStringLiteral("%1: esperado o nome de um membro, entre aspas").arg(name()));
            QString key;
            if (!string(&key))
                return false;
            skipSpace();
            if (at_ == end_)
                return unexpected();
            if (*at_ != ':')
                return fail(
                    at_, QStringLiteral("%1: esperado «:» depois de \"%2\"").arg(name(), key));
            ++at_;
            return each(key);
        });
    }

    // Reads any value and drops it, checking it as strictly as the values kept.
    bool skipValue(const QString& name, int depth)
    {
        // Callers pass depth 1 for a member's value, and each nested list or object adds one. A
        // value nested more than 64 levels fails here, before the recursion can grow the stack
        // further.
        if (depth > kMaxDepth)
            return fail(at_,
                QStringLiteral("%1: mais de %2 níveis de listas e objetos")
                    .arg(name, QString::number(kMaxDepth)));
        // Wraps the fixed name so nested readers report every fault inside a skipped value under
        // the member that holds it.
        const auto self = [&name] { return name; };
        switch (next()) {
        case Kind::Object:
            return readObject(self, [&](const QString&) { return skipValue(name, depth + 1); });
        case Kind::Array:
            return readArray(self, [&](qint64) { return skipValue(name, depth + 1); });
        case Kind::String: {
            QString ignored;
            return string(&ignored);
        }
        case Kind::Number: {
            double ignored = 0;
            return number(&ignored);
        }
        case Kind::Boolean: {
            bool ignored = false;
            return readBool(self, &ignored);
        }
        case Kind::Null:
            return literal("null");
        case Kind::End:
        case Kind::Other:
            break;
        }
        return unexpected();
    }

private:
    // The elements of a list or the members of an object, item(index) reading each, up to the
    // closing bracket.
    template <typename Name, typename Item>
    bool readItems(Kind kind, char close, const Name& name, Item item)
    {
        // Moves past the opening bracket that expect only looked at. An empty container is closed
        // at once without calling item.
        if (!expect(kind, name))
            return false;
        ++at_;
        skipSpace();
        if (at_ < end_ && *at_ == close) {
            ++at_;
            return true;
        }
        // Every item takes at least one byte, so the loop ends with the text.
        for (qint64 i = 0;; ++i) {
            if (!item(i))
                return false;
            skipSpace();
            if (at_ == end_)
                return unexpected();
            if (*at_ == close) {
                ++at_;
                return true;
            }
            // A trailing comma, as in "[1,]", passes this check. The next item call then finds ']'
            // where a value should be and fails through unexpected.
            if (*at_ != ',')
                return fail(at_,
                    QStringLiteral("%1: esperado «,» ou «%2»")
                        .arg(name(), QString(QLatin1Char(close))));
            ++at_;
        }
    }

    void skipSpace()
    {
        // Only the four whitespace bytes JSON allows are skipped. Any other byte, such as a form
        // feed, stops the cursor.
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    // Printable ASCII is quoted as a character. Any other byte is shown in lowercase hexadecimal,
    // so 0xC3 reads "byte inesperado 0xc3".
    bool unexpected()
    {
        if (at_ == end_)
            return fail(at_, QStringLiteral("o arquivo terminou antes do fim do desenho"));
        const uchar c = uchar(*at_);
        return fail(at_,
            c >= 0x21 && c < 0x7F
                ? QStringLiteral("caractere inesperado «%1»").arg(QLatin1Char(char(c)))
                : QStringLiteral("byte inesperado 0x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
    }

    // The whole word must be present before the end of the text. A byte right after it, as in
    // "truex", is left for the enclosing reader's separator check.
    bool literal(QByteArrayView word)
    {
        if (end_ - at_ >= word.size() && QByteArrayView(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return fail(
            at_, QStringLiteral("valor desconhecido (true, false e null são os nomes que valem)"));
    }

    // At the opening quote.
    bool string(QString* out, Interned* interned = nullptr)
    {
        // The fast path scans up to the first quote, backslash or control byte.
        const char* const open = at_;
        const char* p = at_ + 1;
        // Most texts hold no escape: they are taken as they stand in the file.
        uchar bits = 0;
        while (p < end_ && *p != '"' && *p != '\\' && uchar(*p) >= 0x20)
            bits |= uchar(*p++);
        if (p < end_ && *p == '"') {
            const QByteArrayView raw(open + 1, p - open - 1);
            at_ = p + 1;
            // Interned text matches on identical raw bytes. A million points that repeat one layer
            // name then reuse one shared QString instead of decoding each.
            if (interned && raw == interned->raw) {
                *out = interned->text;
                return true;
            }
            if (bits < 0x80)
                *out = QString::fromLatin1(raw);
            else if (!decode(raw, open, out))
                return false;
            if (interned)
                *interned = {raw, *out};
            return true;
        }
        // This is the slow path for texts with escapes or bad bytes. The prefix the fast scan
        // passed is copied, and reading resumes at p, where the scan stopped.
        QByteArray utf8(open + 1, p - open - 1);
        for (;;) {
            if (p == end_)
                return fail(open, QStringLiteral("texto sem as aspas de fechamento"));
            const char c = *p;
            if (c == '"')
                break;
            if (uchar(c) < 0x20)
                return fail(p,
                    QStringLiteral(
                        "caractere de controle dentro de um texto (escreva \\n, \\t...)"));
            if (c != '\\') {
                utf8 += c;
                ++p;
                continue;
            }
            const char* const escape = p;
            // A backslash as the very last byte leaves no escape letter, so it is reported as a
            // text that never closed.
            if (end_ - p < 2)
                return fail(open, QStringLiteral("texto sem as aspas de fechamento"));
            const char e = p[1];
            p += 2;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                utf8 += e;
                break;
            case 'b':
                utf8 += '\b';
                break;
            case 'f':
                utf8 += '\f';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            case 't':
                utf8 += '\t';
                break;
            case 'u': {
                char32_t code = 0;
                if (!hex4(p, &code))
                    return fail(
                        escape, QStringLiteral("sequência \\u sem quatro algarismos hexadecimais"));
                p += 4;
                // A UTF-16 surrogate pair in two escapes makes one character.
                if (code >= 0xD800 && code < 0xE000) {
                    char32_t low = 0;
                    if (code >= 0xDC00 || end_ - p < 6 || p[0] != '\\' || p[1] != 'u'
                        || !hex4(p + 2, &low) || low < 0xDC00 || low >= 0xE000)
                        return fail(escape,
                            QStringLiteral("sequência \\u de um substituto UTF-16 sem o seu par"));
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    p += 6;
                }
                appendUtf8(utf8, code);
                break;
            }
            default:
                return fail(escape,
                    QStringLiteral("sequência de escape inválida «\\%1»")
                        .arg(QString::fromUtf8(&e, 1)));
            }
        }
        at_ = p + 1;
        // Raw bytes above 0x7F are copied without a check, so the whole buffer is validated as
        // UTF-8 here.
        return decode(utf8, open, out);
    }

    bool hex4(const char* p, char32_t* code) const
    {
        if (end_ - p < 4)
            return false;
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p[i]);
            if (d < 0)
                return false;
            *code = *code * 16 + char32_t(d);
        }
        return true;
    }

    bool decode(QByteArrayView utf8, const char* at, QString* out)
    {
        // A stateless decoder judges this buffer alone, so hasError covers exactly this text and
        // nothing carried over from before.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *out = decoder.decode(utf8);
        return !decoder.hasError() || fail(at, QStringLiteral("texto que não é UTF-8 válido"));
    }

    // At a minus sign or a digit. The grammar is checked here: from_chars alone would take
    // "inf", "nan" and leading zeros.
    bool number(double* out)
    {
        const char* const start = at_;
        const char* p = at_;
        auto digits = [&] {
            const char* first = p;
            while (p < end_ && isDigit(*p))
                ++p;
            return p > first;
        };
        if (*p == '-')
            ++p;
        // A leading zero is taken alone. In "012" the number read is 0, and the enclosing reader
        // then fails on "12" for want of a comma.
        bool ok = p < end_ && *p == '0' ? (++p, true) : digits();
        if (ok && p < end_ && *p == '.') {
            ++p;
            ok = digits();
        }
        if (ok && p < end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end_ && (*p == '+' || *p == '-'))
                ++p;
            ok = digits();
        }
        if (!ok)
            return fail(start, QStringLiteral("número mal escrito"));
        // Only the span already checked is given to from_chars. It can still fail on range:
        // "1e999" is reported with at most its first 32 characters.
        const auto [stop, failure] = std::from_chars(start, p, *out);
        if (failure != std::errc() || stop != p)
            return fail(start,
                QStringLiteral("número fora do intervalo: %1")
                    .arg(QString::fromLatin1(start, std::min<qsizetype>(p - start, 32))));
        at_ = p;
        return true;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    const char* errorAt_;
    QString error_;
};

// The name of a member of the drawing, for messages.
auto named(const char* name)
{
    // Captures only the pointer. This is sound because every caller passes a string literal.
    return [name] { return QString::fromLatin1(name); };
}

// Each layer starts white and visible, and only "nome" is required. Unknown members are checked
// and dropped. A repeated member overwrites the earlier one, and a repeated "camadas" replaces the
// list because it is cleared first.
bool readLayers(JsonReader& r, std::vector<Layer>* layers)
{
    layers->clear();
    return r.readArray(named("camadas"), [&](qint64 i) {
        const char* const start = r.position();
        const auto member = [i](const char* key) {
            return [i, key] {
                return QStringLiteral("camadas[%1].%2").arg(i).arg(QLatin1String(key));
            };
        };
        Layer layer{QString(), QColor(Qt::white), true};
        const bool ok = r.readObject([i] { return QStringLiteral("camadas[%1]").arg(i); },
            [&](const QString& key) {
                if (key == u"nome")
                    return r.readString(member("nome"), &layer.name);
                if (key == u"visivel")
                    return r.readBool(member("visivel"), &layer.visible);
                if (key == u"cor") {
                    const char* const at = r.position();
                    QString name;
                    if (!r.readString(member("cor"), &name))
                        return false;
                    // QColor accepts any colour name Qt parses, not only #rrggbb. An invalid
                    // result fails at the start of the string.
                    layer.color = QColor(name);
                    return layer.color.isValid()
                        || r.fail(at,
                            QStringLiteral("camadas[%1].cor: cor inválida \"%2\" (use #rrggbb)")
                                .arg(QString::number(i), name));
                }
                return r.skipValue(
                    QStringLiteral("camadas[%1].%2").arg(QString::number(i), key), 1);
            });
        if (!ok)
            return false;
        if (layer.name.isEmpty())
            return r.fail(
                start, QStringLiteral("camadas[%1]: falta o nome da camada (\"nome\")").arg(i));
        layers->push_back(std::move(layer));
        return true;
    });
}

// Each point is a fixed array of five values in kValues order. One Interned record serves the
// whole list, so consecutive points on the same layer share its name string.
bool readPoints(JsonReader& r, std::vector<BrivantoPonto>* points)
{
    static const char* const kValues[] = {"nome", "E", "N", "cota", "camada"};
    points->clear();
    Interned layer;
    return r.readArray(named("pontos"), [&](qint64 i) {
        const char* const start = r.position();
        // The limit is checked before reading the point, so a list with too many points fails at
        // the first extra one.
        if (i >= kMaxDrawingPoints)
            return r.fail(start,
                QStringLiteral("pontos: mais de %1 pontos, o que o anfitrião comporta")
                    .arg(kMaxDrawingPoints));
        const auto value = [i](int j) {
            return [i, j] {
                return QStringLiteral("pontos[%1][%2] (%3)")
                    .arg(i)
                    .arg(j)
                    .arg(QLatin1String(kValues[j]));
            };
        };
        const auto mismatch = [i](qint64 count) {
            return QStringLiteral("pontos[%1]: um ponto tem 5 valores (nome, E, N, cota, camada), "
                                  "este tem %2")
                .arg(QString::number(i),
                    count > 5 ? QStringLiteral("mais") : QString::number(count));
        };
        BrivantoPonto p;
        qint64 count = 0;
        const bool ok = r.readArray([i] { return QStringLiteral("pontos[%1]").arg(i); },
            [&](qint64 j) {
                // Count is the number of elements seen so far. A sixth element fails at its own
                // position with "mais". A short point, such as ["P1", 10, 20], reaches the check
                // below with count 3.
                count = j + 1;
                switch (j) {
                case 0:
                    return r.readString(value(0), &p.nome);
                case 1:
                    return r.readNumber(value(1), &p.e);
                case 2:
                    return r.readNumber(value(2), &p.n);
                case 3:
                    return r.readNumber(value(3), &p.cota);
                case 4: {
                    const char* const at = r.position();
                    return r.readString(value(4), &p.camada, &layer)
                        && (!p.camada.isEmpty()
                            || r.fail(at,
                                QStringLiteral("pontos[%1][4] (camada): falta o nome da camada")
                                    .arg(i)));
                }
                default:
                    return r.fail(r.position(), mismatch(count));
                }
            });
        if (!ok)
            return false;
        if (count < 5)
            return r.fail(start, mismatch(count));
        points->push_back(std::move(p));
        return true;
    });
}

// Reads a list of [x, y] pairs into QPointF. Each pair must have exactly two numbers, counted as
// in readPoints.
bool readVertices(JsonReader& r, qint64 line, std::vector<QPointF>* vertices)
{
    vertices->clear();
    return r.readArray([line] { return QStringLiteral("polilinhas[%1].vertices").arg(line); },
        [&](qint64 j) {
            const char* const start = r.position();
            if (j >= kMaxDrawingPoints)
                return r.fail(start,
                    QStringLiteral("polilinhas[%1].vertices: mais de %2 vértices")
                        .arg(QString::number(line), QString::number(kMaxDrawingPoints)));
            const auto mismatch = [line, j](qint64 count) {
                return QStringLiteral(
                    "polilinhas[%1].vertices[%2]: um vértice tem 2 valores (x, y), "
                    "este tem %3")
                    .arg(QString::number(line), QString::number(j),
                        count > 2 ? QStringLiteral("mais") : QString::number(count));
            };
            double xy[2] = {0, 0};
            qint64 count = 0;
            const bool ok = r.readArray(
                [line, j] {
                    return QStringLiteral("polilinhas[%1].vertices[%2]").arg(line).arg(j);
                },
                [&](qint64 k) {
                    count = k + 1;
                    if (k >= 2)
                        return r.fail(r.position(), mismatch(count));
                    return r.readNumber(
                        [line, j, k] {
                            return QStringLiteral("polilinhas[%1].vertices[%2][%3] (%4)")
                                .arg(line)
                                .arg(j)
                                .arg(k)
                                .arg(k == 0 ? QLatin1String("x") : QLatin1String("y"));
                        },
                        &xy[k]);
                });
            if (!ok)
                return false;
            if (count < 2)
                return r.fail(start, mismatch(count));
            vertices->emplace_back(xy[0], xy[1]);
            return true;
        });
}

bool readPolylines(JsonReader& r, std::vector<BrivantoLinha>* lines)
{
    lines->clear();
    // Counts vertices across every polyline in this list, so many short lines are bounded together
    // by the same limit as one long line.
    qint64 vertices = 0;
    return r.readArray(named("polilinhas"), [&](qint64 i) {
        const char* const start = r.position();
        const auto member = [i](const char* key) {
            return [i, key] {
                return QStringLiteral("polilinhas[%1].%2").arg(i).arg(QLatin1String(key));
            };
        };
        BrivantoLinha line;
        // Only the presence of "vertices" is required. An empty list passes and yields a polyline
        // with no vertices.
        bool hasVertices = false;
        const bool ok = r.readObject([i] { return QStringLiteral("polilinhas[%1]").arg(i); },
            [&](const QString& key) {
                if (key == u"camada")
                    return r.readString(member("camada"), &line.camada);
                if (key == u"vertices") {
                    hasVertices = true;
                    return readVertices(r, i, &line.vertices);
                }
                return r.skipValue(
                    QStringLiteral("polilinhas[%1].%2").arg(QString::number(i), key), 1);
            });
        if (!ok)
            return false;
        if (line.camada.isEmpty())
            return r.fail(
                start, QStringLiteral("polilinhas[%1]: falta a camada (\"camada\")").arg(i));
        if (!hasVertices)
            return r.fail(
                start, QStringLiteral("polilinhas[%1]: faltam os vértices (\"vertices\")").arg(i));
        // The total is checked after the line is read, so the fault points at the start of the
        // polyline that crossed the limit.
        vertices += qint64(line.vertices.size());
        if (vertices > kMaxDrawingPoints)
            return r.fail(start,
                QStringLiteral("polilinhas: mais de %1 vértices, o que o anfitrião comporta")
                    .arg(kMaxDrawingPoints));
        lines->push_back(std::move(line));
        return true;
    });
}

// Each stored object is checked by the reader, then handed whole to Qt's JSON reader, which
// builds the QJsonObject the drawing keeps.
bool readObjects(JsonReader& r, std::vector<std::pair<QString, QJsonObject>>* objects)
{
    // Every member is kept in file order. A repeated key appends a second entry instead of
    // replacing the first.
    objects->clear();
    return r.readObject(named("objetos"), [&](const QString& key) {
        const QString name = QStringLiteral("objetos.%1").arg(key);
        const char* const start = r.position();
        // skipValue both checks the object and moves the cursor past it. Start and end then bound
        // its text, with any whitespace after the closing brace included.
        if (!r.expect(Kind::Object, [&name] { return name; }) || !r.skipValue(name, 1))
            return false;
        const char* const end = r.position();
        QJsonParseError parse;
        const QJsonDocument document
            = QJsonDocument::fromJson(QByteArray::fromRawData(start, end - start), &parse);
        if (parse.error != QJsonParseError::NoError)
            return r.fail(start + parse.offset, QStringLiteral("%1: objeto ilegível").arg(name));
        objects->emplace_back(key, document.object());
        return true;
    });
}

} // namespace

// Reads into a local DrawingFile, so a fault at any depth leaves the caller's drawing as it was.
// The top level must be one object, and unknown members are checked and dropped.
bool readJsonDrawing(const QString& path, QByteArrayView text, DrawingFile* drawing, QString* error)
{
    JsonReader r(text);
    DrawingFile read;
    bool ok = r.readObject(named("o desenho"), [&](const QString& key) {
        if (key == u"camadas")
            return readLayers(r, &read.layers);
        if (key == u"pontos")
            return readPoints(r, &read.points);
        if (key == u"polilinhas")
            return readPolylines(r, &read.polylines);
        if (key == u"objetos")
            return readObjects(r, &read.objects);
        return r.skipValue(key, 1);
    });
    // Only whitespace may follow the closing brace. Anything else fails at its first byte.
    if (ok && r.next() != Kind::End)
        ok = r.fail(r.position(), QStringLiteral("há mais texto depois do fim do desenho"));
    if (!ok) {
        *error = errorAt(path, text, r.errorOffset(), r.errorText());
        return false;
    }
    *drawing = std::move(read);
    return true;
}

// The suffix is matched without regard to case. An empty grid counts as a failure, and then the
// caller's drawing is not touched.
bool readDrawingFile(const QString& path, DrawingFile* drawing, QString* error)
{
    if (path.endsWith(QLatin1String(".asc"), Qt::CaseInsensitive)) {
        const QString layer = QStringLiteral("TERRENO");
        std::vector<BrivantoPonto> points = pointsFromAsciiGrid(path, layer, error);
        if (points.empty())
            return false;
        *drawing = DrawingFile();
        // The grid's points are all on the one layer named above, so that layer is added visible
        // and light grey.
        drawing->layers.push_back({layer, QColor(200, 200, 200), true});
        drawing->points = std::move(points);
        return true;
    }
    QByteArray bytes;
    // The JSON reader runs only when the whole file was read.
    return readWholeFile(path, &bytes, error) && readJsonDrawing(path, bytes, drawing, error);
}

} // namespace host
