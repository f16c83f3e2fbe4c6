/*
 * Holds the stake-grid layer name and opens the module's per-user INI settings store.
 */
#include "TopoSettings.h"

const QString kCamadaGrade = QStringLiteral("GRADE DE ESTAQUEAMENTO");

QSettings topoSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brivanto"),
        QStringLiteral("Brivanto"));
}
