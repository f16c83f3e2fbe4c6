#include "ComumDialogos.h"

#include "BrivantoHost.h"
#include "TopoCalculo.h"
#include "TopoSettings.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHash>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

QPushButton* botaoDeDialogo(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    if (!nome.isEmpty())
        b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

double areaDoAnel(const std::vector<QPointF>& v)
{
    if (v.empty())
        return 0.0;
    const QPointF o = v.front();
    double dobro = 0.0;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        const QPointF a = v[i] - o;
        const QPointF b = v[i + 1] - o;
        dobro += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(dobro) / 2.0;
}

bool temArea(const std::vector<QPointF>& anel)
{
    double perimetro = 0.0;
    for (size_t i = 0; i + 1 < anel.size(); ++i)
        perimetro += std::hypot(anel[i + 1].x() - anel[i].x(), anel[i + 1].y() - anel[i].y());
    // Written so that a NaN coordinate, which makes both sums NaN, counts as no area.
    return 2.0 * areaDoAnel(anel) >= 0.01 * perimetro && perimetro > 0.0;
}

bool haPoligonoComArea(const BrivantoDesenho& desenho)
{
    for (int i = 0; i < desenho.polylineCount(); ++i) {
        const std::vector<QPointF> vertices = desenho.polylineVertices(i);
        if (polilinhaFechada(vertices) && temArea(vertices))
            return true;
    }
    return false;
}

bool dialogoAberto(const QPointer<QDialog>& dialogo)
{
    return dialogo && dialogo->testAttribute(Qt::WA_DeleteOnClose);
}

std::vector<CamadaDePontos> camadasComPontos(const std::vector<BrivantoPonto>& pontos)
{
    std::vector<CamadaDePontos> camadas;
    QHash<QString, std::size_t> posicao;
    for (const BrivantoPonto& p : pontos) {
        auto it = posicao.find(p.camada);
        if (it == posicao.end()) {
            it = posicao.insert(p.camada, camadas.size());
            camadas.push_back({p.camada, 0, 0});
        }
        CamadaDePontos& c = camadas[it.value()];
        ++c.pontos;
        if (temCota(p.cota))
            ++c.comCota;
    }
    return camadas;
}

void listarCamadas(
    QListWidget* lista, const std::vector<CamadaDePontos>& camadas, const BrivantoDesenho& desenho)
{
    for (const CamadaDePontos& c : camadas) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1  (%2 pontos)").arg(c.nome, QString::number(c.pontos)));
        item->setData(Qt::UserRole, c.nome);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool terreno
            = c.comCota > 0 && c.nome != kCamadaGrade && desenho.isLayerVisible(c.nome);
        item->setCheckState(terreno ? Qt::Checked : Qt::Unchecked);
        lista->addItem(item);
    }
}

QSet<QString> camadasMarcadas(const QListWidget* lista)
{
    QSet<QString> nomes;
    for (int i = 0; i < lista->count(); ++i) {
        const QListWidgetItem* item = lista->item(i);
        if (item->checkState() == Qt::Checked)
            nomes.insert(item->data(Qt::UserRole).toString());
    }
    return nomes;
}

double numeroGuardado(
    const QSettings& s, const QString& chave, double padrao, const QDoubleSpinBox* campo)
{
    bool ok = false;
    const double v = s.value(chave, padrao).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < campo->minimum() || v > campo->maximum())
        return padrao;
    return v;
}

bool flagGuardada(const QSettings& s, const QString& chave, bool padrao)
{
    const QVariant v = s.value(chave);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString texto = v.toString().trimmed().toLower();
    if (texto == u"true" || texto == u"1")
        return true;
    if (texto == u"false" || texto == u"0")
        return false;
    return padrao;
}

int indiceGuardado(const QSettings& s, const QString& chave, int padrao, const QComboBox* lista)
{
    bool ok = false;
    const int i = s.value(chave, padrao).toInt(&ok);
    if (!ok || i < 0 || i >= lista->count())
        return padrao;
    return i;
}

QDoubleSpinBox* campoNumerico(const QString& nome, double minimo, double maximo, int casas,
    const QString& prefixo, const QString& sufixo, QWidget* pai)
{
    auto* campo = new QDoubleSpinBox(pai);
    campo->setObjectName(nome);
    campo->setRange(minimo, maximo);
    campo->setDecimals(casas);
    campo->setPrefix(prefixo);
    campo->setSuffix(sufixo);
    return campo;
}

void esticarColunas(QHeaderView* colunas)
{
    colunas->setSectionResizeMode(QHeaderView::Stretch);
    // Stretched columns share the width equally; none gets narrower than the widest header
    // asks, so no header is cut short (a narrow dialog scrolls instead). Only the header's own
    // texts are measured, never the rows.
    int maisLargo = colunas->minimumSectionSize();
    for (int c = 0; c < colunas->count(); ++c)
        maisLargo = std::max(maisLargo, colunas->sectionSizeHint(c));
    colunas->setMinimumSectionSize(maisLargo);
}

QTableWidget* tabelaDeResultado(const QString& nome, const QStringList& cabecalho, QWidget* pai)
{
    auto* t = new QTableWidget(0, static_cast<int>(cabecalho.size()), pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(cabecalho);
    t->verticalHeader()->hide();
    esticarColunas(t->horizontalHeader());
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

QTableWidgetItem* celulaNumerica(const QString& texto)
{
    auto* item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void salvarPlanilha(BrivantoHost* host, const QPointer<QDialog>& dialogo, const Planilha& planilha,
    const std::function<bool(const QString& caminho, QString* erro)>& gravar)
{
    QString caminho = host->askSaveFileName(dialogo, planilha.tituloDialogo, planilha.nomeSugerido,
        QStringLiteral("Planilha do Excel (*.xlsx)"));
    if (caminho.isEmpty())
        return;
    if (!caminho.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        caminho += QStringLiteral(".xlsx");
    QString erro;
    if (!gravar(caminho, &erro)) {
        host->showError(
            dialogo, planilha.titulo, QStringLiteral("Não foi possível salvar:\n") + erro);
        return;
    }
    host->showStatus(planilha.palavra + QStringLiteral(" — planilha salva em ")
        + (planilha.separadoresNativos ? QDir::toNativeSeparators(caminho) : caminho));
    host->spreadsheetSaved(caminho);
}
