// The quick-volume tool: pick a closed contour, see its volume at once, then put the map and the
// table in the drawing or save the workbook. The tool keeps no settings.

#include "TopoFerramentas.h"

#include "AnelDaEscolha.h"
#include "BrivantoHost.h"
#include "ComumDialogos.h"
#include "Terraplenagem.h"
#include "Terreno.h"
#include "TopoSettings.h"
#include "TopoTexto.h"
#include "VolumeRapido.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace VolumeRapidoFerramenta {

namespace {

const QString kTitulo = QStringLiteral("Volume Rápido");

// What the dialog's slots and the pending pick callbacks share. Every closure holds a copy: the
// records behind the shared pointers are changed in place, so each sees the others' changes; the
// widgets belong to the dialog and are only touched while the guarded dialog is alive.
struct Ferramenta {
    BrivantoHost* host = nullptr;
    BrivantoDesenho* desenho = nullptr;
    QPointer<QDialog> dialogo;
    QPushButton* botaoContorno = nullptr;
    QLabel* info = nullptr;
    QRadioButton* pelaBorda = nullptr;
    QDoubleSpinBox* cota = nullptr;
    QLineEdit* material = nullptr;
    QLabel* resultado = nullptr;
    std::shared_ptr<const Terreno::Mdt> mdt;
    std::shared_ptr<std::vector<QPointF>> contorno;
    std::shared_ptr<VolumeRapido::Resultado> ultimo;
};

// Points with elevation on visible layers, the stake grid left out.
std::vector<Terreno::Ponto3> pontosDoTerreno(const BrivantoDesenho& desenho)
{
    const std::vector<BrivantoPonto> todos = desenho.points();
    std::vector<Terreno::Ponto3> pontos;
    // Room for every point at once: a list of a million grown by doubling touches twice the
    // memory.
    pontos.reserve(todos.size());
    for (const BrivantoPonto& p : todos)
        if (temCota(p.cota) && p.camada != kCamadaGrade && desenho.isLayerVisible(p.camada))
            pontos.push_back({p.e, p.n, p.cota});
    return pontos;
}

// The terrain of the visible layers under the busy cursor (a million points take a second);
// none when fewer than three points have an elevation, whose count `comCota` receives.
std::shared_ptr<const Terreno::Mdt> terrenoVisivel(const BrivantoDesenho& desenho, size_t* comCota)
{
    const CursorDeEspera espera;
    const std::vector<Terreno::Ponto3> pontos = pontosDoTerreno(desenho);
    *comCota = pontos.size();
    if (pontos.size() < 3)
        return nullptr;
    return std::make_shared<const Terreno::Mdt>(Terreno::gerarMdt(pontos, Terreno::OpcoesMdt()));
}

// Letters (accented ones too), digits, underscore, hyphen and space survive.
QString parteDoNomeDeArquivo(const QString& material)
{
    static const QRegularExpression kProibido(
        QStringLiteral("[^\\w\\- ]"), QRegularExpression::UseUnicodePropertiesOption);
    QString limpo = material.trimmed();
    limpo.remove(kProibido);
    return limpo;
}

void recalcular(const Ferramenta& f)
{
    // Up to 4,000,000 cells under a large contour.
    const CursorDeEspera espera;
    if (f.contorno->size() < 3) {
        f.resultado->setText(QStringLiteral("Escolha o contorno."));
        return;
    }
    const bool pelaBorda = f.pelaBorda->isChecked();
    *f.ultimo = VolumeRapido::calcular(*f.mdt, *f.contorno, pelaBorda, f.cota->value(), 0.0);
    const VolumeRapido::Resultado& r = *f.ultimo;
    if (r.areaComTerreno <= 0.0) {
        f.resultado->setText(
            QStringLiteral("<span style='color:#b45309'>Sem terreno dentro do contorno.</span>"));
        return;
    }
    QString texto;
    if (pelaBorda)
        texto
            = QStringLiteral("<b><span style='color:#e53935'>Pilha (acima da base) %1 m³</span> · "
                             "<span style='color:#1e88e5'>Cava (abaixo da base) %2 m³</span></b>")
                  .arg(numeroBr(r.volumeAcima, 1), numeroBr(r.volumeAbaixo, 1));
    else
        texto = QStringLiteral("<b><span style='color:#e53935'>Corte %1 m³</span> · "
                               "<span style='color:#1e88e5'>Aterro %2 m³</span></b> para deixar "
                               "na cota %3")
                    .arg(numeroBr(r.volumeAcima, 1), numeroBr(r.volumeAbaixo, 1),
                        numeroBr(f.cota->value(), 3));
    texto += QStringLiteral("<br>Área %1 m² · célula %2 m")
                 .arg(numeroBr(r.areaComTerreno, 1), numeroBr(r.celulaCalculo, 2));
    if (pelaBorda)
        texto += QStringLiteral(" · base entre as cotas %1 e %2 (terreno na borda)")
                     .arg(numeroBr(r.cotaBaseMin, 2), numeroBr(r.cotaBaseMax, 2));
    if (r.areaSemLevantamento > 0.0 || r.amostrasSemTerreno > 0)
        texto += QStringLiteral("<br><span style='color:#b45309'>Parte do contorno está fora do "
                                "terreno levantado (%1 m² sem dados) — não entra no "
                                "volume.</span>")
                     .arg(numeroBr(r.areaSemLevantamento, 1));
    f.resultado->setText(texto);
}

const PalavrasDaRecusa kPalavras{QStringLiteral("O contorno escolhido"),
    QStringLiteral("a área medida"),
    QStringLiteral(" Escolha uma polilinha fechada que cerque a área."),
    QStringLiteral("que cerca a área")};

// The dialog comes back with the new contour's result already in it, never the earlier one's.
void contornoEscolhido(const Ferramenta& f, const std::vector<QPointF>& vertices)
{
    *f.contorno = vertices;

    // The level proposed for the fixed mode: the mean terrain elevation of the vertices, to the
    // centimetre; set quietly, since the recalculation below uses it anyway.
    double soma = 0.0;
    int conhecidas = 0;
    for (const QPointF& p : vertices) {
        double z = 0.0;
        if (Terreno::cotaEm(*f.mdt, p, &z)) {
            soma += z;
            ++conhecidas;
        }
    }
    if (conhecidas > 0) {
        const QSignalBlocker quieto(f.cota);
        f.cota->setValue(std::round(soma / conhecidas * 100.0) / 100.0);
    }

    f.info->setText(QStringLiteral("contorno de %1 m²").arg(numeroBr(areaDoAnel(vertices), 1)));
    recalcular(f);
    f.dialogo->show();
    f.dialogo->raise();
}

void escolherContorno(const Ferramenta& f)
{
    // With nothing to click the pick could only wait for Esc.
    if (!haPoligonoParaEscolher(*f.desenho)) {
        f.host->showWarning(f.dialogo, kTitulo,
            QStringLiteral("O desenho não tem polilinha fechada com área para servir de "
                           "contorno. Desenhe o contorno da pilha, da cava ou da área e escolha "
                           "de novo."));
        return;
    }
    f.dialogo->hide();
    f.host->showStatus(QStringLiteral(
        "Volume Rápido — clique dentro do contorno (polilinha fechada); Esc cancela"));
    // The dialog may be closed while the pick waits (the host can close hidden windows); then the
    // answer has nowhere to go.
    f.desenho->pickClosedPolyline(
        [f](const std::vector<QPointF>& resposta) {
            if (!dialogoAberto(f.dialogo))
                return;
            // The busy cursor from the click until the result; a refusal's message goes without.
            std::optional<CursorDeEspera> espera(std::in_place);
            // The tool draws no rings of its own: a ring of the tools' stands for its origin.
            const Escolha escolha = escolhaDaResposta(*f.desenho, resposta, {}, {});
            f.host->showStatus(statusDaEscolha(escolha, kTitulo));
            const QString motivo = motivoDaEscolha(escolha, kPalavras);
            if (!motivo.isEmpty()) {
                // The earlier contour and its result stay.
                espera.reset();
                f.dialogo->show();
                f.host->showWarning(f.dialogo, kTitulo, motivo);
                return;
            }
            contornoEscolhido(f, escolha.anel);
        },
        [f] {
            if (!dialogoAberto(f.dialogo))
                return;
            f.host->showStatus(QString());
            f.dialogo->show();
        });
}

// Every output needs a measured result.
bool haResultado(const Ferramenta& f)
{
    if (f.ultimo->areaComTerreno > 0.0)
        return true;
    f.host->showWarning(f.dialogo, kTitulo, QStringLiteral("Escolha o contorno primeiro."));
    return false;
}

void mapaNoDesenho(const Ferramenta& f)
{
    if (!haResultado(f))
        return;
    const CursorDeEspera espera;
    const VolumeRapido::Resultado& r = *f.ultimo;
    for (const QString& camada : f.desenho->layers())
        if (camada == kCamadaVolumeRapido)
            f.desenho->clearLayer(camada);
    f.desenho->ensureLayer(kCamadaVolumeRapido, QColor(QStringLiteral("#e9edf1")));
    f.desenho->addImage(Terraplenagem::mapa(r),
        QPointF(r.x0 + r.largura / 2.0, r.y0 + r.altura / 2.0), r.largura, r.altura,
        kCamadaVolumeRapido);
    f.host->refreshDrawing();
    f.host->showStatus(QStringLiteral("Volume Rápido — mapa na camada VOLUME RÁPIDO (vermelho = "
                                      "acima da base, azul = abaixo)."));
}

void quadroNoDesenho(const Ferramenta& f)
{
    if (!haResultado(f))
        return;
    const CursorDeEspera espera;
    // Everything is read before the dialog closes (and deletes itself).
    const std::shared_ptr<const VolumeRapido::Resultado> r = f.ultimo;
    const QString material = f.material->text();
    BrivantoHost* host = f.host;
    BrivantoDesenho* desenho = f.desenho;

    const QString nome = material.trimmed();
    const QString titulo = !nome.isEmpty() ? QStringLiteral("VOLUME — %1").arg(nome.toUpper())
        : r->pelaBorda                     ? QStringLiteral("VOLUME — PILHA / CAVA")
                                           : QStringLiteral("VOLUME — CORTE E ATERRO");
    f.dialogo->close();

    const std::vector<QStringList> linhas = VolumeRapido::linhasQuadro(*r, material);
    const double extensao = std::max(r->largura, r->altura);
    const double alturaTexto = std::clamp(std::round(2.0 * extensao / 60.0) * 0.5, 0.5, 10.0);
    desenho->insertTable(
        titulo, {QStringLiteral("ITEM"), QStringLiteral("VALOR")}, linhas, alturaTexto);
    host->showStatus(QStringLiteral("Volume Rápido — clique no desenho para posicionar o quadro"));
}

void exportarExcel(const Ferramenta& f)
{
    if (!haResultado(f))
        return;
    const QString material = f.material->text();
    const QString parte = parteDoNomeDeArquivo(material);
    const QString sugerido = parte.isEmpty() ? QStringLiteral("Volume.xlsx")
                                             : QStringLiteral("Volume %1.xlsx").arg(parte);
    salvarPlanilha(f.host, f.dialogo,
        {QStringLiteral("Salvar volume"), sugerido, kTitulo, kTitulo, false},
        [f, material](const QString& caminho, QString* erro) {
            return VolumeRapido::escreverXlsx(caminho, *f.ultimo, *f.mdt, material, erro);
        });
}

QLabel* introducao(std::size_t pontos, QDialog* dialogo)
{
    auto* intro
        = new QLabel(QStringLiteral("Clique num contorno (polilinha fechada) e veja o volume "
                                    "na hora. Terreno: <b>%1 pontos com cota</b> das "
                                    "camadas visíveis.")
                         .arg(pontos),
            dialogo);
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    return intro;
}

// The contour's pick button and the line that says which contour was picked.
void montarContorno(Ferramenta& f, QVBoxLayout* layout)
{
    auto* linhaContorno = new QHBoxLayout;
    f.botaoContorno = botaoDeDialogo(QStringLiteral("Escolher o contorno no desenho..."),
        QStringLiteral("topoVolContorno"), f.dialogo);
    f.info = new QLabel(QStringLiteral("nenhum contorno escolhido"), f.dialogo);
    f.info->setObjectName(QStringLiteral("topoVolContornoInfo"));
    linhaContorno->addWidget(f.botaoContorno);
    linhaContorno->addWidget(f.info, 1);
    layout->addLayout(linhaContorno);
}

// The base of the volume: by the contour's edge (the default), or at a fixed elevation.
void montarBase(Ferramenta& f, QVBoxLayout* layout)
{
    auto* grupo = new QGroupBox(QStringLiteral("Base do volume"), f.dialogo);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    f.pelaBorda
        = new QRadioButton(QStringLiteral("Pela borda do contorno — pilha (cascalho, terra, "
                                          "calcário) ou cava / buraco"),
            grupo);
    f.pelaBorda->setObjectName(QStringLiteral("topoVolBorda"));
    f.pelaBorda->setChecked(true);
    layoutGrupo->addWidget(f.pelaBorda);
    auto* linhaCota = new QHBoxLayout;
    auto* cotaFixa = new QRadioButton(
        QStringLiteral("Numa cota fixa — quanto cortar e aterrar para deixar a área plana"), grupo);
    cotaFixa->setObjectName(QStringLiteral("topoVolCota"));
    f.cota = new QDoubleSpinBox(grupo);
    f.cota->setObjectName(QStringLiteral("topoVolCotaValor"));
    f.cota->setDecimals(3);
    f.cota->setRange(-1000.0, 9000.0);
    f.cota->setSuffix(QStringLiteral(" m"));
    f.cota->setValue(0.0);
    f.cota->setEnabled(false);
    linhaCota->addWidget(cotaFixa);
    linhaCota->addWidget(f.cota);
    linhaCota->addStretch();
    layoutGrupo->addLayout(linhaCota);
    layout->addWidget(grupo);
}

void montarMaterialEResultado(Ferramenta& f, QVBoxLayout* layout)
{
    auto* linhaMaterial = new QHBoxLayout;
    f.material = new QLineEdit(f.dialogo);
    f.material->setObjectName(QStringLiteral("topoVolMaterial"));
    f.material->setPlaceholderText(QStringLiteral("opcional — ex.: cascalho, calcário, terra"));
    linhaMaterial->addWidget(new QLabel(QStringLiteral("Material:"), f.dialogo));
    linhaMaterial->addWidget(f.material, 1);
    layout->addLayout(linhaMaterial);

    f.resultado = new QLabel(QStringLiteral("—"), f.dialogo);
    f.resultado->setObjectName(QStringLiteral("topoVolResultado"));
    f.resultado->setTextFormat(Qt::RichText);
    f.resultado->setWordWrap(true);
    f.resultado->setMinimumHeight(70);
    layout->addWidget(f.resultado);
}

// A new pick, a change of base or of the fixed elevation computes again; f is complete.
void ligarFormulario(const Ferramenta& f)
{
    QDialog* dialogo = f.dialogo;
    QObject::connect(f.botaoContorno, &QPushButton::clicked, dialogo, [f] { escolherContorno(f); });
    QObject::connect(f.pelaBorda, &QRadioButton::toggled, dialogo, [f] {
        f.cota->setEnabled(!f.pelaBorda->isChecked());
        recalcular(f);
    });
    QObject::connect(f.cota, &QDoubleSpinBox::editingFinished, dialogo, [f] { recalcular(f); });
}

// The outputs' buttons and "Fechar", each connected to its slot; f is complete.
void montarBotoes(const Ferramenta& f, QVBoxLayout* layout)
{
    QDialog* dialogo = f.dialogo;
    auto* botoes = new QHBoxLayout;
    QPushButton* mapa
        = botaoDeDialogo(QStringLiteral("Mapa no desenho"), QStringLiteral("topoVolMapa"), dialogo);
    QPushButton* quadro = botaoDeDialogo(
        QStringLiteral("Quadro no desenho"), QStringLiteral("topoVolQuadro"), dialogo);
    quadro->setToolTip(QStringLiteral(
        "Insere o quadro com os volumes e áreas — clique no desenho para posicionar"));
    QPushButton* excel
        = botaoDeDialogo(QStringLiteral("Excel..."), QStringLiteral("topoVolExcel"), dialogo);
    excel->setToolTip(
        QStringLiteral("Planilha com os volumes e áreas e os vértices do contorno (E, N, cota)"));
    QPushButton* fechar = botaoDeDialogo(QStringLiteral("Fechar"), QString(), dialogo);
    botoes->addWidget(mapa);
    botoes->addWidget(quadro);
    botoes->addWidget(excel);
    botoes->addStretch();
    botoes->addWidget(fechar);
    layout->addLayout(botoes);

    QObject::connect(mapa, &QPushButton::clicked, dialogo, [f] { mapaNoDesenho(f); });
    QObject::connect(quadro, &QPushButton::clicked, dialogo, [f] { quadroNoDesenho(f); });
    QObject::connect(excel, &QPushButton::clicked, dialogo, [f] { exportarExcel(f); });
    QObject::connect(fechar, &QPushButton::clicked, dialogo, &QDialog::accept);
}

} // namespace

} // namespace VolumeRapidoFerramenta

