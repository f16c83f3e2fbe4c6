// contract/ against the interfaces as the host application publishes them (tests/host/published/,
// a copy never edited with contract/): a build fails here when they drift apart. Hosts we never
// build were compiled against the published headers, so every operation must keep its name, its
// argument and result types and its constness; an overload of a published name makes its address
// ambiguous and fails too. The records keep their fields' types and their size, and a host class
// written from the published headers still compiles against contract/, with nothing left pure.
// The copy's classes are renamed by macros while it is read, so that both can stand in one unit;
// it is read through published_read/, made from it by the build (see CMakeLists.txt).

#include "BrivantoDesenho.h"
#include "BrivantoHost.h"
#include "BrivantoModule.h"
#include "PublishedHost.h"

#define BrivantoPonto PublicadoPonto
#define BrivantoLinha PublicadoLinha
#define BrivantoTexto PublicadoTexto
#define BrivantoMarco PublicadoMarco
#define BrivantoDesenho PublicadoDesenho
#define BrivantoHost PublicadoHost
#define BrivantoModule PublicadoModule
#include "published_read/BrivantoDesenho.h"
#include "published_read/BrivantoHost.h"
#include "published_read/BrivantoModule.h"
#undef BrivantoPonto
#undef BrivantoLinha
#undef BrivantoTexto
#undef BrivantoMarco
#undef BrivantoDesenho
#undef BrivantoHost
#undef BrivantoModule

#include <type_traits>

