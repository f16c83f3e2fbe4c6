// The main of every test executable: an offscreen application and a settings store in a private
// folder set before the first QSettings exists, so that no test reads or writes the user's real
// settings. The default locale is set to one that is not Brazilian, so that a number formatted
// for people without the pt-BR helper fails its test on every machine.

#include "TestSupport.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, teste::pastaTemporaria());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
