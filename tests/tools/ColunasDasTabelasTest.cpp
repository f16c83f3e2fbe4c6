// Every header of the tool dialogs' result tables shows whole at the dialog's narrowest: a
// stretched column never gets narrower than the widest header of its table asks, the stake-out
// table's model view included.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "RecordingHost.h"

#include <QDialog>
#include <QHeaderView>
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

} // namespace
