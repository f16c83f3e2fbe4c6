// The earthworks workbook.

#include "TerraplenagemInterno.h"

#include "XlsxSimples.h"

namespace Terraplenagem {

namespace {

// Builds the summary sheet as Item / Valor / Unidade rows in a fixed order. Some rows appear only
// when their condition holds, so row positions are not fixed.
XlsxSimples::Aba abaResumo(const Plataforma& plataforma, const Taludes& taludes, const Resultado& r,
    double fator, double empolamento)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Corte e aterro");
    aba.cabecalho = {QStringLiteral("Item"), QStringLiteral("Valor"), QStringLiteral("Unidade")};
    const auto item = [&](const QString& rotulo, const QVariant& valor, const QString& unidade) {
        aba.linhas.push_back({rotulo, valor, unidade});
    };
    const QString m = QStringLiteral("m");
    const QString m2 = QStringLiteral("m²");
    const QString m3 = QStringLiteral("m³");
    const QString semTalude = QStringLiteral("sem talude");

    item(QStringLiteral("Cota de projeto (centro)"), plataforma.cota, m);
    // The slope and its direction are listed only for a sloped platform; a level one skips both
    // rows.
    if (plataforma.caimento != 0.0) {
        item(QStringLiteral("Caimento da plataforma"), plataforma.caimento, QStringLiteral("%"));
        item(QStringLiteral("Direção da descida"), plataforma.direcao, QStringLiteral("graus"));
    }
    // With slopes turned off, the value cell holds the text "sem talude" instead of a number, so
    // this column mixes types.
    item(QStringLiteral("Talude de corte (H:V)"),
        taludes.ativo ? QVariant(taludes.corte) : QVariant(semTalude), QString());
    item(QStringLiteral("Talude de aterro (H:V)"),
        taludes.ativo ? QVariant(taludes.aterro) : QVariant(semTalude), QString());
    item(QStringLiteral("Área da plataforma"), r.areaPlataforma, m2);
    item(QStringLiteral("Terreno na plataforma — mínima"), r.terrenoMin, m);
    item(QStringLiteral("Terreno na plataforma — média"), r.terrenoMedia, m);
    item(QStringLiteral("Terreno na plataforma — máxima"), r.terrenoMax, m);
    item(QStringLiteral("Volume de corte (no corte)"), r.volumeCorte, m3);
    item(QStringLiteral("Volume de aterro (compactado)"), r.volumeAterro, m3);
    item(QStringLiteral("Fator de compactação"), fator, QString());
    // Compacted fill converted back to cut volume. For example, 1000 m³ of fill with a factor of
    // 1.25 needs 1250 m³ of cut.
    item(QStringLiteral("Corte necessário para o aterro"), r.volumeAterro * fator, m3);
    // A positive balance means surplus cut. For example, 1500 m³ cut against the 1250 m³ needed
    // leaves +250 m³.
    item(QStringLiteral("Saldo (+ sobra / − falta)"), r.volumeCorte - fator * r.volumeAterro, m3);
    item(QStringLiteral("Empolamento"), empolamento, QStringLiteral("%"));
    // The bulking percentage is applied to the in-place cut. For example, 30 % turns 1000 m³ into
    // 1300 m³ to haul.
    item(QStringLiteral("Volume de corte solto (transporte)"),
        (1.0 + empolamento / 100.0) * r.volumeCorte, m3);
    item(QStringLiteral("Área de corte"), r.areaCorte, m2);
    item(QStringLiteral("Área de aterro"), r.areaAterro, m2);
    item(QStringLiteral("Altura máxima de corte"), r.alturaMaxCorte, m);
    item(QStringLiteral("Altura máxima de aterro"), r.alturaMaxAterro, m);
    // Listed only when part of the platform lay outside the terrain model.
    if (r.areaSemTerreno > 0.0)
        item(QStringLiteral("Plataforma fora do MDT (não calculada)"), r.areaSemTerreno, m2);
    item(QStringLiteral("Célula da grade"), r.celula, m);
    return aba;
}

XlsxSimples::Aba abaReservatorio(const std::vector<LinhaCAV>& linhas)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Cota-área-volume");
    aba.cabecalho = {QStringLiteral("Cota (m)"), QStringLiteral("Área (m²)"),
        QStringLiteral("Área (ha)"), QStringLiteral("Volume (m³)")};
    // Area is repeated in hectares, at 10 000 m² per hectare.
    for (const LinhaCAV& l : linhas)
        aba.linhas.push_back({l.cota, l.area, l.area / 10000.0, l.volume});
    return aba;
}

XlsxSimples::Aba abaEstacas(const std::vector<Estaca>& lista)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Estacas");
    aba.cabecalho = {QStringLiteral("Estaca"), QStringLiteral("E (m)"), QStringLiteral("N (m)"),
        QStringLiteral("Terreno (m)"), QStringLiteral("Projeto (m)"),
        QStringLiteral("Baixar - corte (m)"), QStringLiteral("Subir - aterro (m)"),
        QStringLiteral("Marcação")};
    for (const Estaca& e : lista) {
        // A positive difference goes to the cut column and a negative one to the fill column.
        // Values within kZeroCota of zero go to neither, so both columns read 0 for level stakes.
        const double corte = e.diferenca > kZeroCota ? e.diferenca : 0.0;
        const double aterro = e.diferenca < -kZeroCota ? -e.diferenca : 0.0;
        aba.linhas.push_back({e.nome, e.ponto.x(), e.ponto.y(), e.terreno, e.projeto, corte, aterro,
            textoEstaca(e.diferenca)});
    }
    return aba;
}

} // namespace

// The summary sheet is always written first. The reservoir and stake sheets follow only when their
// lists are non-empty. The result and any error message come straight from XlsxSimples::escrever.
bool escreverXlsx(const QString& caminho, const Plataforma& plataforma, const Taludes& taludes,
    const Resultado& resultado, double fatorCompactacao, double empolamento,
    const std::vector<LinhaCAV>& reservatorio, QString* erro, const std::vector<Estaca>& lista)
{
    std::vector<XlsxSimples::Aba> abas;
    abas.push_back(abaResumo(plataforma, taludes, resultado, fatorCompactacao, empolamento));
    if (!reservatorio.empty())
        abas.push_back(abaReservatorio(reservatorio));
    if (!lista.empty())
        abas.push_back(abaEstacas(lista));
    return XlsxSimples::escrever(caminho, abas, erro);
}

} // namespace Terraplenagem
