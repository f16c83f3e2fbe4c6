// The report tables built from the sections and their service notes, and the report itself.

#include "RelatorioInterno.h"

#include "Notas.h"
#include "TopoTexto.h"

#include <algorithm>
#include <cstddef>

namespace Perfil {

namespace {

// Label of the closing row in the volume, cleaning-and-benching, category, distribution and
// pavement tables. In each of these the row sums the stretches above it.
const QString kTotal = QStringLiteral("TOTAL");

// The two station labels of the stretch from note a to note b.
QList<QVariant> trecho(const Nota& a, const Nota& b)
{
    return {texto(a.rotulo), texto(b.rotulo)};
}

// The "TOTAL" row's length of a run of notes: from the first to the last, empty without notes.
QVariant extensao(const std::vector<Nota>& notas)
{
    // For example, notes at 20 m and 180 m give 160. A single note gives 0.
    return notas.empty() ? vazio() : numero(notas.back().distancia - notas.front().distancia);
}

// An edge's elevation, shown only where the terrain line reaches the edge.
QVariant cotaDoBordo(const QPointF& bordo, bool temTerreno)
{
    return temTerreno ? numero(bordo.y()) : vazio();
}

// The section's offset point is the top of the cut slope where that side is in cut, and the foot
// of the embankment where it is in fill.
QString ladoDoOffset(bool corte)
{
    return corte ? QStringLiteral("crista (corte)") : QStringLiteral("pé (aterro)");
}

// Builds one row per section. The E and N coordinates come from pontoEm at the section's distance.
// The two terrain-based cells stay empty where the section has no terrain. Cut/fill is terrain
// minus design, so a terrain of 102.30 over a design of 100.00 gives +2.30 (cut), and a negative
// value is fill.
Tabela tabelaEstaqueamento(const Eixo& eixo, const std::vector<Secao>& secoes)
{
    Tabela t;
    t.titulo = QStringLiteral("Estaqueamento");
    t.cabecalho = {QStringLiteral("Estaca"), QStringLiteral("Progressiva (m)"),
        QStringLiteral("E (m)"), QStringLiteral("N (m)"), QStringLiteral("Cota do terreno (m)"),
        QStringLiteral("Cota de projeto (m)"), QStringLiteral("Corte (+) / aterro (−) (m)")};
    t.linhas.reserve(secoes.size());
    for (const Secao& s : secoes) {
        const QPointF p = pontoEm(eixo, s.distancia);
        t.linhas.push_back({texto(s.rotulo), numero(s.distancia), numero(p.x()), numero(p.y()),
            s.temTerreno ? numero(s.cotaTerreno) : vazio(), numero(s.cotaProjeto),
            s.temTerreno ? numero(s.cotaTerreno - s.cotaProjeto) : vazio()});
    }
    return t;
}

// Builds one 15-column row per section. The offset elevations are read from the first and last
// points of the design line, so those points must exist.
Tabela tabelaSecoes(const std::vector<Secao>& secoes)
{
    Tabela t;
    t.titulo = QStringLiteral("Seções");
    t.cabecalho = {QStringLiteral("Estaca"), QStringLiteral("Altura no eixo (m)"),
        QStringLiteral("Área de corte (m²)"), QStringLiteral("Área de aterro (m²)"),
        QStringLiteral("Offset esq. (m)"), QStringLiteral("Cota offset esq. (m)"),
        QStringLiteral("Offset esq. é"), QStringLiteral("Cota bordo esq. (m)"),
        QStringLiteral("Inclinação esq. (%)"), QStringLiteral("Cota bordo dir. (m)"),
        QStringLiteral("Inclinação dir. (%)"), QStringLiteral("Offset dir. (m)"),
        QStringLiteral("Cota offset dir. (m)"), QStringLiteral("Offset dir. é"),
        QStringLiteral("Observação")};
    t.linhas.reserve(secoes.size());
    for (const Secao& s : secoes) {
        // Without terrain, or with fewer than two design points, front() and back() cannot give
        // both offset elevations. The row then carries only the station and a note.
        if (!s.temTerreno || s.projeto.size() < 2) {
            QList<QVariant> linha{texto(s.rotulo)};
            // The station, these 13 empty cells and the note make 15 cells, matching the header.
            // This count must change whenever a column is added or removed.
            for (int k = 0; k < 13; ++k)
                linha.push_back(vazio());
            linha.push_back(texto(QStringLiteral("sem terreno")));
            t.linhas.push_back(linha);
            continue;
        }
        // The record's slopes are positive when the edge lies below the axis; the table shows
        // percent rising from the axis.
        t.linhas.push_back({texto(s.rotulo), numero(s.cotaTerreno - s.cotaProjeto),
            numero(s.areaCorte), numero(s.areaAterro), numero(s.offsetEsquerdo),
            numero(s.projeto.front().y()), texto(ladoDoOffset(s.corteEsquerdo)),
            cotaDoBordo(s.bordoEsquerdo, s.terrenoNoBordoEsquerdo),
            numero(-100.0 * s.inclinacaoEsquerda),
            cotaDoBordo(s.bordoDireito, s.terrenoNoBordoDireito),
            numero(-100.0 * s.inclinacaoDireita), numero(s.offsetDireito),
            numero(s.projeto.back().y()), texto(ladoDoOffset(s.corteDireito)),
            s.incompleta ? texto(QStringLiteral("incompleta: ") + s.motivo) : vazio()});
    }
    return t;
}

// Each row covers the stretch from note k−1 to note k. The stretch's volumes and its Brückner
// ordinate are read from the later note, b. With fewer than two notes, only the TOTAL row is
// produced.
Tabela tabelaVolumes(const std::vector<Nota>& notas)
{
    Tabela t;
    t.titulo = QStringLiteral("Volumes");
    t.cabecalho = {QStringLiteral("De (estaca)"), QStringLiteral("Até (estaca)"),
        QStringLiteral("Distância (m)"), QStringLiteral("Volume de corte (m³)"),
        QStringLiteral("Volume de aterro geométrico (m³)"),
        QStringLiteral("Aterro corrigido × fator (m³)"), QStringLiteral("Corte acumulado (m³)"),
        QStringLiteral("Aterro corrigido acumulado (m³)"),
        QStringLiteral("Brückner — saldo acumulado (m³)")};
    t.linhas.reserve(notas.size());
    // Running sums, carried down the rows. The geometric fill is only summed for the TOTAL row; it
    // has no accumulated column of its own.
    double corte = 0.0;
    double aterro = 0.0;
    double corrigido = 0.0;
    // Starting at 1 makes the first note only the start of the first stretch. Its own volume
    // fields are never read.
    for (std::size_t k = 1; k < notas.size(); ++k) {
        const Nota& a = notas[k - 1];
        const Nota& b = notas[k];
        corte += b.volumeCorte;
        aterro += b.volumeAterro;
        corrigido += b.aterroCorrigido;
        QList<QVariant> linha = trecho(a, b);
        linha << numero(b.distancia - a.distancia) << numero(b.volumeCorte)
              << numero(b.volumeAterro) << numero(b.aterroCorrigido) << numero(corte)
              << numero(corrigido) << numero(b.bruckner);
        t.linhas.push_back(linha);
    }
    // The TOTAL row leaves both accumulated columns empty, since they would only repeat the sums.
    // Its Brückner cell is the last note's ordinate, which is empty when there are no notes.
    t.linhas.push_back(
        {texto(kTotal), vazio(), extensao(notas), numero(corte), numero(aterro), numero(corrigido),
            vazio(), vazio(), notas.empty() ? vazio() : numero(notas.back().bruckner)});
    return t;
}

// Builds one row per note with no totals. The terrain elevation and the axis height stay empty
// where the note has no terrain.
Tabela tabelaNotas(const std::vector<Nota>& notas)
{
    Tabela t;
    t.titulo = QStringLiteral("Notas de serviço");
    t.cabecalho = {QStringLiteral("Estaca"), QStringLiteral("Progressiva (m)"),
        QStringLiteral("Cota terreno (m)"), QStringLiteral("Cota greide (m)"),
        QStringLiteral("Corte (+) / aterro (−) (m)"), QStringLiteral("Offset esquerdo (m)"),
        QStringLiteral("Offset direito (m)")};
    t.linhas.reserve(notas.size());
    for (const Nota& n : notas)
        t.linhas.push_back(
            {texto(n.rotulo), numero(n.distancia), n.temTerreno ? numero(n.cotaTerreno) : vazio(),
                numero(n.cotaProjeto), n.temTerreno ? numero(n.altura) : vazio(),
                numero(n.offsetEsquerdo), numero(n.offsetDireito)});
    return t;
}

// Builds the rows on the same stretch scheme as the volume table, with each stretch's values read
// from its later note. The bota-fora column is the sum of cleaning under cut and under fill, both
// per stretch and in the TOTAL row.
Tabela tabelaExpurgoDegraus(const std::vector<Nota>& notas)
{
    Tabela t;
    t.titulo = QStringLiteral("Expurgo e degraus");
    t.cabecalho = {QStringLiteral("De (estaca)"), QStringLiteral("Até (estaca)"),
        QStringLiteral("Distância (m)"), QStringLiteral("Expurgo sob o corte (m³)"),
        QStringLiteral("Expurgo sob o aterro (m³)"),
        QStringLiteral("Expurgo total — bota-fora (m³)"),
        QStringLiteral("Degraus — escavação e reaterro (m³)")};
    t.linhas.reserve(notas.size());
    double sobCorte = 0.0;
    double sobAterro = 0.0;
    double degraus = 0.0;
    for (std::size_t k = 1; k < notas.size(); ++k) {
        const Nota& a = notas[k - 1];
        const Nota& b = notas[k];
        sobCorte += b.volumeExpurgoCorte;
        sobAterro += b.volumeExpurgoAterro;
        degraus += b.volumeDegraus;
        QList<QVariant> linha = trecho(a, b);
        linha << numero(b.distancia - a.distancia) << numero(b.volumeExpurgoCorte)
              << numero(b.volumeExpurgoAterro)
              << numero(b.volumeExpurgoCorte + b.volumeExpurgoAterro) << numero(b.volumeDegraus);
        t.linhas.push_back(linha);
    }
    t.linhas.push_back({texto(kTotal), vazio(), extensao(notas), numero(sobCorte),
        numero(sobAterro), numero(sobCorte + sobAterro), numero(degraus)});
    return t;
}

} // namespace

// Splits each stretch's usable cut among three material categories. The category shares come from
// categoriaEm at the stretch's midpoint. For example, notes at 100 m and 120 m are looked up at
// 110 m. A usable 420 m³ with shares of 60/30/10 % gives 252, 126 and 42 m³.
Tabela tabelaCategorias(const std::vector<Nota>& notas, const ParamSecao& param)
{
    Tabela t;
    t.titulo = QStringLiteral("Categorias do corte");
    t.cabecalho = {QStringLiteral("De (estaca)"), QStringLiteral("Até (estaca)"),
        QStringLiteral("Corte aproveitável (m³)"), QStringLiteral("1ª categoria (m³)"),
        QStringLiteral("2ª categoria (m³)"), QStringLiteral("3ª categoria (m³)")};
    t.linhas.reserve(notas.size());
    double soma[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t k = 1; k < notas.size(); ++k) {
        const Nota& a = notas[k - 1];
        const Nota& b = notas[k];
        // Usable cut is the cut minus the cleaning under it. The result is held at 0 so that
        // cleaning larger than the cut gives no negative volume.
        const double util = std::max(b.volumeCorte - b.volumeExpurgoCorte, 0.0);
        // Preset to 100 % first category before the three shares are handed to categoriaEm.
        double p[3] = {100.0, 0.0, 0.0};
        categoriaEm(param, (a.distancia + b.distancia) / 2.0, &p[0], &p[1], &p[2]);
        const double v[4] = {util, util * p[0] / 100.0, util * p[1] / 100.0, util * p[2] / 100.0};
        QList<QVariant> linha = trecho(a, b);
        for (int j = 0; j < 4; ++j) {
            soma[j] += v[j];
            linha << numero(v[j]);
        }
        t.linhas.push_back(linha);
    }
    t.linhas.push_back({texto(kTotal), vazio(), numero(soma[0]), numero(soma[1]), numero(soma[2]),
        numero(soma[3])});
    return t;
}

// Lists one row per stretch of the distribution, then three closing rows: the totals, the surplus
// and the shortfall. Stations are named from their distances using the stake interval.
Tabela tabelaDistribuicao(const Distribuicao& distribuicao, double intervalo)
{
    Tabela t;
    t.titulo = QStringLiteral("Distribuição (DMT)");
    t.cabecalho = {QStringLiteral("De (estaca)"), QStringLiteral("Até (estaca)"),
        QStringLiteral("Sentido"), QStringLiteral("Volume compensado (m³)"),
        QStringLiteral("Momento de transporte (m³·km)"), QStringLiteral("DMT (m)")};
    const Distribuicao& d = distribuicao;
    // Three extra rows, for TOTAL, surplus and shortfall.
    t.linhas.reserve(d.trechos.size() + 3);
    // Moments are kept in m³·m; the table shows m³·km.
    for (const TrechoDistribuicao& s : d.trechos)
        t.linhas.push_back({texto(nomeEstaca(s.de, intervalo)), texto(nomeEstaca(s.ate, intervalo)),
            texto(s.paraFrente ? QStringLiteral("para a frente →") : QStringLiteral("← para trás")),
            numero(s.volume), numero(s.momento / 1000.0), numero(s.dmt)});
    // The total moment is divided by 1000 as well. For example, 12 500 m³·m shows as 12.5 m³·km.
    t.linhas.push_back({texto(kTotal), vazio(), vazio(), numero(d.volumeTotal),
        numero(d.momentoTotal / 1000.0), numero(d.dmtMedia)});
    t.linhas.push_back({texto(QStringLiteral("Sobra (bota-fora)")), vazio(), vazio(),
        numero(d.sobra), vazio(), vazio()});
    t.linhas.push_back({texto(QStringLiteral("Falta (empréstimo)")), vazio(), vazio(),
        numero(d.falta), vazio(), vazio()});
    return t;
}

// Builds one volume column per layer of the parameter, so the header widens with the number of
// layers.
Tabela tabelaPavimento(const std::vector<Nota>& notas, const ParamSecao& param)
{
    Tabela t;
    t.titulo = QStringLiteral("Pavimento");
    t.cabecalho = {QStringLiteral("De (estaca)"), QStringLiteral("Até (estaca)"),
        QStringLiteral("Distância (m)"), QStringLiteral("Área pavimentada (m²)")};
    const std::size_t camadas = param.camadas.size();
    for (const CamadaPavimento& c : param.camadas)
        t.cabecalho.push_back(
            QStringLiteral("%1 — %2 cm (m³)").arg(c.nome, numeroBr(c.espessura * 100.0, 1)));
    t.linhas.reserve(notas.size());
    double distancia = 0.0;
    double area = 0.0;
    std::vector<double> volumes(camadas, 0.0);
    for (std::size_t k = 1; k < notas.size(); ++k) {
        const Nota& a = notas[k - 1];
        const Nota& b = notas[k];
        const double comprimento = b.distancia - a.distancia;
        distancia += comprimento;
        area += b.areaPavimentada;
        QList<QVariant> linha = trecho(a, b);
        linha << numero(comprimento) << numero(b.areaPavimentada);
        for (std::size_t j = 0; j < camadas; ++j) {
            // A note that holds fewer layer volumes than the parameter has layers gets 0 for the
            // missing ones. This keeps every row as wide as the header. Extra entries on the note
            // are ignored.
            const double v = j < b.volumesCamadas.size() ? b.volumesCamadas[j] : 0.0;
            volumes[j] += v;
            linha << numero(v);
        }
        t.linhas.push_back(linha);
    }
    // The distance total is the sum of the stretch lengths. For notes in increasing order, this
    // equals the last distance minus the first.
    QList<QVariant> total{texto(kTotal), vazio(), numero(distancia), numero(area)};
    for (double v : volumes)
        total << numero(v);
    t.linhas.push_back(total);
    return t;
}

// Assembles the report's tables in a fixed order. The first seven tables are always present; four
// more are added by the project's options. Distribution and categories need at least one note. The
// cleaning-and-benching table is added even without notes, and then holds only its TOTAL row.
std::vector<Tabela> tabelasRelatorio(const Eixo& eixo, const std::vector<Secao>& secoes,
    const std::vector<Nota>& notas, const std::vector<Pvi>& pvis, double intervalo,
    const ParamSecao& param, double fator)
{
    std::vector<Tabela> tabelas;
    // 11 is the most tables the function can add: the seven fixed ones plus the four optional
    // ones.
    tabelas.reserve(11);
    tabelas.push_back(tabelaEstaqueamento(eixo, secoes));
    tabelas.push_back(tabelaSecoes(secoes));
    tabelas.push_back(tabelaVolumes(notas));
    tabelas.push_back(tabelaNotas(notas));
    tabelas.push_back(tabelaCurvas(eixo, intervalo, param));
    tabelas.push_back(tabelaGreide(pvis, intervalo));
    tabelas.push_back(tabelaParametros(eixo, intervalo, param, fator));
    // Pavement needs both the option and at least one layer. Without layers, the table would have
    // no volume columns.
    if (param.comPavimento && !param.camadas.empty())
        tabelas.push_back(tabelaPavimento(notas, param));
    if (!notas.empty())
        tabelas.push_back(tabelaDistribuicao(distribuicao(notas), intervalo));
    if (!notas.empty() && !param.categorias.empty())
        tabelas.push_back(tabelaCategorias(notas, param));
    if (param.comExpurgo || param.comDegraus)
        tabelas.push_back(tabelaExpurgoDegraus(notas));
    return tabelas;
}

} // namespace Perfil
