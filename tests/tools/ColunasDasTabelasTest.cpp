// Every header of the tool dialogs' result tables shows whole at the dialog's narrowest: a
// stretched column never gets narrower than its header asks, the stake-out table's model view
// included. And every column shows whole inside the table's viewport, values and all, with rows
// enough for the vertical scroll bar, at the size each dialog opens at and at its smallest; the
// dialogs fit a laptop's screen.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "RecordingHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

using host::RecordingHost;
using teste::rodarEventos;

namespace {

struct Ferramenta {
    const char* nome;
    void (*entrada)(BrivantoHost*);
    qsizetype tabelas;
};

// The width a header's text asks for on its own, in a table of the same style and font.
int larguraPedida(const QTableView* tabela, int coluna)
{
    QTableWidget sozinha(0, 1);
    sozinha.horizontalHeader()->setFont(tabela->horizontalHeader()->font());
    sozinha.setHorizontalHeaderLabels(
        {tabela->model()->headerData(coluna, Qt::Horizontal).toString()});
    return sozinha.horizontalHeader()->sectionSizeHint(0);
}

class ColunasDasTabelas : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Ferramenta>> { };

TEST_P(ColunasDasTabelas, EveryHeaderShowsWholeAtTheNarrowestDialog)
{
    RecordingHost host;
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 10, 6, 6, [](double x, double) { return 100 + 0.1 * x; })
        .addClosedPolyline("LOTE", {{10, 10}, {40, 10}, {40, 40}, {10, 40}});
    GetParam().entrada(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    d->resize(d->minimumSize().expandedTo(d->minimumSizeHint()));
    rodarEventos();

    QSet<QTableView*> vistas;
    const auto medir = [&] {
        for (QTableView* tabela : d->findChildren<QTableView*>()) {
            if (!tabela->isVisible() || vistas.contains(tabela))
                continue;
            vistas.insert(tabela);
            const QHeaderView* colunas = tabela->horizontalHeader();
            for (int c = 0; c < colunas->count(); ++c) {
                SCOPED_TRACE((tabela->objectName() + QStringLiteral(" · ")
                    + tabela->model()->headerData(c, Qt::Horizontal).toString())
                                 .toStdString());
                EXPECT_GE(colunas->sectionSize(c), larguraPedida(tabela, c));
            }
        }
    };
    medir();
    // A table on a tab is laid out once its tab shows.
    for (QTabWidget* abas : d->findChildren<QTabWidget*>()) {
        for (int i = 0; i < abas->count(); ++i) {
            abas->setCurrentIndex(i);
            rodarEventos();
            medir();
        }
    }
    EXPECT_EQ(vistas.size(), GetParam().tabelas);
    d->close();
    rodarEventos();
}

// The quick-volume dialog has no table.
INSTANTIATE_TEST_SUITE_P(QuatroFerramentas, ColunasDasTabelas,
    ::testing::Values(Ferramenta{"Terraplenagem", topoTerraplenagem, 2},
        Ferramenta{"Declividade", topoDeclividade, 1},
        Ferramenta{"Hipsometria", topoHipsometria, 1}, Ferramenta{"Locacao", topoLocacao, 1}),
    [](const ::testing::TestParamInfo<Ferramenta>& i) { return std::string(i.param.nome); });

// A survey in UTM coordinates every 100 m over 4 km × 4 km from (745.000, 7.456.000), rising
// 400 m to the north-east from 800 m; a platform of 400 m × 400 m in it, and a station south of
// it without elevation. The tables then hold the long numbers of a real job: coordinates of seven
// whole digits, areas of millions of square metres, a reservoir of billions of cubic metres.
constexpr double kLeste = 745000.0;
constexpr double kNorte = 7456000.0;

void levantamentoUtm(RecordingHost& host)
{
    host.openDrawing()
        .addPointGrid("TERRENO", kLeste, kNorte, 100, 41, 41,
            [](double x, double y) { return 800 + 0.05 * (x - kLeste) + 0.05 * (y - kNorte); })
        .addClosedPolyline("PLATO",
            {{kLeste + 1800, kNorte + 1800}, {kLeste + 2200, kNorte + 1800},
                {kLeste + 2200, kNorte + 2200}, {kLeste + 1800, kNorte + 2200}})
        .addPoint("MARCOS", kLeste + 2000, kNorte - 500, 0, "EST");
}

// Each tool's dialog with its tables filled: the earthworks' platform picked, its stake grid and
// the whole terrain's reservoir; the slope classes of Embrapa (the longer list); bands of 10 m
// (40 of them); the stake-out of every surveyed point from EST, typed key by key.
struct Aberta {
    const char* nome;
    QDialog* (*abrir)(RecordingHost& host);
    qsizetype tabelas;
};

QDialog* terraplenagem(RecordingHost& host)
{
    topoTerraplenagem(&host);
    QDialog* d = host.lastDialog();
    if (QComboBox* fonte = teste::widget<QComboBox>(d, "topoEstFonte"))
        fonte->setCurrentIndex(1);
    teste::clicar(d, "topoEscolher");
    EXPECT_TRUE(host.drawing()->click({kLeste + 2000, kNorte + 2000}));
    if (QCheckBox* inteiro = teste::widget<QCheckBox>(d, "topoCavInteiro"))
        inteiro->setChecked(true);
    return d;
}

QDialog* declividade(RecordingHost& host)
{
    topoDeclividade(&host);
    QDialog* d = host.lastDialog();
    if (QComboBox* tema = teste::widget<QComboBox>(d, "declTema"))
        tema->setCurrentIndex(0);
    return d;
}

QDialog* hipsometria(RecordingHost& host)
{
    topoHipsometria(&host);
    QDialog* d = host.lastDialog();
    teste::digitar(d, "hipsoIntervalo", 10.0);
    return d;
}

QDialog* locacao(RecordingHost& host)
{
    topoLocacao(&host);
    QDialog* d = host.lastDialog();
    teste::teclarPonto(d, "locEstacao", QStringLiteral("EST"));
    return d;
}

class ColunasNaVista : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Aberta>> { };

// The screen of a common laptop, less a taskbar and a title bar of some 35 px each.
const QSize kNotebook(1366, 768 - 2 * 35);

TEST_P(ColunasNaVista, EveryColumnShowsWholeInsideTheViewportAtTheOpeningAndSmallestSizes)
{
    RecordingHost host;
    levantamentoUtm(host);
    QDialog* d = GetParam().abrir(host);
    ASSERT_NE(d, nullptr);
    rodarEventos();
    const QSize abertura = d->size();
    EXPECT_LE(abertura.width(), kNotebook.width());
    EXPECT_LE(abertura.height(), kNotebook.height());

    for (const QSize tamanho : {abertura, d->minimumSize()}) {
        SCOPED_TRACE(
            QStringLiteral("%1 × %2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        d->resize(tamanho);
        rodarEventos();
        QSet<QTableView*> vistas;
        const auto medir = [&] {
            for (QTableView* tabela : d->findChildren<QTableView*>()) {
                if (!tabela->isVisible() || vistas.contains(tabela))
                    continue;
                vistas.insert(tabela);
                SCOPED_TRACE(tabela->objectName().toStdString());
                EXPECT_TRUE(tabela->verticalScrollBar()->isVisible()) << "rows enough to scroll";
                EXPECT_FALSE(tabela->horizontalScrollBar()->isVisible());
                const QHeaderView* colunas = tabela->horizontalHeader();
                const int largura = tabela->viewport()->width();
                const QAbstractItemView* vista = tabela; // where sizeHintForColumn is public
                for (int c = 0; c < colunas->count(); ++c) {
                    SCOPED_TRACE(
                        tabela->model()->headerData(c, Qt::Horizontal).toString().toStdString());
                    const int inicio = colunas->sectionViewportPosition(c);
                    EXPECT_GE(inicio, 0);
                    EXPECT_LE(inicio + colunas->sectionSize(c), largura);
                    // The values of the rows shown, none cut short.
                    EXPECT_GE(colunas->sectionSize(c), vista->sizeHintForColumn(c));
                }
            }
        };
        medir();
        for (QTabWidget* abas : d->findChildren<QTabWidget*>()) {
            for (int i = 0; i < abas->count(); ++i) {
                abas->setCurrentIndex(i);
                rodarEventos();
                medir();
            }
            abas->setCurrentIndex(0);
        }
        EXPECT_EQ(vistas.size(), GetParam().tabelas);
    }
    d->close();
    rodarEventos();
}

INSTANTIATE_TEST_SUITE_P(QuatroFerramentas, ColunasNaVista,
    ::testing::Values(Aberta{"Terraplenagem", terraplenagem, 2},
        Aberta{"Declividade", declividade, 1}, Aberta{"Hipsometria", hipsometria, 1},
        Aberta{"Locacao", locacao, 1}),
    [](const ::testing::TestParamInfo<Aberta>& i) { return std::string(i.param.nome); });

} // namespace
