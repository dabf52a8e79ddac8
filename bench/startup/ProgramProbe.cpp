// The program's own start-up path, with a probe on its main window.
#include "FirstPaint.h"
#include "Shell.h"
#include "Unit1.h"

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, [](TForm1 &form) { new FirstPaintProbe(form); });
}
