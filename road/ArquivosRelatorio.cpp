// The road library's files: the service-note workbook, the report workbook and the report CSV
// files.

#include "RelatorioInterno.h"

#include "Gravacao.h"
#include "XlsxSimples.h"

#include <QStringView>

#include <cmath>
#include <cstddef>

namespace Perfil {

namespace {

XlsxSimples::Aba abaDaTabela(const Tabela& t)
{
    return {t.titulo, t.cabecalho, t.linhas};
}

XlsxSimples::Aba abaNotas(const std::vector<Nota>& notas)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Notas de serviço");
    aba.cabecalho = {QStringLiteral("Estaca"), QStringLiteral("Distância (m)"),
        QStringLiteral("Cota terreno (m)"), QStringLiteral("Cota greide (m)"),
        QStringLiteral("Corte (+) / aterro (−) (m)"), QStringLiteral("Área de corte (m²)"),
        QStringLiteral("Área de aterro (m²)"), QStringLiteral("Volume de corte (m³)"),
        QStringLiteral("Volume de aterro (m³)"), QStringLiteral("Brückner — acumulado (m³)"),
        QStringLiteral("Offset esquerdo (m)"), QStringLiteral("Offset direito (m)"),
        QStringLiteral("Inclinação esquerda (%; − desce do eixo)"),
        QStringLiteral("Inclinação direita (%; − desce do eixo)"),
        QStringLiteral("Aterro corrigido (m³)"), QStringLiteral("Observação")};
    aba.linhas.reserve(notas.size() + 1);
    double corte = 0.0;
    double aterro = 0.0;
    for (const Nota& n : notas) {
        corte += n.volumeCorte;
        aterro += n.volumeAterro;
        // Slopes are kept positive when the edge lies below the axis; the sheet shows percent
        // rising from the axis, so a falling edge is negative.
        aba.linhas.push_back(
            {texto(n.rotulo), numero(n.distancia), n.temTerreno ? numero(n.cotaTerreno) : vazio(),
                numero(n.cotaProjeto), n.temTerreno ? numero(n.altura) : vazio(),
                numero(n.areaCorte), numero(n.areaAterro), numero(n.volumeCorte),
                numero(n.volumeAterro), numero(n.bruckner), numero(n.offsetEsquerdo),
                numero(n.offsetDireito), numero(n.inclinacaoEsquerda * -100.0),
                numero(n.inclinacaoDireita * -100.0), numero(n.aterroCorrigido),
                n.incompleta ? texto(QStringLiteral("seção incompleta: ") + n.motivo) : vazio()});
    }
    // Here the sums run over every note: the first one's volumes are 0 by construction.
    QList<QVariant> total{texto(QStringLiteral("TOTAL"))};
    for (int k = 0; k < 6; ++k)
        total << vazio();
    total << numero(corte) << numero(aterro) << numero(notas.empty() ? 0.0 : notas.back().bruckner);
    aba.linhas.push_back(total);
    return aba;
}

// The report's grade table under the workbook's own name for the distance column.
XlsxSimples::Aba abaGreide(const std::vector<Pvi>& pvis, double intervalo)
{
    Tabela t = tabelaGreide(pvis, intervalo);
    t.cabecalho[2] = QStringLiteral("Distância (m)");
    return abaDaTabela(t);
}

XlsxSimples::Aba abaParametros(double intervalo, const ParamSecao& param, double fator)
{
    XlsxSimples::Aba aba;
    aba.nome = QStringLiteral("Parâmetros");
    aba.cabecalho = {QStringLiteral("Item"), QStringLiteral("Valor")};
    aba.linhas = {
        {texto(QStringLiteral("Estaqueamento (m)")), numero(intervalo)},
        {texto(QStringLiteral("Largura da plataforma (m)")), numero(param.larguraPlataforma)},
        {texto(QStringLiteral("Talude de corte (H:V)")), numero(param.taludeCorte)},
        {texto(QStringLiteral("Talude de aterro (H:V)")), numero(param.taludeAterro)},
        {texto(QStringLiteral("Fator de compactação")), numero(fator)},
    };
    return aba;
}

// A CSV field must be quoted when it holds the separator, a quote or a line break of either
// kind (a bare CR splits a record for many readers too).
bool precisaAspas(QStringView campo)
{
    for (QChar c : campo) {
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void poeCampo(QString& saida, const QString& campo)
{
    if (!precisaAspas(campo)) {
        saida += campo;
        return;
    }
    saida += u'"';
    for (QChar c : campo) {
        if (c == u'"')
            saida += u'"';
        saida += c;
    }
    saida += u'"';
}

// Numbers with four decimals after a comma and no grouping; NaN and the infinities, which no
// spreadsheet program reads as numbers, leave the field empty as they leave a workbook cell.
void poeCelula(QString& saida, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = v.toDouble();
        if (std::isfinite(x))
            saida += QString::number(x, 'f', 4).replace(u'.', u',');
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        saida += QString::number(v.toLongLong());
        return;
    default:
        poeCampo(saida, v.toString());
    }
}

QString textoCsv(const Tabela& t)
{
    QString s;
    s += QChar(0xFEFF);
    for (qsizetype j = 0; j < t.cabecalho.size(); ++j) {
        if (j > 0)
            s += u';';
        poeCampo(s, t.cabecalho[j]);
    }
    s += QStringLiteral("\r\n");
    for (const QList<QVariant>& linha : t.linhas) {
        for (qsizetype j = 0; j < linha.size(); ++j) {
            if (j > 0)
                s += u';';
            poeCelula(s, linha[j]);
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

// The title as a file-name suffix: lower case, blanks as "_", and every character that a file
// system refuses or that would lead out of the folder (a separator, a drive colon, a control
// character) as "_" too.
QString sufixoDoTitulo(const QString& titulo)
{
    QString s = titulo.toLower();
    const QStringView proibidos(u"\\/:*?\"<>|");
    for (QChar& c : s) {
        if (c == u' ' || c.unicode() < 0x20 || proibidos.contains(c))
            c = u'_';
    }
    return s;
}

} // namespace

bool escreverXlsx(const QString& caminho, const std::vector<Nota>& notas,
    const std::vector<Pvi>& pvis, double intervalo, const ParamSecao& param, double fator,
    QString* erro)
{
    const std::vector<XlsxSimples::Aba> abas{
        abaNotas(notas), abaGreide(pvis, intervalo), abaParametros(intervalo, param, fator)};
    return XlsxSimples::escrever(caminho, abas, erro);
}

bool escreverRelatorioXlsx(
    const QString& caminho, const std::vector<Tabela>& tabelas, QString* erro)
{
    std::vector<XlsxSimples::Aba> abas;
    abas.reserve(tabelas.size());
    for (const Tabela& t : tabelas)
        abas.push_back(abaDaTabela(t));
    return XlsxSimples::escrever(caminho, abas, erro);
}

bool escreverRelatorioCsv(const QString& caminho, const std::vector<Tabela>& tabelas,
    QList<QString>* escritos, QString* erro)
{
    QString base = caminho;
    if (base.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        base.chop(4);
    for (const Tabela& t : tabelas) {
        const QString arquivo = base + u'_' + sufixoDoTitulo(t.titulo) + QStringLiteral(".csv");
        const QByteArray bytes = textoCsv(t).toUtf8();
        GravacaoSegura gravacao(arquivo);
        if (!gravacao.abrir()) {
            if (erro)
                *erro = gravacao.motivo();
            return false;
        }
        gravacao.gravar(bytes);
        if (!gravacao.concluir()) {
            if (erro)
                *erro = gravacao.erro();
            return false;
        }
        if (escritos)
            escritos->append(arquivo);
    }
    return true;
}

} // namespace Perfil
