// vostel: the file utilities with their dialogs and output window.
#include "vostel/app/vostel_app.h"

int main(int argc, char** argv)
{
    CVostelApp app;
    return RunApplication(app, argc, argv);
}
