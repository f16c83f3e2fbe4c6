// Every number field of the five tool dialogs reads in the Brazilian style on a machine that is
// not Brazilian (the tests' default locale is English, United States): the same decimal comma as
// the results beside it.

#include "TopoFerramentas.h"

#include "ApoioDialogos.h"
#include "RecordingHost.h"
#include "TopoTexto.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <gtest/gtest.h>

using host::RecordingHost;
using teste::rodarEventos;

namespace {

struct Ferramenta {
    const char* nome;
    void (*entrada)(BrivantoHost*);
    bool temCampos; // the stake-out dialog has no number field, only results
};

class NumerosDosDialogos : public teste::ConfiguracaoLimpa<::testing::TestWithParam<Ferramenta>> {
};

TEST_P(NumerosDosDialogos, EveryNumberFieldUsesTheBrazilianLocale)
{
    ASSERT_NE(QLocale().language(), QLocale::Portuguese);
    RecordingHost host;
    host.openDrawing()
        .addPointGrid("TERRENO", 0, 0, 10, 6, 6, [](double x, double) { return 100 + 0.1 * x; })
        .addClosedPolyline("LOTE", {{10, 10}, {40, 10}, {40, 40}, {10, 40}});
    GetParam().entrada(&host);
    QDialog* d = host.lastDialog();
    ASSERT_NE(d, nullptr);
    rodarEventos();

    EXPECT_EQ(d->locale().name(), localBr().name());
    const QList<QAbstractSpinBox*> campos = d->findChildren<QAbstractSpinBox*>();
    if (GetParam().temCampos) {
        EXPECT_FALSE(campos.isEmpty());
    }
    for (QAbstractSpinBox* campo : campos) {
        SCOPED_TRACE(campo->objectName().toStdString());
        EXPECT_EQ(campo->locale().name(), localBr().name());
        if (auto* real = qobject_cast<QDoubleSpinBox*>(campo)) {
            // 1.5 with the field's decimals: "2", "1,5", "1,50", ...
            const QString umEMeio = real->decimals() > 0
                ? QStringLiteral("1,5").leftJustified(real->decimals() + 2, QLatin1Char('0'))
                : QStringLiteral("2");
            EXPECT_EQ(real->textFromValue(1.5).toStdString(), umEMeio.toStdString());
            // What the field shows now, not only what it would show: "1,25", never "1.25".
            if (real->specialValueText().isEmpty() || real->value() != real->minimum()) {
                EXPECT_EQ(real->text().toStdString(),
                    (real->prefix() + real->textFromValue(real->value()) + real->suffix())
                        .toStdString());
            }
        }
    }
    d->close();
    rodarEventos();
}

INSTANTIATE_TEST_SUITE_P(CincoFerramentas, NumerosDosDialogos,
    ::testing::Values(Ferramenta{"VolumeRapido", topoVolumeRapido, true},
        Ferramenta{"Terraplenagem", topoTerraplenagem, true},
        Ferramenta{"Declividade", topoDeclividade, true},
        Ferramenta{"Hipsometria", topoHipsometria, true},
        Ferramenta{"Locacao", topoLocacao, false}),
    [](const ::testing::TestParamInfo<Ferramenta>& i) { return std::string(i.param.nome); });

} // namespace