void topoVolumeRapido(BrivantoHost* host)
{
    using namespace VolumeRapidoFerramenta;
    BrivantoDesenho* desenho = host->currentDrawing();
    if (!desenho) {
        host->showError(nullptr, kTitulo, QStringLiteral("Abra um desenho primeiro."));
        return;
    }
    size_t comCota = 0;
    std::shared_ptr<const Terreno::Mdt> mdt = terrenoVisivel(*desenho, &comCota);
    if (!mdt) {
        host->showWarning(nullptr, kTitulo,
            QStringLiteral("O desenho precisa de pontos com cota (pelo menos 3) nas camadas "
                           "visíveis.\n\nImporte o levantamento (ou o voo do drone) em Ferramentas "
                           "> Importar Pontos."));
        return;
    }

    Ferramenta f;
    f.host = host;
    f.desenho = desenho;
    f.mdt = std::move(mdt);

    auto* dialogo = new QDialog(host->mainWindow());
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setLocale(localBr());
    dialogo->setObjectName(QStringLiteral("topoVolumeRapidoDialog"));
    dialogo->setWindowTitle(QStringLiteral("Volume Rápido — Topografia"));
    dialogo->setMinimumWidth(620);
    f.dialogo = dialogo;
    auto* layout = new QVBoxLayout(dialogo);

    layout->addWidget(introducao(comCota, dialogo));
    montarContorno(f, layout);
    montarBase(f, layout);
    montarMaterialEResultado(f, layout);
    f.contorno = std::make_shared<std::vector<QPointF>>();
    f.ultimo = std::make_shared<VolumeRapido::Resultado>();
    ligarFormulario(f);
    montarBotoes(f, layout);

    host->showToolDialog(dialogo);

    // The first pick starts once the event loop has put the dialog on screen.
    QPushButton* primeiro = f.botaoContorno;
    QTimer::singleShot(0, primeiro, [primeiro] { primeiro->click(); });
}
