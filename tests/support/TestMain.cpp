// The main of every test executable: an offscreen application and a settings store in a private
// folder set before the first QSettings exists, so that no test reads or writes the user's real
// settings. The default locale stays the machine's: code that formats for people must ask for
// pt-BR itself, and a test that forgets shows up here.

#include "TestSupport.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, teste::pastaTemporaria());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
