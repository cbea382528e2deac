#include "app_setup.h"
#include "dashboard_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    orbelin::ui::prepare_application(application);

    QWidget root;
    orbelin::ui::DashboardGUI app(&root);
    root.show();
    return application.exec();
}