namespace {

// A type of the copy written as contract/'s: each renamed class by its own name, through
// pointers, references, const, templates and function types.
template <class T> struct Traduz {
    using tipo = T;
};
template <> struct Traduz<PublicadoPonto> {
    using tipo = BrivantoPonto;
};
template <> struct Traduz<PublicadoLinha> {
    using tipo = BrivantoLinha;
};
template <> struct Traduz<PublicadoTexto> {
    using tipo = BrivantoTexto;
};
template <> struct Traduz<PublicadoMarco> {
    using tipo = BrivantoMarco;
};
template <> struct Traduz<PublicadoDesenho> {
    using tipo = BrivantoDesenho;
};
template <> struct Traduz<PublicadoHost> {
    using tipo = BrivantoHost;
};
template <> struct Traduz<PublicadoModule> {
    using tipo = BrivantoModule;
};
template <class T> struct Traduz<const T> {
    using tipo = const typename Traduz<T>::tipo;
};
template <class T> struct Traduz<T*> {
    using tipo = typename Traduz<T>::tipo*;
};
template <class T> struct Traduz<T&> {
    using tipo = typename Traduz<T>::tipo&;
};
template <template <class...> class M, class... A> struct Traduz<M<A...>> {
    using tipo = M<typename Traduz<A>::tipo...>;
};
template <class R, class... A> struct Traduz<R(A...)> {
    using tipo = typename Traduz<R>::tipo(typename Traduz<A>::tipo...);
};

// A member function's type as a plain function type, its constness apart.
template <class F> struct Operacao;
template <class C, class R, class... A> struct Operacao<R (C::*)(A...)> {
    using tipo = R(A...);
    static constexpr bool constante = false;
};
template <class C, class R, class... A> struct Operacao<R (C::*)(A...) const> {
    using tipo = R(A...);
    static constexpr bool constante = true;
};

template <class Nosso, class Publicado> constexpr bool mesmaOperacao()
{
    return std::is_same_v<typename Operacao<Nosso>::tipo,
               typename Traduz<typename Operacao<Publicado>::tipo>::
                   tipo> && Operacao<Nosso>::constante == Operacao<Publicado>::constante;
}

#define MESMA_OPERACAO(Classe, op)                                                                 \
    static_assert(                                                                                 \
        mesmaOperacao<decltype(&Brivanto##Classe::op), decltype(&Publicado##Classe::op)>(),        \
        "contract/ declares " #Classe "::" #op " otherwise than the published header")

MESMA_OPERACAO(Module, apiVersion);
MESMA_OPERACAO(Module, product);
MESMA_OPERACAO(Module, name);
MESMA_OPERACAO(Module, version);
MESMA_OPERACAO(Module, install);
static_assert(std::has_virtual_destructor_v<BrivantoModule>);

MESMA_OPERACAO(Host, mainWindow);
MESMA_OPERACAO(Host, addMenu);
MESMA_OPERACAO(Host, addToolPalette);
MESMA_OPERACAO(Host, setActionIcon);
MESMA_OPERACAO(Host, showStatus);
MESMA_OPERACAO(Host, currentDrawing);
MESMA_OPERACAO(Host, refreshDrawing);
MESMA_OPERACAO(Host, showToolDialog);
MESMA_OPERACAO(Host, askSaveFileName);
MESMA_OPERACAO(Host, spreadsheetSaved);
MESMA_OPERACAO(Host, showError);
MESMA_OPERACAO(Host, showWarning);
MESMA_OPERACAO(Host, registerCommand);
MESMA_OPERACAO(Host, registerIcon);

MESMA_OPERACAO(Desenho, points);
MESMA_OPERACAO(Desenho, polylineCount);
MESMA_OPERACAO(Desenho, polylineVertices);
MESMA_OPERACAO(Desenho, polylineLayer);
MESMA_OPERACAO(Desenho, layers);
MESMA_OPERACAO(Desenho, isLayerVisible);
MESMA_OPERACAO(Desenho, currentLayer);
MESMA_OPERACAO(Desenho, setCurrentLayer);
MESMA_OPERACAO(Desenho, storedObject);
MESMA_OPERACAO(Desenho, clearLayer);
MESMA_OPERACAO(Desenho, ensureLayer);
MESMA_OPERACAO(Desenho, addPolylines);
MESMA_OPERACAO(Desenho, addTexts);
MESMA_OPERACAO(Desenho, addImage);
MESMA_OPERACAO(Desenho, pickPoint);
MESMA_OPERACAO(Desenho, pickClosedPolyline);
MESMA_OPERACAO(Desenho, pickPolyline);
MESMA_OPERACAO(Desenho, insertTable);
MESMA_OPERACAO(Desenho, addPoints);

// The module never deletes a host or a drawing: their destructors stay out of reach.
static_assert(!std::is_destructible_v<BrivantoHost> && !std::is_destructible_v<BrivantoDesenho>);

#define MESMO_CAMPO(Registro, campo)                                                               \
    static_assert(std::is_same_v<decltype(Brivanto##Registro::campo),                              \
                      Traduz<decltype(Publicado##Registro::campo)>::tipo>,                         \
        "contract/ declares " #Registro "::" #campo " otherwise than the published header")

MESMO_CAMPO(Ponto, nome);
MESMO_CAMPO(Ponto, e);
MESMO_CAMPO(Ponto, n);
MESMO_CAMPO(Ponto, cota);
MESMO_CAMPO(Ponto, camada);
MESMO_CAMPO(Linha, vertices);
MESMO_CAMPO(Linha, camada);
MESMO_CAMPO(Linha, cor);
MESMO_CAMPO(Linha, estilo);
MESMO_CAMPO(Texto, texto);
MESMO_CAMPO(Texto, posicao);
MESMO_CAMPO(Texto, altura);
MESMO_CAMPO(Texto, angulo);
MESMO_CAMPO(Texto, camada);
MESMO_CAMPO(Texto, cor);
MESMO_CAMPO(Texto, alinhamentoH);
MESMO_CAMPO(Texto, alinhamentoV);
MESMO_CAMPO(Marco, nome);
MESMO_CAMPO(Marco, e);
MESMO_CAMPO(Marco, n);
MESMO_CAMPO(Marco, cota);
MESMO_CAMPO(Marco, camada);
MESMO_CAMPO(Marco, cor);
MESMO_CAMPO(Marco, tamanho);
MESMO_CAMPO(Marco, alturaTexto);
MESMO_CAMPO(Marco, mostraNome);
MESMO_CAMPO(Marco, mostraCota);
static_assert(sizeof(BrivantoPonto) == sizeof(PublicadoPonto)
    && sizeof(BrivantoLinha) == sizeof(PublicadoLinha)
    && sizeof(BrivantoTexto) == sizeof(PublicadoTexto)
    && sizeof(BrivantoMarco) == sizeof(PublicadoMarco));

// The host of the published headers, here built on contract/'s.
static_assert(!std::is_abstract_v<
                  published::PublishedDrawing> && !std::is_abstract_v<published::PublishedHost>);

} // namespace
