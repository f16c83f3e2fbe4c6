/*
 * Checks that topoSettings gives a per-user INI store under the test temporary folder, with the
 * expected organization and application names, and that a value persists from one store object to
 * the next. Also pins the exact upper-case text of the stake-grid layer name.
 */
#include "TopoSettings.h"

#include "TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(Settings, StoreIsAPerUserIniFileOfBrivanto)
{
    QSettings store = topoSettings();
    EXPECT_EQ(store.format(), QSettings::IniFormat);
    EXPECT_EQ(store.scope(), QSettings::UserScope);
    EXPECT_EQ(store.organizationName(), QStringLiteral("Brivanto"));
    EXPECT_EQ(store.applicationName(), QStringLiteral("Brivanto"));
    EXPECT_TRUE(store.fileName().startsWith(teste::pastaTemporaria()));
}

TEST(Settings, AValueWrittenByOneStoreIsReadByTheNext)
{
    {
        // The inner block destroys the store, which writes the value to the INI file before the
        // next store reads it.
        QSettings store = topoSettings();
        store.setValue(QStringLiteral("TOPO/fator"), 1.25);
    }
    EXPECT_EQ(topoSettings().value(QStringLiteral("TOPO/fator")).toDouble(), 1.25);
    EXPECT_TRUE(QFileInfo::exists(topoSettings().fileName()));
}

TEST(Settings, StakeGridLayerName)
{
    EXPECT_EQ(kCamadaGrade, QStringLiteral("GRADE DE ESTAQUEAMENTO"));
    // The comparison is case-sensitive, so the title-case spelling must differ.
    EXPECT_NE(kCamadaGrade, QStringLiteral("Grade de Estaqueamento"));
}

} // namespace
