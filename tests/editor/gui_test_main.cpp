// Runs the GUI tests in a QApplication prepared as the editor prepares its own.
#include "app_setup.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orbelin::ui::prepare_application();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
