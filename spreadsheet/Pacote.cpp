#include "Pacote.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Pacote {
namespace {

using namespace std::string_view_literals;

// The piece handed on at a time: small beside any part worth streaming, large beside a system
// call.
constexpr qsizetype kPedaco = qsizetype(1) << 18;

// Units of text escaped at a time; "&quot;" is the longest form of one unit, so a slice needs at
// most six bytes per unit.
constexpr qsizetype kFatia = 4096;
constexpr qsizetype kMaxBytesPorUnidade = 6;

constexpr auto kSubstituto = "\xEF\xBF\xBD"sv; // U+FFFD in UTF-8

// Walks `texto` once, giving `e` the bytes of each character.
template <typename Emissor>
void percorrer(QStringView texto, bool apostrofo, Emissor& e)
{
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '&':
                e.poe("&amp;"sv);
                break;
            case '<':
                e.poe("&lt;"sv);
                break;
            case '>':
                e.poe("&gt;"sv);
                break;
            case '"':
                e.poe("&quot;"sv);
                break;
            case '\'':
                if (apostrofo)
                    e.poe("&apos;"sv);
                else
                    e.poe(char(c));
                break;
            default:
                if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
                    e.poe(kSubstituto);
                else
                    e.poe(char(c));
            }
        } else if (c < 0x800) {
            e.poe(char(0xC0 | (c >> 6)));
            e.poe(char(0x80 | (c & 0x3F)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n
            && QChar::isLowSurrogate(texto[i + 1].unicode())) {
            const char32_t u = QChar::surrogateToUcs4(c, texto[++i].unicode());
            e.poe(char(0xF0 | (u >> 18)));
            e.poe(char(0x80 | ((u >> 12) & 0x3F)));
            e.poe(char(0x80 | ((u >> 6) & 0x3F)));
            e.poe(char(0x80 | (u & 0x3F)));
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            e.poe(kSubstituto);
        } else {
            e.poe(char(0xE0 | (c >> 12)));
            e.poe(char(0x80 | ((c >> 6) & 0x3F)));
            e.poe(char(0x80 | (c & 0x3F)));
        }
    }
}

struct Escrita {
    char* p;
    void poe(char c) { *p++ = c; }
    void poe(std::string_view s)
    {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    }
};

} // namespace

Saida::Saida(Destino destino) : bytes_(kPedaco, Qt::Uninitialized), destino_(std::move(destino))
{
}

char* Saida::reservar(qsizetype k)
{
    if (k > bytes_.size() - usado_) {
        despejar();
        if (k > bytes_.size())
            bytes_.resize(k);
    }
    return bytes_.data() + usado_;
}

void Saida::poe(std::string_view s)
{
    poe(QByteArrayView(s.data(), qsizetype(s.size())));
}

void Saida::poe(QByteArrayView s)
{
    if (s.isEmpty())
        return;
    // A large run goes on from its own bytes, after whatever waits before it.
    if (s.size() >= kPedaco) {
        despejar();
        entregar(s);
        return;
    }
    std::memcpy(reservar(s.size()), s.data(), std::size_t(s.size()));
    usado_ += s.size();
}

void Saida::poeInteiro(long long v)
{
    constexpr qsizetype kMaxDigitos = 20;
    char* p = reservar(kMaxDigitos);
    usado_ += std::to_chars(p, p + kMaxDigitos, v).ptr - p;
}

void Saida::despejar()
{
    entregar(QByteArrayView(bytes_.constData(), usado_));
    usado_ = 0;
}

QByteArrayView Saida::tirarPendentes()
{
    const QByteArrayView pendentes(bytes_.constData(), usado_);
    entregues_ += std::uint64_t(usado_);
    usado_ = 0;
    return pendentes;
}

void Saida::entregar(QByteArrayView pedaco)
{
    if (pedaco.isEmpty())
        return;
    if (ok_ && destino_)
        ok_ = destino_(pedaco);
    entregues_ += std::uint64_t(pedaco.size());
}

void poeTexto(Saida& s, QStringView texto, bool apostrofo)
{
    while (!texto.isEmpty()) {
        qsizetype n = std::min(texto.size(), kFatia);
        // A surrogate pair is never split between two slices.
        if (n < texto.size() && texto[n - 1].isHighSurrogate())
            --n;
        Escrita e{s.reservar(n * kMaxBytesPorUnidade)};
        char* const inicio = e.p;
        percorrer(texto.first(n), apostrofo, e);
        s.avancar(e.p - inicio);
        texto = texto.sliced(n);
    }
}

} // namespace Pacote
